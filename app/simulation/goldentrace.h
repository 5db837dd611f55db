#pragma once

#include <string>
#include <vector>

// A kept --run output, read back to check a machine against. Its step lines
// in order, line i being step i; and before each, the lines the scripts
// printed during that step (for step 0, also while the file was read).
struct cGoldenTrace
{
    std::vector<std::string> lines;
    // printed[i]: what came before step line i, in order.
    std::vector<std::vector<std::string>> printed;
};

// Reads the text of a --run output (LF or CR LF line ends). A step line
// begins with its step number (the one after the previous step line's) and a
// tab; every other line is a printed line. False when it has no lines, no
// line of step 0, or printed lines after its last step line; problem then
// names the line ("line 3: ...").
bool ParseGoldenTrace(const std::string& text, cGoldenTrace& trace, std::string& problem);
