/*
 * Writes a state machine as DOT text for a graph layout, appending to the caller's string.
 * WriteDot makes one pass over the states for the nodes and a second for their transitions as
 * edges. Names go through AppendNodeName, which quotes them where needed, and label texts through
 * AppendEscaped, so both passes spell a state's name alike.
 */
#include "model/numbertext.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/transition.h"

#include <array>
#include <cctype>
#include <string_view>

namespace
{

bool IsAsciiLetterOrUnderscore(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsKeyword(std::string_view name)
{
    static constexpr std::array<std::string_view, 6> keywords = {"node",    "edge",     "graph",
                                                                 "digraph", "subgraph", "strict"};
    for (const std::string_view keyword : keywords)
    {
        // Equal lengths keep keyword[i] within bounds below.
        if (keyword.size() != name.size())
            continue;
        bool same = true;
        // Only the name is lowered, as the keywords already are: "Node" matches "node". The cast
        // is needed because tolower is undefined for negative char values.
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[i])) == keyword[i];
        if (same)
            return true;
    }
    return false;
}

// A name the layout reads as an identifier just as it is: ASCII letters,
// digits and underscores, not starting with a digit, and no keyword.
bool IsPlainIdentifier(std::string_view name)
{
    // The first character gets the stricter test, so "s2" passes while "2nd" and the empty name
    // must be quoted.
    if (name.empty() || !IsAsciiLetterOrUnderscore(static_cast<unsigned char>(name.front())))
        return false;
    for (const char c : name)
    {
        const auto u = static_cast<unsigned char>(c);
        if (!IsAsciiLetterOrUnderscore(u) && !(u >= '0' && u <= '9'))
            return false;
    }
    return !IsKeyword(name);
}

// Inside a quoted DOT string only the quote and the backslash are special.
void AppendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
}

void AppendNodeName(std::string& out, std::string_view name)
{
    if (IsPlainIdentifier(name))
    {
        out += name;
        return;
    }
    out += '"';
    AppendEscaped(out, name);
    out += '"';
}

// A state that no longer exists yields an empty name, which AppendNodeName writes as "".
std::string_view NameOf(const std::shared_ptr<cState>& state)
{
    return state ? std::string_view(state->GetName()) : std::string_view();
}

} // namespace

std::string& cStateMachine::WriteDot(std::string& out) const
{
    out += "digraph StateMachine {\n";
    for (const std::shared_ptr<cState>& state : mStates)
    {
        out += '\t';
        AppendNodeName(out, state->GetName());
        out += "[label = \"";
        AppendEscaped(out, state->GetName());
        // The backslash and n reach the text as two characters, which DOT shows as a line break.
        // They must bypass AppendEscaped, which would double the backslash.
        out += "\\n\\nInit: ";
        out += FormatFixed3(state->GetInitialValue());
        out += "\\nValue: ";
        out += FormatFixed3(state->GetValue());
        out += "\"][fontsize=8][fontname=Courier]";
        // Compares pointers, so only the current state itself turns red, whatever the names are.
        if (state == mCurrent)
            out += "[color=red]";
        out += ";\n";
    }
    // Edges come after all the nodes, because DOT creates a node where it is first mentioned; the
    // nodes thus keep the order of mStates.
    for (const std::shared_ptr<cState>& state : mStates)
    {
        for (const std::shared_ptr<cTransition>& transition : state->GetTransitions())
        {
            out += '\t';
            // The temporary shared_ptr lives until the call ends, holding the state while its name
            // is written.
            AppendNodeName(out, NameOf(transition->LockSourceState()));
            out += "->";
            AppendNodeName(out, NameOf(transition->LockTargetState()));
            out += "[label = \"";
            AppendEscaped(out, transition->GetDescription());
            out += "\"][minlen=2][fontsize=8][fontname=Courier];\n";
        }
    }
    out += "};\n";
    return out;
}
