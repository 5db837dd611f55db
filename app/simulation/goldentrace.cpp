/*
 * Reads back the kept output of a run, accepting it only if its steps count up from 0 without
 * gaps. ParseGoldenTrace cuts the text into lines and compares the number LeadingStep finds with
 * the count of lines kept so far. On failure the lines before the bad one stay in the trace.
 */
#include "app/simulation/goldentrace.h"

#include <charconv>

namespace
{

// The step number a --run line begins with, before its first tab.
bool LeadingStep(const std::string& line, long long& step)
{
    const auto tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || line.front() == '-' || line.front() == '+')
        return false;
    const char* const end = line.data() + tab;
    // from_chars must use up everything before the tab, so "3a" is refused. It would take a minus
    // sign itself, hence the test above.
    const auto [ptr, ec] = std::from_chars(line.data(), end, step);
    return ec == std::errc{} && ptr == end;
}

} // namespace

bool ParseGoldenTrace(const std::string& text, cGoldenTrace& trace, std::string& problem)
{
    trace.lines.clear();
    std::size_t start = 0;
    while (start < text.size())
    {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // After a final newline start equals the size, so no empty last line is read.
        start = end + 1;

        const std::size_t number = trace.lines.size() + 1;
        long long step = -1;
        if (!LeadingStep(line, step))
        {
            problem = "line " + std::to_string(number) + ": not a line of --run (a step number and a tab)";
            return false;
        }
        // Lines count from 1 and steps from 0: the third line must begin with step 2.
        if (step != static_cast<long long>(trace.lines.size()))
        {
            problem = "line " + std::to_string(number) + ": step " + std::to_string(step) + " where step " +
                      std::to_string(trace.lines.size()) + " belongs";
            return false;
        }
        trace.lines.push_back(std::move(line));
    }
    if (trace.lines.empty())
    {
        problem = "line 1: no lines";
        return false;
    }
    return true;
}
