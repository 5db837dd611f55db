#include "app/pipeline/machinepicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct RoomCase
{
    std::string dot;
    std::string expected;
};

TEST(EdgeLabelRoom, PadsOnlyEdgeLabelsLineByLine)
{
    const std::vector<RoomCase> cases{
        {"", ""},
        {"digraph G {\n}\n", "digraph G {\n}\n"},
        // An edge's label gets a blank on each side.
        {"\ta->b[label = \"x > 1\"];\n", "\ta->b[label = \" x > 1 \"];\n"},
        {"\ta->b[label = \"\"];\n", "\ta->b[label = \"  \"];\n"},
        // A node's label, or a label before the arrow, is left alone.
        {"\ta[label = \"a\"];\n", "\ta[label = \"a\"];\n"},
        {"\t\"[label = \\\"\"->b;\n", "\t\"[label = \\\"\"->b;\n"},
        // A label whose end lies on another line is left alone.
        {"\ta->b[label = \"x\n\"];\n", "\ta->b[label = \"x\n\"];\n"},
        // The last line needs no newline; every line is looked at.
        {"\ta->b[label = \"p\"]", "\ta->b[label = \" p \"]"},
        {"a[label = \"n\"];\nb->c[label = \"q\"];\nd->e;\nf->g[label = \"r\"][color=red];\n",
         "a[label = \"n\"];\nb->c[label = \" q \"];\nd->e;\nf->g[label = \" r \"][color=red];\n"},
    };
    for (const RoomCase& c : cases)
        EXPECT_EQ(WithEdgeLabelRoom(c.dot), c.expected) << c.dot;
}

TEST(EdgeLabelRoom, LargeTextGrowsByTwoBlanksPerEdge)
{
    std::string dot = "digraph G {\n";
    std::string expected = dot;
    for (int i = 0; i < 5000; ++i)
    {
        const std::string n = std::to_string(i);
        dot += "\ts" + n + "->s" + n + "x[label = \"e" + n + "\"];\n";
        expected += "\ts" + n + "->s" + n + "x[label = \" e" + n + " \"];\n";
    }
    dot += "}\n";
    expected += "}\n";
    EXPECT_EQ(WithEdgeLabelRoom(dot), expected);
}

} // namespace
