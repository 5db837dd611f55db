#include "app/cli/steplinewriter.h"

#include "model/numbertext.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <charconv>
#include <cstring>
#include <ostream>
#include <string>

namespace
{

char* Append(char* out, const std::string& text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

} // namespace

void cStepLineWriter::Write(std::ostream& out, long long step, const cStateMachine& machine)
{
    const std::shared_ptr<cState>& current = machine.GetCurrentState();
    const std::string noState = "-";
    const std::string& currentName = current ? current->GetName() : noState;

    // Room for the step number, the current state and every NAME=VALUE.
    constexpr std::size_t kStepRoom = 24;
    std::size_t room = kStepRoom + currentName.size() + 1;
    for (const std::shared_ptr<cState>& state : machine.GetStates())
        room += state->GetName().size() + 2 + kPreciseRoom;
    if (mLine.size() < room)
        mLine.resize(room);

    char* const start = mLine.data();
    char* end = std::to_chars(start, start + kStepRoom, step).ptr;
    *end++ = '\t';
    end = Append(end, currentName);
    for (const std::shared_ptr<cState>& state : machine.GetStates())
    {
        *end++ = '\t';
        end = Append(end, state->GetName());
        *end++ = '=';
        end = WritePrecise(end, state->GetValue());
    }
    *end++ = '\n';
    out.write(start, end - start);
}
