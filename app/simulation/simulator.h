#pragma once

#include "app/simulation/stephistory.h"
#include "app/simulation/trace.h"

#include "model/coverage.h"

#include <functional>
#include <string>

class cStateMachine;

// Runs work, bounded and guarded as its caller wants scripts to be: false
// when a script raised in it, with the error's text in errorText.
using cScriptRunner = std::function<bool(const std::function<void()>& work, std::string& errorText)>;

// Reset, Advance, Step Back and Reset All Values of one machine, each step
// recorded in the trace. The window and the command line both step machines
// through it, so what one shows the other writes. A script error ends the
// step where it arose, as the machine's own rules say; the step is recorded
// all the same, as the machine was left.
class cSimulator
{
public:
    explicit cSimulator(cScriptRunner runner);

    // The machine to step from now on (may be null); forgets the trace and
    // the history, and records the machine as it stands as step 0.
    void SetMachine(cStateMachine* machine);
    cStateMachine* GetMachine() const { return mMachine; }
    // Whether steps keep snapshots for Step Back (the command line does not).
    void KeepHistory(bool keep) { mKeepHistory = keep; }
    // See cTrace::SetValueLimit.
    void SetTraceLimit(std::size_t values) { mTrace.SetValueLimit(values); }

    // The machine's Reset, as step 0 of a new trace.
    bool Reset(std::string& errorText);
    // Every state's value := its initial value, then Reset.
    bool ResetAllValues(std::string& errorText);
    // One step of the machine, recorded as the next step.
    bool Advance(std::string& errorText);
    // Puts the machine back as it was before the last step and forgets that
    // step's record. False when there is nothing to take back (or a script's
    // attributes could not be put back; errorText then says why).
    bool StepBack(std::string& errorText);
    bool CanStepBack() const { return mMachine && !mHistory.IsEmpty(); }

    // The machine was edited: the steps so far can no longer be taken back,
    // and the trace starts again from the machine as it now stands, keeping
    // the step number.
    void MachineEdited();

    long long GetStep() const { return mStep; }
    const cTrace& GetTrace() const { return mTrace; }
    // See cTrace::TakeRetired.
    std::vector<std::shared_ptr<const cTraceChunk>> TakeRetiredTrace() { return mTrace.TakeRetired(); }
    const cStepHistory& GetHistory() const { return mHistory; }
    // What the steps since the Reset entered and fired. Starts again, with
    // the current state as entered, on a new machine and after an edit; a
    // step taken back stays counted.
    const cCoverage& GetCoverage() const { return mCoverage; }

private:
    void BeginTrace();

    cScriptRunner mRunner;
    cStateMachine* mMachine = nullptr;
    cTrace mTrace;
    cStepHistory mHistory;
    cCoverage mCoverage;
    long long mStep = 0;
    bool mKeepHistory = true;
};
