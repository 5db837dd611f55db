#include "app/simulation/simulator.h"

#include "model/state.h"
#include "model/statemachine.h"

cSimulator::cSimulator(cScriptRunner runner) : mRunner(std::move(runner)) {}

void cSimulator::SetMachine(cStateMachine* machine)
{
    mMachine = machine;
    mStep = 0;
    mHistory.Clear();
    BeginTrace();
}

void cSimulator::BeginTrace()
{
    if (!mMachine)
    {
        static const cStateMachine none;
        mTrace.Begin(none);
        mCoverage = cCoverage();
        return;
    }
    mTrace.Begin(*mMachine);
    mTrace.Record(mStep, *mMachine);
    mCoverage.Begin(*mMachine);
    mCoverage.CountReset(mTrace.Back().current);
}

bool cSimulator::Reset(std::string& errorText)
{
    errorText.clear();
    if (!mMachine)
        return true;
    mStep = 0;
    mHistory.Clear();
    mTrace.Begin(*mMachine);
    const bool ran = mRunner([this] { mMachine->Reset(); }, errorText);
    mTrace.Record(mStep, *mMachine);
    mCoverage.Begin(*mMachine);
    mCoverage.CountReset(mTrace.Back().current);
    return ran;
}

bool cSimulator::ResetAllValues(std::string& errorText)
{
    if (mMachine)
        for (const std::shared_ptr<cState>& state : mMachine->GetStates())
            state->SetValue(state->GetInitialValue());
    return Reset(errorText);
}

bool cSimulator::Advance(std::string& errorText)
{
    errorText.clear();
    if (!mMachine)
        return true;
    ++mStep;
    // Copying the items' attributes runs Python (deepcopy, and any
    // __deepcopy__ of the script's), so it runs under the same guard as the
    // step; an item that cannot be copied switches the history off.
    const bool keep = mKeepHistory && !mHistory.IsOff();
    const bool ran = mRunner(
        [this, keep] {
            if (keep)
                mHistory.Push(*mMachine);
            mMachine->Advance();
        },
        errorText);
    mTrace.Record(mStep, *mMachine);
    mCoverage.CountStep(mTrace.Back().current, mTrace.Back().fired);
    return ran;
}

bool cSimulator::StepBack(std::string& errorText)
{
    errorText.clear();
    if (!CanStepBack())
        return false;
    bool popped = false;
    if (!mRunner([this, &popped] { popped = mHistory.Pop(*mMachine); }, errorText) || !popped)
    {
        mHistory.Clear();
        return false;
    }
    --mStep;
    std::size_t keep = mTrace.Size();
    while (keep > 0 && mTrace.At(keep - 1).step > mStep)
        --keep;
    mTrace.Truncate(keep);
    if (mTrace.IsEmpty())
        mTrace.Record(mStep, *mMachine);
    return true;
}

void cSimulator::MachineEdited()
{
    mHistory.Clear();
    BeginTrace();
}
