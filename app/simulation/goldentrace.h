#pragma once

#include <string>
#include <vector>

// A kept --run output, read back to check a machine against: its lines in
// order, line i being step i.
struct cGoldenTrace
{
    std::vector<std::string> lines;
};

// Reads the text of a --run output (LF or CR LF line ends). False when it has
// no lines or a line does not begin with the next step number and a tab;
// problem then names the line ("line 3: ...").
bool ParseGoldenTrace(const std::string& text, cGoldenTrace& trace, std::string& problem);
