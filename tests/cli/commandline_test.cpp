#include "app/cli/commandline.h"

#include <gtest/gtest.h>

using eTask = cCommandLine::eTask;

namespace
{

struct GoodCase
{
    std::vector<std::string> arguments;
    eTask task;
    std::string file;
    std::string output;
    // The count that parsing leaves when --steps is not given depends on the task: 10 for --run, 0
    // for --dot, --save and --render, and -1 for editing, --help and --version.
    long long steps;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoodCase. A failure then shows the words of the command line instead of raw bytes.
void PrintTo(const GoodCase& c, std::ostream* os)
{
    for (const auto& a : c.arguments)
        *os << a << ' ';
}

class CommandLine : public ::testing::TestWithParam<GoodCase>
{};

} // namespace

TEST_P(CommandLine, NamesTheTaskTheFileAndTheSteps)
{
    const GoodCase& c = GetParam();
    cCommandLine commandLine;
    std::string error;
    // Stops here on a refusal, since the fields below are worth comparing only after a successful
    // parse.
    ASSERT_TRUE(ParseCommandLine(c.arguments, commandLine, error)) << error;
    EXPECT_EQ(commandLine.task, c.task);
    EXPECT_EQ(commandLine.file, c.file);
    EXPECT_EQ(commandLine.output, c.output);
    EXPECT_EQ(commandLine.steps, c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    ::testing::Values(GoodCase{{}, eTask::Edit, "", "", -1}, GoodCase{{"m.stm"}, eTask::Edit, "m.stm", "", -1},
                      GoodCase{{"--run", "m.stm"}, eTask::Run, "m.stm", "", 10},
                      GoodCase{{"--run", "m.stm", "--steps", "3"}, eTask::Run, "m.stm", "", 3},
                      GoodCase{{"--steps", "0", "--run", "m.stm"}, eTask::Run, "m.stm", "", 0},
                      GoodCase{{"--dot", "m.stm"}, eTask::Dot, "m.stm", "", 0},
                      GoodCase{{"--dot", "m.stm", "--steps", "25"}, eTask::Dot, "m.stm", "", 25},
                      GoodCase{{"--save", "out.stm", "m.stm"}, eTask::Save, "m.stm", "out.stm", 0},
                      GoodCase{{"--render", "g.png", "m.stm"}, eTask::Render, "m.stm", "g.png", 0},
                      GoodCase{{"--render", "g.svg", "m.stm", "--steps", "4"}, eTask::Render, "m.stm", "g.svg", 4},
                      GoodCase{{"--run", "--", "-odd.stm"}, eTask::Run, "-odd.stm", "", 10},
                      GoodCase{{"--steps=3", "--run", "m.stm"}, eTask::Run, "m.stm", "", 3},
                      GoodCase{{"--run=m.stm"}, eTask::Run, "m.stm", "", 10},
                      GoodCase{{"--render=g.png", "m.stm", "--steps=2"}, eTask::Render, "m.stm", "g.png", 2},
                      GoodCase{{"--render", "-", "--format=svg", "m.stm"}, eTask::Render, "m.stm", "-", 0},
                      GoodCase{{"--run", "--", "--steps=3"}, eTask::Run, "--steps=3", "", 10},
                      GoodCase{{"--help"}, eTask::Help, "", "", -1},
                      GoodCase{{"--version"}, eTask::Version, "", "", -1}),
    [](const ::testing::TestParamInfo<GoodCase>& info) { return "Case" + std::to_string(info.index); });

namespace
{

struct BadCase
{
    std::vector<std::string> arguments;
    std::string error;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    for (const auto& a : c.arguments)
        *os << a << ' ';
}

class WrongCommandLine : public ::testing::TestWithParam<BadCase>
{};

} // namespace

TEST_P(WrongCommandLine, IsRefusedWithTheReason)
{
    cCommandLine commandLine;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(GetParam().arguments, commandLine, error));
    // Compared whole, so a change to the wording of a message has to be made here as well.
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, WrongCommandLine,
    ::testing::Values(
        BadCase{{"--bogus"}, "unknown option --bogus"}, BadCase{{"-x", "m.stm"}, "unknown option -x"},
        BadCase{{"--run"}, "a machine file is needed"},
        BadCase{{"--run", "a.stm", "b.stm"}, "only one machine file may be given"},
        BadCase{{"a.stm", "b.stm"}, "only one machine file may be opened"},
        BadCase{{"--run", "m.stm", "--steps", "-1"}, "--steps needs a whole number of zero or more"},
        BadCase{{"--run", "m.stm", "--steps", "ten"}, "--steps needs a whole number of zero or more"},
        BadCase{{"--run", "m.stm", "--steps", "1.5"}, "--steps needs a whole number of zero or more"},
        BadCase{{"--run", "m.stm", "--steps", "+2"}, "--steps needs a whole number of zero or more"},
        BadCase{{"--run", "m.stm", "--steps", ""}, "--steps needs a whole number of zero or more"},
        BadCase{{"--run", "m.stm", "--steps", "99999999999999999999"}, "--steps needs a whole number of zero or more"},
        BadCase{{"--run", "m.stm", "--steps"}, "--steps needs a whole number of zero or more"},
        BadCase{{"--save", "out.stm"}, "a machine file is needed"},
        BadCase{{"--save"}, "--save needs the file to write"},
        BadCase{{"--render"}, "--render needs the file to write"},
        BadCase{{"--render", "g.png"}, "a machine file is needed"},
        BadCase{{"--save", "o.stm", "m.stm", "--steps", "2"}, "--steps belongs to --run, --trace, --dot or --render"},
        BadCase{{"m.stm", "--steps", "2"}, "--steps belongs to --run, --trace, --dot or --render"},
        BadCase{
            {"--run", "m.stm", "--dot"},
            "only one of --run, --dot, --save, --render, --trace, --expect, --help and --version may be given (--dot)"},
        BadCase{{"--help", "m.stm"}, "--help and --version take no other arguments"},
        BadCase{{"--no-scripts=yes", "--run", "m.stm"}, "--no-scripts takes no value"},
        BadCase{{"--version=--run", "m.stm"}, "--version takes no value"},
        BadCase{{"--run", "m.stm", "--steps="}, "--steps needs a whole number of zero or more"},
        BadCase{{"--render", "-", "m.stm"}, "--render - needs --format png or --format svg"},
        BadCase{{"--render", "g", "m.stm", "--format", "gif"}, "--format needs png or svg"},
        BadCase{{"--render", "g.png", "m.stm", "--rankdir", "BT"}, "--rankdir needs LR or TB"},
        BadCase{{"--render", "g.png", "m.stm", "--scale", "0"}, "--scale needs a number greater than zero, at most 16"},
        BadCase{{"--render", "g.png", "m.stm", "--scale=17"}, "--scale needs a number greater than zero, at most 16"},
        BadCase{{"--render", "g.png", "m.stm", "--scale"}, "--scale needs a number greater than zero, at most 16"},
        BadCase{{"--run", "m.stm", "--rankdir", "LR"}, "--format, --rankdir and --scale belong to --render"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return "Case" + std::to_string(info.index); });

TEST(PictureOptions, AreReadForRender)
{
    cCommandLine commandLine;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(
        {"--render", "/dev/stdout", "m.stm", "--format", "png", "--rankdir=LR", "--scale", "2.5"}, commandLine, error))
        << error;
    EXPECT_EQ(commandLine.pictureFormat, "png");
    EXPECT_TRUE(commandLine.leftToRight);
    EXPECT_EQ(commandLine.pictureScale, 2.5);
    ASSERT_TRUE(ParseCommandLine({"--render", "g.svg", "m.stm", "--rankdir", "TB"}, commandLine, error)) << error;
    EXPECT_EQ(commandLine.pictureFormat, "");
    EXPECT_FALSE(commandLine.leftToRight);
    EXPECT_EQ(commandLine.pictureScale, 1);
}

TEST(LayoutCacheOption, IsTakenByTheEditorAndRender)
{
    struct Case
    {
        std::vector<std::string> arguments;
        eTask task;
        bool noLayoutCache;
    };
    for (const Case& c : {Case{{"m.stm"}, eTask::Edit, false}, Case{{"--no-layout-cache", "m.stm"}, eTask::Edit, true},
                          Case{{"--no-layout-cache"}, eTask::Edit, true},
                          Case{{"--render", "g.png", "m.stm", "--no-layout-cache"}, eTask::Render, true}})
    {
        cCommandLine commandLine;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(c.arguments, commandLine, error)) << error;
        EXPECT_EQ(commandLine.task, c.task);
        EXPECT_EQ(commandLine.noLayoutCache, c.noLayoutCache) << c.arguments.front();
    }
}
