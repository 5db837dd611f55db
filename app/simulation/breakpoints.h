#pragma once

#include "app/simulation/steprecord.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class cComparitor;

// One value condition: NAME OP NUMBER, OP one of the model's six comparators.
struct cValueBreakpoint
{
    std::string state;
    std::string symbol;
    float number = 0;

    // "Idle > 10", the number written as the machine file writes numbers.
    std::string GetText() const;
    bool operator==(const cValueBreakpoint& other) const = default;
};

// Where a run stops: states with Break on Enter, and value conditions. A run
// stops after the step in which one became true: the step entered a state
// marked Break on Enter, or a condition false before the step is true after
// it. States are named, so the breakpoints outlive edits and are kept in a
// file of their own beside the machine.
class cBreakpoints
{
public:
    bool IsBreakOnEnter(const std::string& state) const;
    void SetBreakOnEnter(const std::string& state, bool on);
    const std::vector<std::string>& GetBreakOnEnter() const { return mOnEnter; }

    const std::vector<cValueBreakpoint>& GetConditions() const { return mConditions; }
    void AddCondition(const cValueBreakpoint& condition);
    void RemoveCondition(std::size_t index);

    // Moves every breakpoint of a renamed state to its new name; renames
    // maps old names to new ones, all taking effect at once (an edit may
    // swap two names).
    void RenameStates(const std::map<std::string, std::string>& renames);

    bool IsEmpty() const { return mOnEnter.empty() && mConditions.empty(); }
    void Clear();

    // The breakpoint that the step from before to after made true, as the
    // status bar names it ("Break on Enter: Busy", "Idle > 10"); empty when
    // none did. names are the states' names in the records' order.
    std::string Hit(const std::vector<std::string>& names, const cStepView& before, const cStepView& after) const;

    // The breakpoints file: one breakpoint a line, "enter NAME" or
    // "NAME OP NUMBER", LF line ends.
    std::string Write() const;
    // Reads a breakpoints file, replacing these breakpoints. False at the
    // first line it cannot read, with problem naming the line; the lines
    // before it are kept.
    bool Read(const std::string& text, std::string& problem);

private:
    std::vector<std::string> mOnEnter;
    std::vector<cValueBreakpoint> mConditions;
};

// The comparator of a symbol ("<", "<=", "==", "!=", ">=", ">"); null for any
// other text.
std::unique_ptr<cComparitor> ComparitorOf(const std::string& symbol);

// Reads "NAME OP NUMBER" (white space between the words optional around
// the operator). False with a sentence for the user when the text is not of
// that form or its name is not one of names.
bool ParseValueBreakpoint(const std::string& text, const std::vector<std::string>& names, cValueBreakpoint& condition,
                          std::string& problem);
