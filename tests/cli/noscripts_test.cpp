#include "runprogram.h"

#include "app/cli/commandline.h"
#include "app/cli/scriptsession.h"
#include "model/machinefile.h"
#include "model/scriptcount.h"
#include "model/statemachine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// A scripted entry's words after its tag and type: name, length, text.
std::string Script(const std::string& name, const std::string& text)
{
    // The announced length is the size of the text plus one, so a 20-byte text is written as 21.
    // The damaged files below spoil just this number in several ways.
    return name + "\n" + std::to_string(text.size() + 1) + "\n" + text;
}

// The marker file lies in the scratch folder, which is new for each test, so a test starts with no
// script recorded as run.
class NoScripts : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& text) const
    {
        WriteFile(scratch / name, text);
        return (scratch / name).string();
    }

    // A script whose top level appends a line to the marker file.
    std::string Marking(const std::string& className, const std::string& base = "PythonScriptedAction",
                        const std::string& method = "execute") const
    {
        // The open call stands before the import and the class, so loading the script is enough to
        // leave a mark; no step is needed. Append mode gives one line for each run, and the raw
        // string keeps Python from reading escapes in the path. Returning False makes a scripted
        // transition decline.
        return Script(className, "open(r'" + Marker() + "', 'a').write('ran\\n')\nfrom ZEPHRAN import *\nclass " +
                                     className + "(" + base + "):\n    def " + method +
                                     "(self):\n        return False\n");
    }

    std::string Marker() const { return (scratch / "marker.txt").string(); }
    // How many script texts have run.
    std::size_t Runs() const
    {
        // A marker that was never written reads as empty text, which gives 0 here.
        const std::string marks = ReadFile(Marker());
        return static_cast<std::size_t>(std::count(marks.begin(), marks.end(), '\n'));
    }

    cScratchFolder scratch;
};

} // namespace

TEST_F(NoScripts, TheCountFindsEveryKindOfScriptedEntryAndNamesTheFirst)
{
    // The last three fields describe the first script in the file and are not compared when
    // scripts is 0.
    struct Case
    {
        std::string block;
        std::size_t scripts;
        cScriptedEntry::eKind kind;
        std::string name;
        std::string state;
    };
    using eKind = cScriptedEntry::eKind;
    const std::vector<Case> cases{
        {"<state> A 0 <enter_action> Add 1 </state>\n<state> B 0 </state>\n", 0, eKind::EnterAction, "", ""},
        {"<state> A 0 <enter_action> Python " + Marking("E") + "</state>\n<state> B 0 </state>\n", 1,
         eKind::EnterAction, "E", "A"},
        {"<state> A 0 </state>\n<state> B 0 <iterate_action> Add 2 <iterate_action> Python " + Marking("I") +
             "<exit_action> Python " + Marking("X") + "</state>\n",
         2, eKind::IterateAction, "I", "B"},
        {"<state> A 0 <trans> > B 1 <exit_action> Python " + Marking("X") + "<trans> Python B " +
             Marking("T", "PythonScriptedTransition", "should_transition") + "</state>\n<state> B 0 </state>\n",
         2, eKind::ExitAction, "X", "A"},
        {"<state> A 0 <trans> Python B " + Marking("T", "PythonScriptedTransition", "should_transition") +
             "<enter_action> Python " + Marking("E") + "</state>\n<state> B 0 </state>\n",
         2, eKind::Transition, "T", "A"},
    };
    for (const Case& c : cases)
    {
        // CountScripts takes a stream, so the cases need no file on disk.
        std::istringstream in("<states> A B </states>\n" + c.block);
        const cScriptCount count = CountScripts(in);
        EXPECT_EQ(count.scripts, c.scripts) << c.block;
        EXPECT_FALSE(count.error.IsSet()) << c.block << count.error.reason;
        if (c.scripts == 0)
            continue;
        EXPECT_EQ(count.first.kind, c.kind) << c.block;
        EXPECT_EQ(count.first.scriptName, c.name) << c.block;
        EXPECT_EQ(count.first.stateName, c.state) << c.block;
    }
    // One check after the loop is enough, since any script run in any of the cases would have left
    // the marker behind.
    EXPECT_FALSE(std::filesystem::exists(Marker()));
}

// The count is the reader itself with nothing run: on a damaged file it stops
// at the same word for the same reason, and has counted exactly the scripts
// that the real read ran before stopping. The real read here runs them in
// the real interpreter.
TEST_F(NoScripts, OnADamagedFileTheCountStopsWhereTheRealReadStopsAndForTheSameReason)
{
    const std::string scripted = "<enter_action> Python " + Marking("Early");
    // The damage falls before, between or after scripts, so the expected count differs. With the
    // unknown action Square between two scripts it is 1, as the second is never reached; with the
    // initial value "zero" it is 0, as reading stops before the script. Other files spoil the
    // length: not a number, zero, or more than the text that is left.
    const std::vector<std::string> damaged{
        "<state> A 0 </state>\n",
        "<states> A B\n" + scripted,
        "<states> A </states>\n<state> A 0\n" + scripted + "<enter_action> Square 3\n" + scripted + "</state>\n",
        "<states> A </states>\n<state> A 0\n" + scripted + "<trans> > Nowhere 1\n</state>\n",
        "<states> A </states>\n<state> A 0\n" + scripted + "<trans> => A 1\n</state>\n",
        "<states> A </states>\n<state> A 0\n" + scripted + "<enter_action> Python Late ten\nx = 1\n</state>\n",
        "<states> A </states>\n<state> A 0\n" + scripted + "<enter_action> Python Late 0\n</state>\n",
        "<states> A </states>\n<state> A 0\n" + scripted + "<enter_action> Python Late 999\nshort\n</state>\n",
        "<states> A </states>\n<state> A 0\n" + scripted + "<bogus>\n</state>\n",
        "<states> A </states>\n<state> A 0\n" + scripted,
        "<states> A </states>\n<state> A zero\n" + scripted + "</state>\n",
        "<states> A B </states>\n<state> A 0\n" + scripted + "</state>\n",
        "<states> A B </states>\n<state> A 0\n" + scripted + "</state>\n<stat> B 0 </state>\n",
    };
    cScriptSession session;
    for (std::size_t i = 0; i < damaged.size(); ++i)
    {
        SCOPED_TRACE(damaged[i]);
        // Marks from the file before would otherwise be added to this one's. On the first round
        // there is nothing to remove, which is not an error.
        std::filesystem::remove(Marker());
        const std::string file = Write("damaged.stm", damaged[i]);

        std::ifstream in(file, std::ios::binary);
        const cScriptCount count = CountScripts(in);
        // This must come before the real load, which runs the scripts and creates the marker.
        EXPECT_FALSE(std::filesystem::exists(Marker()));

        cStateMachine machine;
        std::string problem;
        std::string errorText;
        // Starting from true means that a callback which was never called is caught by the check
        // that loading failed.
        bool loaded = true;
        // Two results are kept apart: Run must succeed even though the load inside it fails, and
        // the reason for the failed load is then read from the machine.
        ASSERT_TRUE(session.Run([&] { loaded = LoadMachineFromFile(machine, file, problem); }, errorText)) << errorText;
        ASSERT_FALSE(loaded);
        const cLoadError& real = machine.GetLoadError();
        ASSERT_TRUE(real.IsSet());
        EXPECT_EQ(count.error.reason, real.reason);
        EXPECT_EQ(count.error.line, real.line);
        EXPECT_EQ(count.error.word, real.word);
        // The marker now holds one line for each script the real load ran, so the count is
        // compared with what happened and not with a number written in the test.
        EXPECT_EQ(count.scripts, Runs());
    }
}

TEST_F(NoScripts, IsAnOptionOfEveryTaskThatReadsAFile)
{
    // The option stands before the task, after the file and with no task at all, so its place
    // among the arguments must not matter.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--no-scripts", "m.stm"},
             {"--no-scripts", "--run", "m.stm"},
             {"--dot", "m.stm", "--no-scripts"},
             {"--no-scripts", "--save", "o.stm", "m.stm"},
             {"--no-scripts", "--render", "g.svg", "m.stm"},
         })
    {
        // A fresh object for each round, so that a true left by the last one cannot hide an option
        // that was missed.
        cCommandLine commandLine;
        std::string error;
        EXPECT_TRUE(ParseCommandLine(arguments, commandLine, error)) << error;
        EXPECT_TRUE(commandLine.noScripts) << arguments.front();
    }
    cCommandLine commandLine;
    std::string error;
    EXPECT_TRUE(ParseCommandLine({"--run", "m.stm"}, commandLine, error));
    EXPECT_FALSE(commandLine.noScripts);
    // The refusal comes from --help, which must stand alone, and not from the option itself.
    EXPECT_FALSE(ParseCommandLine({"--help", "--no-scripts"}, commandLine, error));
    EXPECT_EQ(error, "--help and --version take no other arguments");
}

TEST_F(NoScripts, AFileWithoutScriptsGivesWhatItGivesWithoutTheOption)
{
    const std::string file = Write("plain.stm", "<states> A B </states>\n<state> A 0 <enter_action> Add 1 <trans> > B "
                                                "0 </state>\n<state> B 0 </state>\n");
    for (const std::string task : {"--dot", "--run"})
    {
        const ProgramResult with = RunMallowick({"--no-scripts", task, file, "--steps", "2"}, scratch);
        const ProgramResult without = RunMallowick({task, file, "--steps", "2"}, scratch);
        EXPECT_EQ(with.status, 0) << with.err;
        EXPECT_EQ(with.out, without.out);
        // Without this, two runs that both printed nothing would pass as equal.
        EXPECT_FALSE(with.out.empty());
        EXPECT_EQ(with.err, "");
    }
}

TEST_F(NoScripts, AFileWithScriptsIsNotReadAndTheFirstScriptIsNamed)
{
    // State A has only a built-in action, so the message has to pass over it and name "Decay" in
    // state B, which comes before the transition "Back".
    const std::string file =
        Write("scripted.stm", "<states> A B </states>\n<state> A 0 <enter_action> Add 1 </state>\n<state> B 0 "
                              "<iterate_action> Python " +
                                  Marking("Decay") + "<trans> Python A " +
                                  Marking("Back", "PythonScriptedTransition", "should_transition") + "</state>\n");
    const std::string message = "mallowick: " + file +
                                ": not opened: it holds 2 Python scripts, the first in the Iterate action \"Decay\" "
                                "of state \"B\", and --no-scripts runs none\n";
    const std::string picture = (scratch / "g.svg").string();
    const std::string saved = (scratch / "saved.stm").string();
    // The last entry names no task and would open the editor. As the refusal must come first, this
    // test needs no display.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--no-scripts", "--dot", file},
             {"--no-scripts", "--run", file},
             {"--no-scripts", "--save", saved, file},
             {"--no-scripts", "--render", picture, file},
             // The editor too, before any window opens.
             {"--no-scripts", file},
         })
    {
        const ProgramResult result = RunMallowick(arguments, scratch);
        EXPECT_EQ(result.status, 2) << arguments[1];
        EXPECT_EQ(result.out, "") << arguments[1];
        EXPECT_EQ(result.err, message) << arguments[1];
    }
    EXPECT_FALSE(std::filesystem::exists(Marker()));
    // A refused file must not leave an empty or partial result either, so neither output path may
    // exist.
    EXPECT_FALSE(std::filesystem::exists(saved));
    EXPECT_FALSE(std::filesystem::exists(picture));

    // Without the option the scripts run, as `python FILE` runs its file.
    const ProgramResult ran = RunMallowick({"--dot", file}, scratch);
    EXPECT_EQ(ran.status, 0) << ran.err;
    // One mark for each of the two scripts. This also proves that the marker works, so its absence
    // above means that nothing ran.
    EXPECT_EQ(Runs(), 2u);
}

TEST_F(NoScripts, ADamagedFileIsReportedAsWithoutTheOption)
{
    const std::string early = Write("early.stm", "<states> A </states>\n<state> A 0\n<enter_action> Square 3\n"
                                                 "<enter_action> Python " +
                                                     Marking("Late") + "</state>\n");
    const ProgramResult with = RunMallowick({"--no-scripts", "--run", early}, scratch);
    const ProgramResult without = RunMallowick({"--run", early}, scratch);
    EXPECT_EQ(with.status, 2);
    EXPECT_EQ(with.err, without.err);
    EXPECT_EQ(with.err, "mallowick: " + early + ": line 3: unknown action type: \"Square\"\n");

    // A script before the damage would run: the option refuses the file.
    const std::string late = Write("late.stm", "<states> A </states>\n<state> A 0\n<enter_action> Python " +
                                                   Marking("Early") + "<enter_action> Square 3\n</state>\n");
    const ProgramResult refused = RunMallowick({"--no-scripts", "--run", late}, scratch);
    EXPECT_EQ(refused.status, 2);
    // The refusal wins over the damage further on, which is not mentioned. With a count of 1 the
    // wording turns to the singular.
    EXPECT_EQ(refused.err, "mallowick: " + late +
                               ": not opened: it holds 1 Python script, the first in the On Enter action \"Early\" "
                               "of state \"A\", and --no-scripts runs none\n");
    EXPECT_FALSE(std::filesystem::exists(Marker()));
}

TEST_F(NoScripts, HelpSaysThatEveryModeRunsTheFilesScripts)
{
    const ProgramResult result = RunMallowick({"--help"}, scratch);
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Every mode runs the Python scripts a machine file holds, with your permissions"),
              std::string::npos)
        << result.out;
    // The spaces around the name match its entry in the list of options, not a mention of it
    // inside a sentence.
    EXPECT_NE(result.out.find("  --no-scripts "), std::string::npos) << result.out;
}

// A pipe gives its bytes once: the first reader gets a machine without
// scripts, any later reader one whose top level runs code. The file is read
// once, so what was checked is what runs.
TEST_F(NoScripts, APipeIsReadOnceSoTheCheckedBytesAreTheLoadedOnes)
{
    const std::string fifo = (scratch / "fifo.stm").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string clean = "<states> A </states> <state> A 1 </state>\n";
    const std::string scripted =
        "<states> A </states> <state> A 1 <enter_action> Python " + Marking("Run") + "</state>\n";
    std::atomic<bool> done{false};
    std::thread writers([&] {
        const int first = open(fifo.c_str(), O_WRONLY);
        if (first < 0)
            return;
        EXPECT_EQ(write(first, clean.data(), clean.size()), static_cast<ssize_t>(clean.size()));
        close(first);
        // Once the first reader has gone, every new reader gets the scripts.
        bool firstReaderGone = false;
        while (!done)
        {
            const int next = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (next < 0)
                firstReaderGone = true;
            else
            {
                if (firstReaderGone)
                {
                    EXPECT_EQ(write(next, scripted.data(), scripted.size()), static_cast<ssize_t>(scripted.size()));
                }
                close(next);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const ProgramResult result = RunMallowick({"--no-scripts", "--run", fifo, "--steps", "1"}, scratch);
    done = true;
    writers.join();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "0\tA\tA=1\n1\tA\tA=1\n");
    EXPECT_FALSE(std::filesystem::exists(Marker()));
}
