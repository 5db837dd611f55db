#pragma once

#include <cstddef>
#include <string>
#include <vector>

class cStateMachine;

// A machine reduced to what generated code needs: states by index, every
// action and transition by its kind and numbers. Both generators read this,
// so they agree on what each item does.
namespace codeexport
{

enum class eActionKind
{
    Add,
    Subtract,
    InverseSubtract,
    Multiply,
    Divide,
    InverseDivide,
    // A base action (or a value-based one of no kind): does nothing.
    Nothing,
    Script,
};

enum class eTransitionKind
{
    Compare,
    // A base transition: never fires.
    Never,
    Script,
};

// A state that no longer exists (an action whose state is gone): the item
// then does nothing, as the model's items do.
constexpr std::size_t kNoState = static_cast<std::size_t>(-1);

struct cScript
{
    std::string name;
    std::string text;
};

struct cExportedAction
{
    eActionKind kind = eActionKind::Nothing;
    // The state whose value the action changes (its own state).
    std::size_t state = kNoState;
    float parameter = 0;
    std::string description;
    cScript script;
};

struct cExportedTransition
{
    eTransitionKind kind = eTransitionKind::Never;
    std::size_t source = kNoState;
    std::size_t target = kNoState;
    // "<", "<=", "==", "!=", ">=" or ">".
    std::string symbol;
    float threshold = 0;
    std::string description;
    cScript script;
};

struct cExportedState
{
    std::string name;
    float initialValue = 0;
    std::vector<cExportedAction> enter;
    std::vector<cExportedAction> iterate;
    std::vector<cExportedAction> exit;
    std::vector<cExportedTransition> transitions;
};

struct cExportedMachine
{
    std::vector<cExportedState> states;
};

// Reads the machine into its exported form. False, with a sentence in error,
// for an item of a kind no generator knows or a transition whose target is
// not one of the machine's states.
bool DescribeMachine(const cStateMachine& machine, cExportedMachine& exported, std::string& error);

// "STATE's DESCRIPTION" of the first scripted item, in the order the machine
// file lists them; empty when the machine has none.
std::string FirstScriptedItem(const cExportedMachine& machine);

} // namespace codeexport
