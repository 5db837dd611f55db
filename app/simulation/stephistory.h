#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class cObject;
class cScriptAttributes;
class cStateMachine;
class cTransition;

// What Step Back needs to put a machine back as it was before a step: the
// current state, the transition that had fired, every value and initial
// value, and each scripted item's own attributes (its instance's __dict__,
// deep-copied by Python).
struct cMachineSnapshot
{
    int current = -1;
    // The transition the step before had fired, lit again once back there.
    std::weak_ptr<cTransition> fired;
    std::vector<float> values;
    std::vector<float> initialValues;
    // Each scripted item's instance and a deep copy of its attributes; none
    // for a machine without scripts.
    std::shared_ptr<cScriptAttributes> attributes;
};

// The snapshots taken before the last steps, the newest last, at most
// kDepth of them. Taking one can fail when a scripted item's attributes
// cannot be copied; the history is then switched off until it is cleared,
// and GetProblem names the item.
class cStepHistory
{
public:
    static constexpr std::size_t kDepth = 1000;

    cStepHistory() = default;
    ~cStepHistory();
    cStepHistory(const cStepHistory&) = delete;
    cStepHistory& operator=(const cStepHistory&) = delete;

    // Keeps the machine as it stands now, forgetting the oldest snapshot past
    // kDepth. False (and the history switched off) when an item's attributes
    // cannot be copied.
    bool Push(const cStateMachine& machine);
    // Puts the machine back as the newest snapshot has it and forgets that
    // snapshot. False when there is none.
    bool Pop(cStateMachine& machine);
    // Forgets every snapshot and switches the history back on; the machine's
    // items are looked at afresh (after an edit, New or Open).
    void Clear();

    bool IsEmpty() const { return mSnapshots.empty(); }
    std::size_t Size() const { return mSnapshots.size(); }
    bool IsOff() const { return !mProblem.empty(); }
    // Which item stopped the history, as a sentence; empty while it works.
    const std::string& GetProblem() const { return mProblem; }

private:
    // A scripted item, with what a problem message names.
    struct cScriptedItem
    {
        const cObject* item;
        std::string script;
        std::string state;
    };

    bool CopyAttributes(const cStateMachine& machine, cMachineSnapshot& snapshot);

    std::deque<cMachineSnapshot> mSnapshots;
    std::string mProblem;
    // The machine's scripted items, found once after each Clear: a machine
    // without scripts then costs no search of its items on every step.
    const cStateMachine* mScanned = nullptr;
    std::vector<cScriptedItem> mScripted;
    std::vector<const cObject*> mScriptedItems;
};
