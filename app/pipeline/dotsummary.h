#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a machine's DOT text says, split into the part that decides the
// layout and the part a laid-out drawing can take in place: each node's label
// lines and outline colour. Two texts with the same structure lay out alike
// as long as their labels fit the shapes.
struct DotNode
{
    std::string name;
    // The label's lines without the empty ones, which draw nothing.
    std::vector<std::string> lines;
    // The "color" the node is outlined with; empty for the default.
    std::string color;
    // False when the label holds an escape other than a line break, which
    // the layout would turn into something else than its characters.
    bool plainLabel = true;
};

struct DotSummary
{
    // The text less every node's label and colour.
    std::string structure;
    std::vector<DotNode> nodes;
};

// Reads the statements of the machine's DOT description, one a line: node
// statements "NAME[label = "..."][...];" and edge statements "A->B[...];".
// Any other line is kept whole in the structure.
DotSummary SummariseDot(std::string_view dot);
