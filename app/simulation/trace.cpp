#include "app/simulation/trace.h"

#include "model/numbertext.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <algorithm>
#include <cstring>

namespace
{

// The current state's position in the machine's list, -1 for none.
int CurrentIndex(const cStateMachine& machine)
{
    const StateList& states = machine.GetStates();
    const cState* current = machine.GetCurrentState().get();
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].get() == current)
            return static_cast<int>(i);
    return -1;
}

} // namespace

void cTrace::Begin(const cStateMachine& machine)
{
    ++mGeneration;
    mNames.clear();
    mDescriptions.clear();
    mRecords.clear();
    for (const std::shared_ptr<cState>& state : machine.GetStates())
    {
        mNames.push_back(state->GetName());
        std::vector<std::string>& descriptions = mDescriptions.emplace_back();
        for (const std::shared_ptr<cTransition>& transition : state->GetTransitions())
            descriptions.push_back(transition->GetDescription());
    }
}

void cTrace::Record(long long step, const cStateMachine& machine)
{
    cStepRecord record;
    record.step = step;
    record.current = CurrentIndex(machine);
    // A step's transition leads from the state current before it, most
    // often to the one current after it.
    record.fired = FiredTransitionPlace(machine, mRecords.empty() ? -1 : mRecords.back().current, record.current);
    record.values.reserve(machine.GetStates().size());
    for (const std::shared_ptr<cState>& state : machine.GetStates())
        record.values.push_back(state->GetValue());
    mRecords.push_back(std::move(record));
    const std::size_t perStep = std::max<std::size_t>(1, mNames.size());
    if (mValueLimit > 0 && mRecords.size() > 1 && mRecords.size() * perStep > mValueLimit)
    {
        mRecords.erase(mRecords.begin(), mRecords.begin() + static_cast<std::ptrdiff_t>(mRecords.size() / 2));
        // Followers copy it whole again.
        ++mGeneration;
    }
}

void cTrace::Truncate(std::size_t count)
{
    if (count < mRecords.size())
        mRecords.resize(count);
}

void cTrace::Follow(const cTrace& source)
{
    if (mGeneration != source.mGeneration || mNames != source.mNames)
    {
        *this = source;
        return;
    }
    Truncate(source.mRecords.size());
    // A step taken back and taken again has the number of the one it
    // replaced but maybe other values; compared bit for bit, as NaNs are.
    if (!mRecords.empty())
    {
        const cStepRecord& mine = mRecords.back();
        const cStepRecord& theirs = source.mRecords[mRecords.size() - 1];
        if (mine.step != theirs.step || mine.current != theirs.current || mine.fired != theirs.fired ||
            mine.values.size() != theirs.values.size() ||
            std::memcmp(mine.values.data(), theirs.values.data(), mine.values.size() * sizeof(float)) != 0)
        {
            *this = source;
            return;
        }
    }
    mRecords.insert(mRecords.end(), source.mRecords.begin() + static_cast<std::ptrdiff_t>(mRecords.size()),
                    source.mRecords.end());
}

std::string cTrace::CurrentName(const cStepRecord& record) const
{
    if (record.current < 0 || static_cast<std::size_t>(record.current) >= mNames.size())
        return std::string();
    return mNames[static_cast<std::size_t>(record.current)];
}

std::string cTrace::FiredName(const cStepRecord& record) const
{
    const auto name = [this](int position) {
        return position < 0 || static_cast<std::size_t>(position) >= mNames.size()
                   ? std::string()
                   : mNames[static_cast<std::size_t>(position)];
    };
    if (!record.fired.IsListed())
        return std::string();
    return TransitionName(name(record.fired.state), name(record.fired.target), record.fired.index);
}

std::string cTrace::FiredCaption(const cStepRecord& record) const
{
    const cTransitionPlace& fired = record.fired;
    if (!fired.IsListed() || static_cast<std::size_t>(fired.state) >= mDescriptions.size() || fired.target < 0 ||
        static_cast<std::size_t>(fired.target) >= mNames.size())
        return std::string();
    const std::vector<std::string>& descriptions = mDescriptions[static_cast<std::size_t>(fired.state)];
    if (static_cast<std::size_t>(fired.index) >= descriptions.size())
        return std::string();
    return mNames[static_cast<std::size_t>(fired.state)] + " \u2192 " + mNames[static_cast<std::size_t>(fired.target)] +
           " (" + descriptions[static_cast<std::size_t>(fired.index)] + ')';
}

std::string cTrace::RunLine(const cStepRecord& record) const
{
    std::string line = std::to_string(record.step);
    line += '\t';
    line += record.current < 0 ? std::string("-") : CurrentName(record);
    for (std::size_t i = 0; i < record.values.size() && i < mNames.size(); ++i)
    {
        line += '\t';
        line += mNames[i];
        line += '=';
        line += FormatPrecise(record.values[i]);
    }
    return line;
}

std::string cTrace::Csv() const
{
    std::string text = "step,current,fired";
    for (const std::string& name : mNames)
    {
        text += ',';
        text += CsvField(name);
    }
    text += "\r\n";
    for (const cStepRecord& record : mRecords)
    {
        text += std::to_string(record.step);
        text += ',';
        text += CsvField(CurrentName(record));
        text += ',';
        text += CsvField(FiredName(record));
        for (const float value : record.values)
        {
            text += ',';
            text += FormatPrecise(value);
        }
        text += "\r\n";
    }
    return text;
}

std::string CsvField(const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (const char c : field)
    {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}
