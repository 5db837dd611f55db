// Large and odd inputs against the command line: each run ends on its own,
// within the hang limit and a bounded amount of memory, either with success
// or with exit status 2, nothing on standard output and a message on
// standard error that names the file.
#include "childprocess.h"
#include "machinetext.h"
#include "tempfolder.h"

#include <graphviz/cgraph.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{

using reliability::TempFolder;
namespace fs = std::filesystem;

enum class Outcome
{
    Succeeds,
    FailsWithMessage,
    SucceedsOrFailsWithMessage
};

// Every printable character that a machine file word can hold (white space
// separates words).
std::string EveryPrintableCharacter()
{
    std::string name;
    for (char c = '!'; c <= '~'; ++c)
        name += c;
    return name;
}

std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string WithNul(std::string text, const std::string& after)
{
    text.insert(text.find(after) + after.size(), 1, '\0');
    return text;
}

struct OddInput
{
    const char* name;
    // Makes the input in folder and returns the path to hand over.
    fs::path (*make)(const TempFolder& folder);
    std::vector<std::string> arguments; // before the file
    Outcome outcome;
    bool needsScripts = false;
};

void PrintTo(const OddInput& input, std::ostream* out)
{
    *out << input.name;
}

// The worked example, whose scripts the inputs below lean on, runs to the end.
bool CliRunsScripts()
{
    static const bool runs = [] {
        TempFolder folder;
        const auto file = folder.Write("worked.stm", reliability::WorkedExample());
        return reliability::RunChild({reliability::CliPath(), "--run", file.string()}).exitStatus == 0;
    }();
    return runs;
}

const OddInput kOddInputs[] = {
    {"HundredThousandStates",
     [](const TempFolder& f) { return f.Write("ring.stm", reliability::RingMachine(100'000)); },
     {"--run", "--steps", "10"},
     Outcome::Succeeds},
    {"TenMegabyteScript",
     [](const TempFolder& f) { return f.Write("big.stm", reliability::ScriptedMachine("Big", 10u << 20)); },
     {"--run", "--steps", "3"},
     Outcome::Succeeds,
     true},
    {"TenThousandCharacterName",
     [](const TempFolder& f) { return f.Write("long.stm", reliability::ArithmeticMachine(std::string(10'000, 'n'))); },
     {"--run", "--steps", "3"},
     Outcome::Succeeds},
    {"TenThousandCharacterNameAsDot",
     [](const TempFolder& f) { return f.Write("long.stm", reliability::ArithmeticMachine(std::string(10'000, 'n'))); },
     {"--dot"},
     Outcome::Succeeds},
    {"RandomBytes",
     [](const TempFolder& f) { return f.Write("random.stm", RandomBytes(1u << 20, 1)); },
     {"--run"},
     Outcome::FailsWithMessage},
    {"RandomBytesAfterAHeader",
     [](const TempFolder& f) { return f.Write("random.stm", "<states>\r\n" + RandomBytes(1u << 20, 2)); },
     {"--run"},
     Outcome::SucceedsOrFailsWithMessage},
    {"RandomBytesInsideABlock",
     [](const TempFolder& f) {
         return f.Write("random.stm", "<states>\r\nA\r\n</states>\r\n<state>\r\nA\r\n0\r\n" + RandomBytes(1u << 16, 3));
     },
     {"--run"},
     Outcome::SucceedsOrFailsWithMessage},
    {"Directory", [](const TempFolder& f) { return f.Path(); }, {"--run"}, Outcome::FailsWithMessage},
    {"MissingFile", [](const TempFolder& f) { return f.Path() / "missing.stm"; }, {"--run"}, Outcome::FailsWithMessage},
    // Opening succeeds and every read fails, for any user, root included.
    {"FileWhoseReadsFail",
     [](const TempFolder&) { return fs::path("/proc/self/mem"); },
     {"--run"},
     Outcome::FailsWithMessage},
    {"NulInAName",
     [](const TempFolder& f) { return f.Write("nul.stm", WithNul(reliability::WorkedExample(), "Id")); },
     {"--run"},
     Outcome::SucceedsOrFailsWithMessage},
    {"NulInANumber",
     [](const TempFolder& f) { return f.Write("nul.stm", WithNul(reliability::WorkedExample(), "1.")); },
     {"--run"},
     Outcome::FailsWithMessage},
    {"NulInAScript",
     [](const TempFolder& f) { return f.Write("nul.stm", WithNul(reliability::WorkedExample(), "def ")); },
     {"--run"},
     Outcome::FailsWithMessage,
     true},
    {"OnlyNuls",
     [](const TempFolder& f) { return f.Write("nul.stm", std::string(4096, '\0')); },
     {"--run"},
     Outcome::FailsWithMessage},
};

class OddInputs : public testing::TestWithParam<OddInput>
{};

TEST_P(OddInputs, EndWithSuccessOrAMessage)
{
    const auto& input = GetParam();
    if (input.needsScripts)
    {
        ASSERT_TRUE(CliRunsScripts()) << "the command line does not run the worked example's scripts";
    }
    TempFolder folder;
    const fs::path file = input.make(folder);
    std::vector<std::string> command{reliability::CliPath()};
    command.insert(command.end(), input.arguments.begin(), input.arguments.end());
    command.push_back(file.string());

    const auto result = reliability::RunChild(command);
    RecordProperty("seconds", std::to_string(result.seconds));
    RecordProperty("peak_kb", std::to_string(result.peakKb));
    ASSERT_FALSE(result.timedOut) << "the command line did not end";
    ASSERT_EQ(result.signal, 0) << "ended by signal " << result.signal << "\n" << result.err.substr(0, 2000);
    // A bound that only a runaway would reach.
    EXPECT_LT(result.peakKb, 3l << 20) << "peak memory";

    if (input.outcome == Outcome::Succeeds)
        EXPECT_EQ(result.exitStatus, 0) << result.err.substr(0, 2000);
    else if (input.outcome == Outcome::FailsWithMessage)
        EXPECT_EQ(result.exitStatus, 2) << result.err.substr(0, 2000);
    else
        EXPECT_TRUE(result.exitStatus == 0 || result.exitStatus == 2) << result.exitStatus;
    if (result.exitStatus == 2)
    {
        EXPECT_TRUE(result.out.empty()) << "nothing on standard output after a failed load";
        EXPECT_NE(result.err.find(file.filename().string()), std::string::npos)
            << "the message names the file: " << result.err.substr(0, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, OddInputs, testing::ValuesIn(kOddInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Root reads any file whatever its permissions, so as root the command line
// runs as an unprivileged user, in a folder that user can enter.
TEST(OddInputs, UnreadableFileFailsWithAMessage)
{
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const auto file = folder.Write("locked.stm", reliability::WorkedExample());
    fs::permissions(file, fs::perms::none);
    std::vector<std::string> command;
    if (geteuid() == 0)
        command = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    command.insert(command.end(), {reliability::CliPath(), "--run", file.string()});

    const auto result = reliability::RunChild(command);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 2) << result.err;
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find("locked.stm"), std::string::npos) << result.err;
}

// Names made of every printable character, with bytes above 127 or spelled
// like DOT keywords reach Graphviz as distinct nodes joined by their edges.
// Graphviz keeps a quoted name's backslashes as written, so a name holding a
// backslash arrives with it doubled.
TEST(OddInputs, DotNamesOfEveryPrintableCharacterReachTheLayoutIntact)
{
    const std::vector<std::string> names{EveryPrintableCharacter(), "Zustand-\xC3\xA4", "node", "1st", "a\\"};
    std::string text = "<states>\r\n";
    for (const auto& name : names)
        text += name + "\r\n";
    text += "</states>\r\n";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += "<state>\r\n" + names[i] + "\r\n0\r\n<trans>\r\n>\r\n" + names[(i + 1) % names.size()] +
                "\r\n5\r\n</state>\r\n";
    TempFolder folder;
    const auto file = folder.Write("names.stm", text);

    const auto result = reliability::RunChild({reliability::CliPath(), "--dot", file.string()});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    Agraph_t* graph = agmemread(result.out.c_str());
    ASSERT_NE(graph, nullptr) << "Graphviz refuses the DOT text:\n" << result.out;
    EXPECT_EQ(agnnodes(graph), static_cast<int>(names.size()));
    EXPECT_EQ(agnedges(graph), static_cast<int>(names.size()));
    for (const auto& name : names)
    {
        std::string spelled;
        for (const char c : name)
            spelled += c == '\\' ? std::string("\\\\") : std::string(1, c);
        EXPECT_NE(agnode(graph, const_cast<char*>(spelled.c_str()), 0), nullptr) << "no node named " << spelled;
    }
    agclose(graph);
}

} // namespace
