#include "model/coverage.h"

#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <algorithm>

namespace
{

constexpr std::size_t kMostDecimals = 6;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool ParsePercentage(std::string_view word, cPercentage& percentage)
{
    const std::size_t point = word.find('.');
    const std::string_view whole = word.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : word.substr(point + 1);
    if (whole.empty() || whole.size() > 3 || (point != std::string_view::npos && fraction.empty()) ||
        fraction.size() > kMostDecimals || !std::all_of(whole.begin(), whole.end(), IsDigit) ||
        !std::all_of(fraction.begin(), fraction.end(), IsDigit))
        return false;
    cPercentage read;
    for (const char c : whole)
        read.numerator = read.numerator * 10 + static_cast<unsigned long long>(c - '0');
    for (const char c : fraction)
    {
        read.numerator = read.numerator * 10 + static_cast<unsigned long long>(c - '0');
        read.scale *= 10;
    }
    if (read.numerator > 100 * read.scale)
        return false;
    percentage = read;
    return true;
}

void cCoverage::Begin(const cStateMachine& machine)
{
    const StateList& states = machine.GetStates();
    mEntered.assign(states.size(), 0);
    mFired.clear();
    mFired.reserve(states.size());
    mTransitionCount = 0;
    for (const std::shared_ptr<cState>& state : states)
    {
        mFired.emplace_back(state->GetTransitions().size(), 0);
        mTransitionCount += state->GetTransitions().size();
    }
}

void cCoverage::CountReset(int current)
{
    if (current >= 0 && static_cast<std::size_t>(current) < mEntered.size())
        ++mEntered[static_cast<std::size_t>(current)];
}

void cCoverage::CountStep(int current, const cTransitionPlace& fired)
{
    if (!fired.IsListed() || static_cast<std::size_t>(fired.state) >= mFired.size())
        return;
    std::vector<unsigned long long>& counts = mFired[static_cast<std::size_t>(fired.state)];
    if (static_cast<std::size_t>(fired.index) >= counts.size())
        return;
    ++counts[static_cast<std::size_t>(fired.index)];
    if (current == fired.target)
        CountReset(current);
}

std::size_t cCoverage::StatesEntered() const
{
    return static_cast<std::size_t>(
        std::count_if(mEntered.begin(), mEntered.end(), [](unsigned long long times) { return times > 0; }));
}

std::size_t cCoverage::TransitionsFired() const
{
    std::size_t fired = 0;
    for (const std::vector<unsigned long long>& counts : mFired)
        fired += static_cast<std::size_t>(
            std::count_if(counts.begin(), counts.end(), [](unsigned long long times) { return times > 0; }));
    return fired;
}

bool cCoverage::IsBelow(const cPercentage& percentage) const
{
    const unsigned long long total = StateCount() + TransitionCount();
    if (total == 0)
        return false;
    const unsigned long long covered = StatesEntered() + TransitionsFired();
    // covered / total < numerator / (100 * scale), cross-multiplied; the
    // numerator is at most 10^8 and a machine far below 10^10 items, so
    // neither product can overflow.
    return covered * 100 * percentage.scale < percentage.numerator * total;
}

std::string cCoverage::Report(const cStateMachine& machine) const
{
    const StateList& states = machine.GetStates();
    std::string neverEntered;
    std::string neverFired;
    for (std::size_t i = 0; i < mEntered.size() && i < states.size(); ++i)
    {
        const cState& state = *states[i];
        if (mEntered[i] == 0)
            neverEntered += ' ' + state.GetName();
        const TransitionList& transitions = state.GetTransitions();
        for (std::size_t t = 0; t < mFired[i].size() && t < transitions.size(); ++t)
        {
            if (mFired[i][t] > 0)
                continue;
            const std::shared_ptr<cState> target = transitions[t]->LockTargetState();
            neverFired +=
                ' ' + TransitionName(state.GetName(), target ? target->GetName() : std::string(), static_cast<int>(t));
        }
    }
    std::string report = "states entered: " + std::to_string(StatesEntered()) + " of " + std::to_string(StateCount()) +
                         "\ntransitions fired: " + std::to_string(TransitionsFired()) + " of " +
                         std::to_string(TransitionCount()) + '\n';
    if (!neverEntered.empty())
        report += "never entered:" + neverEntered + '\n';
    if (!neverFired.empty())
        report += "never fired:" + neverFired + '\n';
    return report;
}
