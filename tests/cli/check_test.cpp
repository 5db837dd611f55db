#include "runprogram.h"

namespace
{

class Check : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& text) const
    {
        WriteFile(scratch / name, text);
        return (scratch / name).string();
    }

    cScratchFolder scratch;
};

} // namespace

TEST_F(Check, PrintsEachFindingInMachineOrderThenTheNotesAndExitsOne)
{
    const std::string machine = Write("m.stm", "<states> Idle Busy Lost Busy Empty </states>\n"
                                               "<state> Idle 0 <trans> >= Busy 0 <trans> > Busy 5 "
                                               "<trans> > Busy nan <trans> < Busy -inf </state>\n"
                                               "<state> Busy 0 <trans> <= Idle 3 <trans> != Idle 3 </state>\n"
                                               "<state> Lost 0 <trans> <= Idle 3 <trans> == Idle 2 </state>\n"
                                               "<state> Busy 0 </state>\n"
                                               "<state> Empty 0 </state>\n");
    const ProgramResult result = RunMallowick({"--check", machine}, scratch);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, "Idle>Busy#1: never fires: an earlier transition always fires first\n"
                          "Idle>Busy#2: never fires: its threshold is nan\n"
                          "Idle>Busy#3: never fires: no value is beyond infinity\n"
                          "Lost: unreachable from the first state\n"
                          "Lost>Idle#1: never fires: an earlier transition always fires first\n"
                          "Busy: unreachable from the first state\n"
                          "Empty: unreachable from the first state\n"
                          "note: Busy: a name used twice\n"
                          "note: Busy: no transition, no action\n"
                          "note: Empty: no transition, no action\n");
}

TEST_F(Check, WithoutFindingsSaysSoBeforeTheNotesAndExitsZero)
{
    const std::string machine =
        Write("m.stm", "<states> A Stop </states>\n<state> A 0 <trans> > Stop 1 </state>\n<state> Stop 0 </state>\n");
    ProgramResult result = RunMallowick({"--check", machine}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "no findings\nnote: Stop: no transition, no action\n");

    for (const char* example : {"worked-example.stm", "traffic-light.stm", "counter.stm", "thermostat.stm"})
    {
        result = RunMallowick({"--check", SourceFile(std::string("examples/") + example).string()}, scratch);
        EXPECT_EQ(result.status, 0) << example << result.err;
        EXPECT_EQ(result.out, "no findings\n") << example;
    }
}

TEST_F(Check, RunsNoScriptOfTheFile)
{
    const std::string marker = (scratch / "ran").string();
    const std::string script = "open('" + marker + "', 'w').write('ran')\nraise ValueError('ran')\n";
    const std::string machine =
        Write("m.stm", "<states> A B </states>\n<state> A 0 <trans> Python B Go " + std::to_string(script.size() + 1) +
                           "\n" + script + " <trans> > B 1 </state>\n<state> B 0 <trans> > A inf </state>\n");
    const ProgramResult result = RunMallowick({"--check", machine}, scratch);
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, "B>A#0: never fires: no value is beyond infinity\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(Check, AFileThatCannotBeReadExitsTwo)
{
    const std::string missing = (scratch / "missing.stm").string();
    ProgramResult result = RunMallowick({"--check", missing}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("mallowick: " + missing + ": cannot open the file: ", 0), 0u) << result.err;

    const std::string broken = Write("broken.stm", "<states> A </states>\n<state> A zero </state>\n");
    result = RunMallowick({"--check", broken}, scratch);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("line 2: "), std::string::npos) << result.err;

    result = RunMallowick({"--check", broken, "--steps", "2"}, scratch);
    EXPECT_EQ(result.status, 2);
}
