#include "model/comparitortransition.h"
#include "model/machinecheck.h"
#include "model/state.h"
#include "model/statemachine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{

std::vector<std::string> Lines(const cStateMachine& machine)
{
    std::vector<std::string> lines;
    for (const cMachineFinding& finding : CheckMachine(machine))
        lines.push_back(finding.Line());
    return lines;
}

// The findings of a machine whose first state A holds the given transitions
// (each "COMPARATOR TARGET THRESHOLD", targets A or B) and whose B leads back.
std::vector<std::string> LinesOfA(const std::string& transitions)
{
    cStateMachine machine;
    std::istringstream in("<states> A B </states>\n<state> A 0 " + transitions +
                          " </state>\n<state> B 0 <trans> > A 0 </state>\n");
    EXPECT_TRUE(machine.Load(in)) << machine.GetLoadError().reason << " in " << transitions;
    return Lines(machine);
}

using Expected = std::vector<std::string>;

} // namespace

TEST(MachineCheck, AComparatorTransitionNeverFiresWhenAnEarlierOneAlwaysHoldsFirst)
{
    const std::string earlier = "A>B#1: never fires: an earlier transition always fires first";
    const struct
    {
        const char* transitions;
        Expected lines;
    } cases[] = {
        {"<trans> >= B 0 <trans> > B 5", {earlier}},
        {"<trans> <= B 3 <trans> == B 2", {earlier}},
        {"<trans> == B 0 <trans> == B -0", {earlier}},
        {"<trans> <= B 1 <trans> < B 1", {earlier}},
        {"<trans> != B nan <trans> < B 1", {earlier}},
        {"<trans> != B 3 <trans> != B 3", {earlier}},
        {"<trans> > B -inf <trans> == B inf", {earlier}},
        // NaN meets != 3 but not <= inf.
        {"<trans> <= B inf <trans> != B 3", {}},
        {"<trans> < B 1 <trans> <= B 1", {}},
        {"<trans> > B 5 <trans> >= B 0", {}},
        {"<trans> < B 0 <trans> > B 0", {}},
        // The union of the earlier ones covers it, but no single one does.
        {"<trans> <= B 0 <trans> >= B 0 <trans> > B -1", {}},
        // One finding per transition, against the first earlier one found.
        {"<trans> >= B 0 <trans> > B 1 <trans> > B 2",
         {earlier, "A>B#2: never fires: an earlier transition always fires first"}},
        // A transition to its own state is compared as any other.
        {"<trans> >= A 0 <trans> > B 5", {earlier}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinesOfA(c.transitions), c.lines) << c.transitions;
}

TEST(MachineCheck, NanThresholdsAndValuesBeyondInfinityAreNamedInstead)
{
    const struct
    {
        const char* transitions;
        Expected lines;
    } cases[] = {
        {"<trans> > B nan", {"A>B#0: never fires: its threshold is nan"}},
        {"<trans> == B nan", {"A>B#0: never fires: its threshold is nan"}},
        {"<trans> <= B -nan", {"A>B#0: never fires: its threshold is nan"}},
        {"<trans> != B nan", {}},
        {"<trans> > B inf", {"A>B#0: never fires: no value is beyond infinity"}},
        {"<trans> < B -inf", {"A>B#0: never fires: no value is beyond infinity"}},
        {"<trans> >= B inf", {}},
        {"<trans> == B -inf", {}},
        // Given instead of the earlier-transition finding they would also have.
        {"<trans> != B nan <trans> < B nan", {"A>B#1: never fires: its threshold is nan"}},
        {"<trans> >= B 0 <trans> > B inf", {"A>B#1: never fires: no value is beyond infinity"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinesOfA(c.transitions), c.lines) << c.transitions;
}

TEST(MachineCheck, AStateNoChainOfTransitionsReachesIsUnreachableFindingsInMachineOrder)
{
    cStateMachine machine;
    std::istringstream in("<states> A B C D </states>\n"
                          "<state> A 0 <trans> > B inf </state>\n"
                          "<state> B 0 <trans> > A 0 </state>\n"
                          "<state> C 0 <trans> < D 0 <trans> >= D 1 <trans> > D 1 </state>\n"
                          "<state> D 0 <enter_action> Add 1 </state>\n");
    ASSERT_TRUE(machine.Load(in));
    // B is reached through a transition that can never fire: reachability
    // counts every transition.
    EXPECT_EQ(Lines(machine),
              (Expected{"A>B#0: never fires: no value is beyond infinity", "C: unreachable from the first state",
                        "C>D#2: never fires: an earlier transition always fires first",
                        "D: unreachable from the first state"}));
    const std::vector<cMachineFinding> findings = CheckMachine(machine);
    EXPECT_EQ(findings[1].state, machine.GetStates()[2].get());
    EXPECT_EQ(findings[1].transition, nullptr);
    EXPECT_EQ(findings[2].transition, machine.GetStates()[2]->GetTransitions()[2].get());
    EXPECT_FALSE(findings[2].note);
}

TEST(MachineCheck, NotesComeAfterTheFindingsAtEachLaterUseOfANameAndAtAnEmptyState)
{
    cStateMachine machine;
    auto first = std::make_shared<cState>("Twin");
    auto second = std::make_shared<cState>("Twin");
    auto third = std::make_shared<cState>("Twin");
    auto bare = std::make_shared<cState>("Bare");
    for (const auto& state : {first, second, third, bare})
        machine.AddState(state);
    first->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(first, second, 0.0f, std::make_unique<cNotEqualComparitor>()));
    second->GetTransitions().push_back(
        std::make_shared<cComparitorTransition>(second, bare, 0.0f, std::make_unique<cNotEqualComparitor>()));
    EXPECT_EQ(Lines(machine), (Expected{"Twin: unreachable from the first state", "note: Twin: a name used twice",
                                        "note: Twin: a name used twice", "note: Twin: no transition, no action",
                                        "note: Bare: no transition, no action"}));
    const std::vector<cMachineFinding> findings = CheckMachine(machine);
    EXPECT_EQ(findings[0].state, third.get());
    EXPECT_TRUE(findings[1].note);
    EXPECT_EQ(findings[1].state, second.get());

    EXPECT_TRUE(CheckMachine(cStateMachine()).empty());
}

TEST(MachineCheck, AFileIsReadForCheckingWithoutRunningItsScripts)
{
    // No script engine is registered in this program: a real load of a
    // scripted item fails, and a script that ran would raise.
    const std::string script = "raise SystemExit(7)\n";
    const std::string text = "<states> A B </states>\n<state> A 0 <trans> >= B 0 <trans> Python B Go " +
                             std::to_string(script.size() + 1) + "\n" + script +
                             " <trans> > B 1 </state>\n<state> B 0 <trans> > A 0 </state>\n";
    char pattern[] = "/tmp/mallowick-check-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::filesystem::path path(pattern);
    std::ofstream(path, std::ios::binary) << text;

    cStateMachine machine;
    std::string problem;
    EXPECT_EQ(ReadMachineFileUnrun(machine, path, problem), eFileRead::Complete) << problem;
    ASSERT_EQ(machine.GetStates().size(), 2u);
    ASSERT_EQ(machine.GetStates()[0]->GetTransitions().size(), 3u);
    // The scripted transition between them changes nothing.
    EXPECT_EQ(Lines(machine), (Expected{"A>B#2: never fires: an earlier transition always fires first"}));

    cStateMachine missing;
    EXPECT_EQ(ReadMachineFileUnrun(missing, path.string() + ".none", problem), eFileRead::NotOpened);
    EXPECT_EQ(problem.rfind("cannot open the file: ", 0), 0u) << problem;
    std::filesystem::remove(path);
}
