/*
 * Walks the DOT text line by line and sorts it into two outputs. A tab-indented node statement
 * yields a DotNode, and its name and other attributes go into the structure; lines that are not
 * such statements go into the structure unchanged. Comparing two structures therefore ignores
 * label text and outline colours.
 */
#include "app/pipeline/dotsummary.h"

namespace
{

constexpr std::string_view kLabelStart = "[label = \"";
constexpr std::string_view kLabelEnd = "\"]";
constexpr std::string_view kColorStart = "[color=";

// Splits a label at its line-break escapes, dropping empty lines.
void SplitLabel(std::string_view label, DotNode& node)
{
    std::string line;
    for (std::size_t i = 0; i < label.size(); ++i)
    {
        // A backslash that ends the label has nothing to escape and is kept as a character.
        if (label[i] != '\\' || i + 1 == label.size())
        {
            line += label[i];
            continue;
        }
        if (label[i + 1] == 'n')
        {
            if (!line.empty())
                node.lines.push_back(std::move(line));
            // Puts the moved-from string back into a known empty state before the next line is
            // gathered.
            line.clear();
            ++i;
            continue;
        }
        node.plainLabel = false;
        line += label[i];
    }
    if (!line.empty())
        node.lines.push_back(std::move(line));
}

// A node statement: the name, then its attribute blocks. False for anything
// else (an edge, the header, the closer).
bool ReadNode(std::string_view line, DotSummary& summary)
{
    // A label at position 0 would leave the node without a name. Each refusal in this function
    // comes before the summary is touched, so the caller can still store the line whole.
    const std::size_t labelAt = line.find(kLabelStart);
    if (labelAt == std::string_view::npos || labelAt == 0)
        return false;
    const std::string_view name = line.substr(0, labelAt);
    if (name.find("->") != std::string_view::npos)
        return false;
    const std::size_t textAt = labelAt + kLabelStart.size();
    const std::size_t textEnd = line.find(kLabelEnd, textAt);
    if (textEnd == std::string_view::npos)
        return false;

    DotNode node;
    node.name = std::string(name);
    SplitLabel(line.substr(textAt, textEnd - textAt), node);
    summary.structure += name;
    std::string_view rest = line.substr(textEnd + kLabelEnd.size());
    // Takes the rest block by block. From "[color=red][shape=box];" the colour becomes "red",
    // while "[shape=box]" and then ";" join the structure. Text that does not open with a bracket,
    // or whose bracket is never closed, is taken as one last block, so the loop ends.
    while (!rest.empty())
    {
        const std::size_t blockEnd = rest[0] == '[' ? rest.find(']') : std::string_view::npos;
        const std::string_view block = rest.substr(0, blockEnd == std::string_view::npos ? rest.size() : blockEnd + 1);
        if (block.substr(0, kColorStart.size()) == kColorStart && blockEnd != std::string_view::npos)
            node.color = std::string(block.substr(kColorStart.size(), block.size() - kColorStart.size() - 1));
        else
            summary.structure += block;
        rest.remove_prefix(block.size());
    }
    summary.structure += '\n';
    summary.nodes.push_back(std::move(node));
    return true;
}

} // namespace

DotSummary SummariseDot(std::string_view dot)
{
    DotSummary summary;
    summary.structure.reserve(dot.size() / 2);
    while (!dot.empty())
    {
        const std::size_t end = dot.find('\n');
        std::string_view line = dot.substr(0, end);
        // The last line may lack a newline; then everything left is removed and the loop stops.
        dot.remove_prefix(end == std::string_view::npos ? dot.size() : end + 1);
        if (!line.empty() && line[0] == '\t' && ReadNode(line.substr(1), summary))
            continue;
        summary.structure += line;
        summary.structure += '\n';
    }
    return summary;
}
