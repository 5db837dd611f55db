#include "app/commands.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

TEST(CommandTable, EveryCommandHasItsOwnNumber)
{
    std::set<int> numbers;
    for (const cmd::Command& command : cmd::CommandTable())
        EXPECT_TRUE(numbers.insert(command.id).second) << command.id;
    EXPECT_EQ(numbers.size(), 56u);
}

TEST(CommandTable, PromptsAndMenuTextsSplitIntoTheirParts)
{
    const cmd::Command& open = cmd::FindCommand(cmd::ID_FILE_OPEN);
    EXPECT_EQ(cmd::MenuLabel(open), "&Open...");
    EXPECT_EQ(cmd::Accelerator(open), "Ctrl+O");
    EXPECT_EQ(cmd::StatusPrompt(open), "Open an existing document");
    EXPECT_EQ(cmd::Tooltip(open), "Open");

    const cmd::Command& recent = cmd::FindCommand(cmd::ID_FILE_MRU_FILE1);
    EXPECT_EQ(cmd::StatusPrompt(recent), "Open this document");
    EXPECT_EQ(cmd::Tooltip(recent), "");
    EXPECT_EQ(cmd::Accelerator(recent), "");
}

TEST(CommandTable, AnUnknownNumberIsAnError)
{
    EXPECT_THROW(cmd::FindCommand(1), std::out_of_range);
}
