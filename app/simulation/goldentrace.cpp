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
    trace.printed.clear();
    // Editors often end a file with a blank line or two: empty lines after
    // the last step are not lines of the trace.
    const auto last = text.find_last_not_of("\r\n");
    const std::size_t size = last == std::string::npos ? 0 : last + 1;
    std::vector<std::string> printed;
    std::size_t firstPrinted = 0;
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < size)
    {
        auto end = text.find('\n', start);
        if (end == std::string::npos || end > size)
            end = size;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        ++number;

        long long step = -1;
        if (LeadingStep(line, step) && step == static_cast<long long>(trace.lines.size()))
        {
            trace.lines.push_back(std::move(line));
            trace.printed.push_back(std::move(printed));
            printed.clear();
            continue;
        }
        if (printed.empty())
            firstPrinted = number;
        printed.push_back(std::move(line));
    }
    if (number == 0)
    {
        problem = "line 1: no lines";
        return false;
    }
    if (trace.lines.empty())
    {
        problem = "line 1: no line of step 0 (a step number and a tab)";
        return false;
    }
    if (!printed.empty())
    {
        problem = "line " + std::to_string(firstPrinted) + ": printed lines after the last step line";
        return false;
    }
    return true;
}
