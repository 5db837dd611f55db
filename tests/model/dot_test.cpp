/*
 * Compares the DOT text of a state machine with expected text, for the most part byte for byte.
 * Add and Link build the machine, Dot returns what WriteDot produces and Node spells out one
 * expected state line. The output lists states in the order they were added, then edges grouped by
 * source state, and outlines the current state in red. Names are quoted only when needed, labels
 * always, and both escape quotes and backslashes. A change to the fonts or layout of the output
 * therefore touches many expectations at once.
 */
#include "machinetext.h"

#include "model/comparitortransition.h"
#include "model/state.h"
#include "model/statemachine.h"
#include "model/valuebasedaction.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

std::shared_ptr<cState> Add(cStateMachine& machine, const std::string& name, float initialValue = 0)
{
    auto state = std::make_shared<cState>(initialValue, name);
    machine.AddState(state);
    return state;
}

// The transition can fire while the source's value is below the threshold. It joins the source's
// own list, so the order of Link calls sets the order of edges within one state.
void Link(const std::shared_ptr<cState>& source, const std::shared_ptr<cState>& target, float threshold)
{
    source->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(source, target, threshold, std::make_unique<cLessThanComparitor>()));
}

std::string Dot(const cStateMachine& machine)
{
    std::string out;
    // WriteDot appends to its argument and returns a reference to it; returning by value copies
    // the text before out goes away.
    return machine.WriteDot(out);
}

// Fits only states whose initial and current values are 0. The id must come already quoted if it
// needs it, and the label already escaped. The double backslash before n puts a backslash and an n
// into the expected text and not a line break.
std::string Node(const std::string& id, const std::string& label, const char* extra = "")
{
    return "\t" + id + "[label = \"" + label + "\\n\\nInit: 0.000\\nValue: 0.000\"][fontsize=8][fontname=Courier]" +
           extra + ";\n";
}

// A transition whose description carries the characters DOT quotes.
class cQuotingTransition : public cTransition
{
public:
    using cTransition::cTransition;
    std::string GetDescription() const override { return "say \"hi\" \\ bye"; }
};

} // namespace

TEST(Dot, AnEmptyMachineIsHeaderAndCloser)
{
    const cStateMachine machine;
    EXPECT_EQ(Dot(machine), "digraph StateMachine {\n};\n");
}

TEST(Dot, AppendsToWhatIsAlreadyThere)
{
    const cStateMachine machine;
    std::string out = "before\n";
    EXPECT_EQ(&machine.WriteDot(out), &out);
    EXPECT_EQ(out, "before\ndigraph StateMachine {\n};\n");
}

TEST(Dot, TheWorkedExampleAfterResetIsTheKnownText)
{
    cStateMachine machine;
    auto idle = Add(machine, "Idle", 0);
    auto busy = Add(machine, "Busy", 1.5f);
    idle->GetEnterActions().push_back(std::make_shared<cAddAction>(idle, 1.0f));
    idle->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(idle, busy, 3.0f, std::make_unique<cGreaterThanComparitor>()));
    busy->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(busy, idle, 0.25f, std::make_unique<cLessOrEqualComparitor>()));
    // Leaves Busy at 0 while its initial value is 1.5, so the compared text shows what Reset does
    // when the two differ.
    busy->SetValue(0);
    machine.Reset();
    EXPECT_EQ(Dot(machine), kWorkedExampleDot);
}

// Without Reset or Advance the first state added counts as current.
TEST(Dot, AMachineNeverResetOutlinesItsFirstState)
{
    cStateMachine machine;
    Add(machine, "A");
    Add(machine, "B");
    EXPECT_EQ(Dot(machine), "digraph StateMachine {\n" + Node("A", "A", "[color=red]") + Node("B", "B") + "};\n");
}

TEST(Dot, OnlyTheCurrentStateItselfIsOutlinedNotItsNamesakes)
{
    cStateMachine machine;
    auto first = Add(machine, "Twin");
    auto second = Add(machine, "Twin");
    // Both values are 0, so the threshold of 1 lets Advance move on to the second Twin.
    Link(first, second, 1);
    machine.Advance();
    ASSERT_EQ(machine.GetCurrentState(), second);
    EXPECT_EQ(Dot(machine), "digraph StateMachine {\n" + Node("Twin", "Twin") + Node("Twin", "Twin", "[color=red]") +
                                "\tTwin->Twin[label = \"< 1.000\"][minlen=2][fontsize=8][fontname=Courier];\n};\n");
}

TEST(Dot, ValuesPrintWithSignsInfinitiesAndNaN)
{
    cStateMachine machine;
    auto a = Add(machine, "A", -2.5f);
    a->SetValue(std::numeric_limits<float>::infinity());
    auto b = Add(machine, "B", -std::numeric_limits<float>::infinity());
    // Some C libraries print a negative NaN as -nan; the text must have no sign here, though minus
    // infinity keeps its own.
    b->SetValue(-std::numeric_limits<float>::quiet_NaN());
    const std::string dot = Dot(machine);
    EXPECT_NE(dot.find("\"A\\n\\nInit: -2.500\\nValue: inf\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("\"B\\n\\nInit: -inf\\nValue: nan\""), std::string::npos) << dot;
}

TEST(Dot, SelfTransitionsAndParallelTransitionsAreEdgesInListOrder)
{
    cStateMachine machine;
    auto a = Add(machine, "A");
    auto b = Add(machine, "B");
    // B's transition is linked first but printed last, because A was added before B.
    Link(b, a, 1);
    Link(a, a, 2);
    Link(a, b, 3);
    Link(a, b, 4);
    const std::string edges = "\tA->A[label = \"< 2.000\"][minlen=2][fontsize=8][fontname=Courier];\n"
                              "\tA->B[label = \"< 3.000\"][minlen=2][fontsize=8][fontname=Courier];\n"
                              "\tA->B[label = \"< 4.000\"][minlen=2][fontsize=8][fontname=Courier];\n"
                              "\tB->A[label = \"< 1.000\"][minlen=2][fontsize=8][fontname=Courier];\n";
    EXPECT_EQ(Dot(machine),
              "digraph StateMachine {\n" + Node("A", "A", "[color=red]") + Node("B", "B") + edges + "};\n");
}

namespace
{

struct NameCase
{
    std::string name;
    std::string id;
    std::string label;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class DotName : public ::testing::TestWithParam<NameCase>
{};

} // namespace

TEST_P(DotName, IsWrittenAsItIsOnlyWhenItIsAPlainIdentifier)
{
    const NameCase& c = GetParam();
    cStateMachine machine;
    auto state = Add(machine, c.name);
    Link(state, state, 1);
    EXPECT_EQ(Dot(machine), "digraph StateMachine {\n" + Node(c.id, c.label, "[color=red]") + "\t" + c.id + "->" +
                                c.id + "[label = \"< 1.000\"][minlen=2][fontsize=8][fontname=Courier];\n};\n");
}

// Plain means ASCII letters, digits and underscores with no leading digit. DOT keywords match in
// any case, so "Edge" and "subGraph" need quotes while "nodes" does not; "123", bytes outside
// ASCII and the empty name are quoted too. Tests are named by index because GoogleTest accepts no
// quotes or blanks in test names.
INSTANTIATE_TEST_SUITE_P(
    Names, DotName,
    ::testing::Values(NameCase{"Idle", "Idle", "Idle"}, NameCase{"_x9", "_x9", "_x9"},
                      NameCase{"snake_case_2", "snake_case_2", "snake_case_2"}, NameCase{"nodes", "nodes", "nodes"},
                      NameCase{"1st", "\"1st\"", "1st"}, NameCase{"123", "\"123\"", "123"},
                      NameCase{"a-b", "\"a-b\"", "a-b"}, NameCase{"node", "\"node\"", "node"},
                      NameCase{"Edge", "\"Edge\"", "Edge"}, NameCase{"GRAPH", "\"GRAPH\"", "GRAPH"},
                      NameCase{"digraph", "\"digraph\"", "digraph"}, NameCase{"subGraph", "\"subGraph\"", "subGraph"},
                      NameCase{"strict", "\"strict\"", "strict"}, NameCase{"say\"hi", "\"say\\\"hi\"", "say\\\"hi"},
                      NameCase{"back\\slash", "\"back\\\\slash\"", "back\\\\slash"},
                      NameCase{"caf\xc3\xa9", "\"caf\xc3\xa9\"", "caf\xc3\xa9"}, NameCase{"a b", "\"a b\"", "a b"},
                      NameCase{"", "\"\"", ""}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return "Name" + std::to_string(info.index); });

TEST(Dot, QuotesAndBackslashesInDescriptionsAreEscaped)
{
    cStateMachine machine;
    auto a = Add(machine, "A");
    a->GetTransitions().push_back(std::make_shared<cQuotingTransition>(a, a));
    const std::string dot = Dot(machine);
    EXPECT_NE(dot.find("\tA->A[label = \"say \\\"hi\\\" \\\\ bye\"]"), std::string::npos) << dot;
}
