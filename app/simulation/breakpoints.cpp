#include "app/simulation/breakpoints.h"

#include "model/comparitor.h"
#include "model/numbertext.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

namespace
{

constexpr const char* kSymbols[] = {"<=", ">=", "==", "!=", "<", ">"};

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

int IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

bool Holds(const cValueBreakpoint& condition, int index, const cStepView& record)
{
    if (index < 0 || static_cast<std::size_t>(index) >= record.values.size())
        return false;
    const std::unique_ptr<cComparitor> comparitor = ComparitorOf(condition.symbol);
    return comparitor && comparitor->Compare(record.values[static_cast<std::size_t>(index)], condition.number);
}

bool CheckedBreakpoint(const std::string& name, const std::string& symbol, const std::string& number,
                       const std::vector<std::string>& names, cValueBreakpoint& condition, std::string& problem)
{
    if (IndexOf(names, name) < 0)
    {
        problem = "\"" + name + "\" is not a state of this machine.";
        return false;
    }
    float value = 0;
    const bool read = ParseNumberWord(number, value);
    // A number beyond the range of a float would become an infinity, a
    // condition that never holds; only "inf" itself means one.
    const bool overflows = std::isinf(value) && number.find_first_of("0123456789") != std::string::npos;
    if (!read || overflows)
    {
        problem = "\"" + number + "\" is not a number.";
        return false;
    }
    condition = cValueBreakpoint{name, symbol, value};
    return true;
}

} // namespace

std::string cValueBreakpoint::GetText() const
{
    return state + " " + symbol + " " + FormatGeneral(number);
}

bool cBreakpoints::IsBreakOnEnter(const std::string& state) const
{
    return std::find(mOnEnter.begin(), mOnEnter.end(), state) != mOnEnter.end();
}

void cBreakpoints::SetBreakOnEnter(const std::string& state, bool on)
{
    const auto found = std::find(mOnEnter.begin(), mOnEnter.end(), state);
    if (on && found == mOnEnter.end())
        mOnEnter.push_back(state);
    else if (!on && found != mOnEnter.end())
        mOnEnter.erase(found);
}

// Empties both lists and adds each breakpoint again under its new name, looked up just once: with
// A to B and B to A, a breakpoint on A ends on B and is not carried back. Adding through
// SetBreakOnEnter and AddCondition drops doubles that a rename creates.
void cBreakpoints::RenameStates(const std::map<std::string, std::string>& renames)
{
    const auto renamed = [&renames](const std::string& name) {
        const auto found = renames.find(name);
        return found == renames.end() ? name : found->second;
    };
    const std::vector<std::string> onEnter = std::exchange(mOnEnter, {});
    for (const std::string& state : onEnter)
        SetBreakOnEnter(renamed(state), true);
    const std::vector<cValueBreakpoint> conditions = std::exchange(mConditions, {});
    for (cValueBreakpoint condition : conditions)
    {
        condition.state = renamed(condition.state);
        AddCondition(condition);
    }
}

void cBreakpoints::AddCondition(const cValueBreakpoint& condition)
{
    if (std::find(mConditions.begin(), mConditions.end(), condition) == mConditions.end())
        mConditions.push_back(condition);
}

void cBreakpoints::RemoveCondition(std::size_t index)
{
    if (index < mConditions.size())
        mConditions.erase(mConditions.begin() + static_cast<std::ptrdiff_t>(index));
}

void cBreakpoints::Clear()
{
    mOnEnter.clear();
    mConditions.clear();
}

std::string cBreakpoints::Hit(const std::vector<std::string>& names, const cStepView& before,
                              const cStepView& after) const
{
    if (after.current >= 0 && after.current != before.current && static_cast<std::size_t>(after.current) < names.size())
    {
        const std::string& entered = names[static_cast<std::size_t>(after.current)];
        if (IsBreakOnEnter(entered))
            return "Break on Enter: " + entered;
    }
    for (const cValueBreakpoint& condition : mConditions)
    {
        const int index = IndexOf(names, condition.state);
        if (!Holds(condition, index, before) && Holds(condition, index, after))
            return condition.GetText();
    }
    return std::string();
}

std::string cBreakpoints::Write() const
{
    std::string text;
    for (const std::string& state : mOnEnter)
        text += "enter " + state + "\n";
    for (const cValueBreakpoint& condition : mConditions)
        text += condition.GetText() + "\n";
    return text;
}

bool cBreakpoints::Read(const std::string& text, std::string& problem)
{
    // The old breakpoints go first, even when the text then proves unreadable.
    Clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const std::string content = Trimmed(line);
        if (content.empty())
            continue;
        std::istringstream words(content);
        std::string first;
        std::string second;
        std::string third;
        std::string extra;
        // Missing words stay empty and a fourth lands in extra, which tells the tests below the
        // word count. "enter > 5" has three words and is thus a condition on a state named enter.
        words >> first >> second >> third >> extra;
        if (first == "enter" && !second.empty() && third.empty())
        {
            SetBreakOnEnter(second, true);
            continue;
        }
        cValueBreakpoint condition;
        condition.state = first;
        condition.symbol = second;
        if (!extra.empty() || !ComparitorOf(second) || !ParseNumberWord(third, condition.number))
        {
            problem = "line " + std::to_string(number) + ": not a breakpoint: " + content;
            return false;
        }
        AddCondition(condition);
    }
    return true;
}

// Also the test for whether a word is an operator: on null, Read refuses the line and
// ParseValueBreakpoint searches the text for an operator instead.
std::unique_ptr<cComparitor> ComparitorOf(const std::string& symbol)
{
    if (symbol == "<")
        return std::make_unique<cLessThanComparitor>();
    if (symbol == "<=")
        return std::make_unique<cLessOrEqualComparitor>();
    if (symbol == "==")
        return std::make_unique<cEqualComparitor>();
    if (symbol == "!=")
        return std::make_unique<cNotEqualComparitor>();
    if (symbol == ">=")
        return std::make_unique<cGreaterOrEqualComparitor>();
    if (symbol == ">")
        return std::make_unique<cGreaterThanComparitor>();
    return nullptr;
}

bool ParseValueBreakpoint(const std::string& text, const std::vector<std::string>& names, cValueBreakpoint& condition,
                          std::string& problem)
{
    const std::string content = Trimmed(text);
    std::string name;
    std::string symbol;
    std::string number;
    // Three words with the operator in the middle are read as they stand,
    // so that a state whose name holds a "<" can still be named.
    std::istringstream words(content);
    std::string extra;
    // "a<b > 5" is taken here as state a<b, operator > and number 5; "Idle>10" is a single word
    // and goes on to the search below.
    if (words >> name >> symbol >> number && !(words >> extra) && ComparitorOf(symbol))
        return CheckedBreakpoint(name, symbol, number, names, condition, problem);

    // The first comparator in the text splits it; the two-letter ones are
    // tried first at each place so that "<=" is not read as "<".
    std::size_t at = std::string::npos;
    symbol.clear();
    // The break leaves only the inner loop; the test of at ends the outer one at the first match.
    for (std::size_t i = 0; i < content.size() && at == std::string::npos; ++i)
        for (const char* candidate : kSymbols)
            if (content.compare(i, std::char_traits<char>::length(candidate), candidate) == 0)
            {
                at = i;
                symbol = candidate;
                break;
            }
    if (at == std::string::npos)
    {
        problem = "The condition needs one of the operators <, <=, ==, !=, >= and >.";
        return false;
    }
    // "Idle>=10" splits at 4 into Idle and 10. An operator at the very end gives an empty number,
    // since substr accepts a start equal to the size.
    return CheckedBreakpoint(Trimmed(content.substr(0, at)), symbol, Trimmed(content.substr(at + symbol.size())), names,
                             condition, problem);
}
