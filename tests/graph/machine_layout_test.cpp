/*
 * Reads the laid-out text of a 20-state machine into a DrawGraph and checks that its states and
 * transitions carry the drawing commands they need. The first test goes through ReadFixture, which
 * loads the file as a string, and looks at each object's draw slots by way of Slot. The second
 * reads the same data once from a string and once from an open file and compares the two graphs.
 */
#include "graph/drawing/drawgraph.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace mfg
{
namespace
{

// data/machine20.xdot is what `dot -Txdot data/machine20.dot` printed: the
// laid-out text of a 20-state machine as the machine describes itself.
std::string ReadFixture(const char* name)
{
    std::ifstream in(std::string(MFG_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    // This check does not stop the test: a file that fails to open yields an empty text, and the
    // caller's own check on the read then fails.
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The reference cast throws std::bad_cast if the object is not a DrawObject. The pointer must not
// be null.
const DrawInfo& Slot(Object* object, int slot)
{
    return dynamic_cast<DrawObject&>(*object).GetDrawInfo(slot);
}

TEST(MachineLayout, EveryStateAndTransitionOfALaidOutMachineGetsDrawn)
{
    std::istringstream in(ReadFixture("machine20.xdot"));
    DrawGraph graph;
    ::testing::internal::CaptureStderr();
    const bool ok = graph.Read(in);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(ok);

    Subgraph* root = graph.GetRoot();
    EXPECT_EQ(root->GetAttribs().Get("_mfg_id"), "StateMachine");
    EXPECT_EQ(root->GetAttribs().Get("_mfg_graph_type"), "digraph");
    EXPECT_TRUE(root->GetAttribs().Has("bb"));
    EXPECT_GT(Slot(root, DRAW_SLOT_DRAW).GetCommandCount(), 0) << "the background";

    ASSERT_EQ(graph.GetNodes().size(), 20u);
    // Equal names collapse in the set, so 20 entries at the end prove that no two states share
    // one.
    std::set<std::string> names;
    for (Node* node : graph.GetNodes())
    {
        const std::string name = node->GetAttribs().Get("_mfg_id");
        names.insert(name);
        EXPECT_EQ(node->GetParent(), root) << name;
        EXPECT_EQ(Slot(node, DRAW_SLOT_DRAW).GetCommandCount(), 1) << name << ": the ellipse";
        // Three label lines: the name, "Init: ..." and "Value: ...".
        EXPECT_EQ(Slot(node, DRAW_SLOT_LABEL).GetCommandCount(), 3) << name;
        EXPECT_EQ(Slot(node, DRAW_SLOT_LABEL).GetStyle().fontSize, 8) << name;
    }
    EXPECT_EQ(names.size(), 20u);

    ASSERT_EQ(graph.GetEdges().size(), 29u);
    for (Edge* edge : graph.GetEdges())
    {
        ASSERT_NE(edge->GetTail(), nullptr);
        ASSERT_NE(edge->GetHead(), nullptr);
        // Both ends are dereferenced here, which is why the two null checks above are fatal ones.
        const std::string name =
            edge->GetTail()->GetAttribs().Get("_mfg_id") + "->" + edge->GetHead()->GetAttribs().Get("_mfg_id");
        EXPECT_GT(Slot(edge, DRAW_SLOT_DRAW).GetCommandCount(), 0) << name << ": the spline";
        EXPECT_GT(Slot(edge, DRAW_SLOT_HEAD).GetCommandCount(), 0) << name << ": the arrowhead";
        EXPECT_EQ(Slot(edge, DRAW_SLOT_LABEL).GetCommandCount(), 1) << name << ": the label";
        EXPECT_EQ(Slot(edge, DRAW_SLOT_TAIL).GetCommandCount(), 0) << name;
    }
}

TEST(MachineLayout, ReadsTheSameStraightFromAFile)
{
    std::istringstream text(ReadFixture("machine20.xdot"));
    DrawGraph fromText;
    ASSERT_TRUE(fromText.Read(text));
    std::ifstream file(std::string(MFG_TEST_DATA_DIR) + "/machine20.xdot", std::ios::binary);
    DrawGraph fromFile;
    ASSERT_TRUE(fromFile.Read(file));
    // The loop below steps the iterator a without testing for its end, so the sizes have to match
    // first.
    ASSERT_EQ(fromFile.GetNodes().size(), fromText.GetNodes().size());
    ASSERT_EQ(fromFile.GetEdges().size(), fromText.GetEdges().size());
    auto a = fromText.GetNodes().begin();
    for (Node* node : fromFile.GetNodes())
    {
        EXPECT_EQ(node->GetAttribs().Get("_ldraw_"), (*a)->GetAttribs().Get("_ldraw_"));
        ++a;
    }
}

} // namespace
} // namespace mfg
