#include "app/pipeline/drawingroom.h"

#include <array>

namespace
{

constexpr std::string_view kLabelStart = "[label = \"";
constexpr std::string_view kLabelEnd = "\"]";
constexpr std::string_view kLineBreak = "\\n";
constexpr std::array<std::string_view, 2> kValueLines{"Init: ", "Value: "};

// One line of a label, its number widened to the room when it is narrower.
void AppendLine(std::string_view line, std::string& out)
{
    for (const std::string_view start : kValueLines)
    {
        if (line.substr(0, start.size()) != start)
            continue;
        if (line.size() - start.size() < kValueRoom.size())
        {
            out += start;
            out += kValueRoom;
            return;
        }
        break;
    }
    out += line;
}

void AppendLabel(std::string_view label, std::string& out)
{
    for (;;)
    {
        const std::size_t end = label.find(kLineBreak);
        AppendLine(label.substr(0, end), out);
        if (end == std::string_view::npos)
            return;
        out += kLineBreak;
        label.remove_prefix(end + kLineBreak.size());
    }
}

} // namespace

std::string WithValueRoom(std::string_view dot)
{
    std::string out;
    out.reserve(dot.size() + dot.size() / 8);
    while (!dot.empty())
    {
        const std::size_t end = dot.find('\n');
        const std::string_view line = dot.substr(0, end == std::string_view::npos ? dot.size() : end + 1);
        dot.remove_prefix(line.size());
        // Node statements only: "\tNAME[label = "..."]...". An edge's label
        // is a transition's description and keeps its width.
        const std::size_t labelAt = line.find(kLabelStart);
        const std::size_t textAt = labelAt + kLabelStart.size();
        const std::size_t textEnd = labelAt == std::string_view::npos ? labelAt : line.find(kLabelEnd, textAt);
        if (textEnd == std::string_view::npos || line.substr(0, labelAt).find("->") != std::string_view::npos)
        {
            out += line;
            continue;
        }
        out += line.substr(0, textAt);
        AppendLabel(line.substr(textAt, textEnd - textAt), out);
        out += line.substr(textEnd);
    }
    return out;
}
