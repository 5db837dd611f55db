#include "app/simulation/trace.h"

#include "model/numbertext.h"
#include "model/state.h"
#include "model/statemachine.h"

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
    mNames.clear();
    mRecords.clear();
    for (const std::shared_ptr<cState>& state : machine.GetStates())
        mNames.push_back(state->GetName());
}

void cTrace::Record(long long step, const cStateMachine& machine)
{
    cStepRecord record;
    record.step = step;
    record.current = CurrentIndex(machine);
    record.values.reserve(machine.GetStates().size());
    for (const std::shared_ptr<cState>& state : machine.GetStates())
        record.values.push_back(state->GetValue());
    mRecords.push_back(std::move(record));
}

void cTrace::Truncate(std::size_t count)
{
    if (count < mRecords.size())
        mRecords.resize(count);
}

std::string cTrace::CurrentName(const cStepRecord& record) const
{
    if (record.current < 0 || static_cast<std::size_t>(record.current) >= mNames.size())
        return std::string();
    return mNames[static_cast<std::size_t>(record.current)];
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
    std::string text = "step,current";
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
