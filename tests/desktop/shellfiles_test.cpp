#include "tests/cli/runprogram.h"

#include "app/cli/commandline.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace
{

// The tools below come with scripts/install-deps; a missing one fails the
// test with its name rather than passing unseen.
void ExpectTool(const std::string& path)
{
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: run scripts/install-deps";
}

std::set<std::string> LongOptionsOf(const std::string& text)
{
    std::set<std::string> options;
    const std::regex option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        options.insert(it->str());
    return options;
}

TEST(ShellFiles, TheDesktopEntryValidatesWithoutAHint)
{
    ExpectTool("/usr/bin/desktop-file-validate");
    cScratchFolder scratch;
    const ProgramResult result =
        RunProgram({"/usr/bin/desktop-file-validate", SourceFile("app/resources/mallowick.desktop").string()}, scratch);
    EXPECT_EQ(result.status, 0);
    // Hints, such as one about a second main category, count too.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const std::string entry = ReadFile(SourceFile("app/resources/mallowick.desktop"));
    EXPECT_NE(entry.find("\nCategories=Development;Qt;\n"), std::string::npos) << entry;
}

TEST(ShellFiles, TheMetainfoValidates)
{
    ExpectTool("/usr/bin/appstreamcli");
    cScratchFolder scratch;
    const ProgramResult result =
        RunProgram({"/usr/bin/appstreamcli", "validate", "--no-net", "--pedantic",
                    SourceFile("app/resources/io.github.brightfen.mallowick.metainfo.xml").string()},
                   scratch);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("Validation was successful"), std::string::npos) << result.out;
}

TEST(ShellFiles, TheManualPageFormatsCleanlyAndNamesEveryOptionOfTheHelp)
{
    ExpectTool("/usr/bin/man");
    cScratchFolder scratch;
    const ProgramResult result =
        RunProgram({"/usr/bin/man", "--warnings", "-l", SourceFile("man/mallowick.1").string()}, scratch,
                   {"MANWIDTH=80", "MANPAGER=cat", "PAGER=cat", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "") << "groff's warnings";
    EXPECT_NE(result.out.find("mallowick - edit and step through small finite state machines"), std::string::npos)
        << result.out;
    const std::set<std::string> documented = LongOptionsOf(result.out);
    for (const std::string& option : LongOptionsOf(Usage()))
        EXPECT_EQ(documented.count(option), 1u) << option << " is in the help but not in the manual";
}

// What bash completes the words to, the last one being completed.
std::string Complete(const std::vector<std::string>& words, const cScratchFolder& scratch)
{
    std::string line;
    for (const std::string& word : words)
        line += " '" + word + "'";
    const std::string script = "source '" + SourceFile("app/resources/completions/mallowick.bash").string() +
                               "'; cd '" + scratch.Path().string() + "'; COMP_WORDS=(" + line +
                               "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _mallowick; printf '%s\\n' "
                               "\"${COMPREPLY[@]}\" | sort | tr '\\n' ' '";
    const ProgramResult result = RunProgram({"/bin/bash", "--norc", "-c", script}, scratch);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result.out;
}

TEST(ShellFiles, BashCompletesOptionsTheirValuesAndMachineFiles)
{
    cScratchFolder scratch;
    WriteFile(scratch / "machine.stm", "<states> </states>\n");
    WriteFile(scratch / "notes.txt", "");
    std::filesystem::create_directory(scratch / "more");
    EXPECT_EQ(Complete({"mallowick", "--ra"}, scratch), "--rankdir ");
    EXPECT_EQ(Complete({"mallowick", "--render", "-", "--format", ""}, scratch), "png svg ");
    EXPECT_EQ(Complete({"mallowick", "--rankdir", ""}, scratch), "LR TB ");
    EXPECT_EQ(Complete({"mallowick", "--run", ""}, scratch), "machine.stm more ");
    // Every option of the help is offered.
    std::string all = Complete({"mallowick", "--"}, scratch);
    for (const std::string& option : LongOptionsOf(Usage()))
        EXPECT_NE(all.find(option + " "), std::string::npos) << option;
}

TEST(ShellFiles, TheMimeTypeIsAMallowickStateMachineFoundByItsFirstLine)
{
    ExpectTool("/usr/bin/update-mime-database");
    cScratchFolder scratch;
    std::filesystem::create_directories(scratch / "mime/packages");
    std::filesystem::copy_file(SourceFile("app/resources/mallowick-mime.xml"), scratch / "mime/packages/mallowick.xml");
    const ProgramResult result = RunProgram({"/usr/bin/update-mime-database", (scratch / "mime").string()}, scratch);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string magic = ReadFile(scratch / "mime/magic");
    EXPECT_NE(magic.find("[50:application/x-mallowick-document]\n>0="), std::string::npos) << magic;
    EXPECT_NE(magic.find("<states>"), std::string::npos);
    const std::string type = ReadFile(scratch / "mime/application/x-mallowick-document.xml");
    EXPECT_NE(type.find("<comment>Mallowick state machine</comment>"), std::string::npos) << type;
}

} // namespace
