// --render with kept layouts, through the real program and Graphviz.
#include "tests/cli/runprogram.h"

#include "app/layoutcache/layoutcache.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Long enough a ring that its layout is worth keeping, small enough to test.
std::string Ring(int count)
{
    std::string text = "<states>";
    for (int i = 0; i < count; ++i)
        text += " S" + std::to_string(i);
    text += " </states>\n";
    for (int i = 0; i < count; ++i)
        text += "<state> S" + std::to_string(i) + " 0 <enter_action> Add 1 <trans> >= S" +
                std::to_string((i + 1) % count) + " 0 </state>\n";
    return text;
}

class RenderCache : public testing::Test
{
protected:
    void SetUp() override { WriteFile(scratch / "ring.stm", Ring(12)); }

    ProgramResult Render(const std::string& picture, std::vector<std::string> more = {}) const
    {
        std::vector<std::string> arguments{"--render", (scratch / picture).string(), (scratch / "ring.stm").string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunMallowick(arguments, scratch, {cacheHome});
    }
    std::vector<fs::path> Entries() const
    {
        std::vector<fs::path> entries;
        if (fs::exists(Layouts()))
            for (const fs::directory_entry& entry : fs::directory_iterator(Layouts()))
                entries.push_back(entry.path());
        return entries;
    }
    fs::path Layouts() const { return scratch / "cache" / "mallowick" / "layouts"; }
    QImage Picture(const std::string& name) const { return QImage(QString::fromStdString((scratch / name).string())); }

    cScratchFolder scratch;
    std::string cacheHome = "XDG_CACHE_HOME=" + (scratch / "cache").string();
};

} // namespace

TEST_F(RenderCache, AKeptLayoutPaintsTheSamePixelsAsAFreshOne)
{
    const ProgramResult fresh = Render("fresh.png", {"--no-layout-cache"});
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_TRUE(Entries().empty()) << "--no-layout-cache keeps nothing";

    const ProgramResult first = Render("first.png");
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<fs::path> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);

    // The second run reads the kept entry (it is used again, so its time
    // moves on) and paints from it.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(entries.front(), old);
    const ProgramResult second = Render("second.png");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, first.err);
    EXPECT_GT(fs::last_write_time(entries.front()), old);
    EXPECT_EQ(Entries().size(), 1u);

    const QImage expected = Picture("fresh.png");
    ASSERT_FALSE(expected.isNull());
    EXPECT_GT(expected.width(), 50);
    EXPECT_TRUE(Picture("first.png") == expected);
    EXPECT_TRUE(Picture("second.png") == expected);
}

TEST_F(RenderCache, ADamagedEntryIsLaidOutAgainAndReplaced)
{
    ASSERT_EQ(Render("first.png").status, 0);
    ASSERT_EQ(Entries().size(), 1u);
    const fs::path entry = Entries().front();
    std::string text = ReadFile(entry);
    // A laid-out text whose positions changed: drawn as it stands it would
    // move the states.
    for (char& c : text)
        if (c == '7')
            c = '1';
    WriteFile(entry, text);

    const ProgramResult again = Render("again.png");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(Picture("again.png") == Picture("first.png"));
    EXPECT_NE(ReadFile(entry), text);
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(RenderCache, AnotherMachineStructureIsANewEntry)
{
    ASSERT_EQ(Render("twelve.png").status, 0);
    WriteFile(scratch / "ring.stm", Ring(13));
    ASSERT_EQ(Render("thirteen.png").status, 0);
    EXPECT_EQ(Entries().size(), 2u);
    EXPECT_FALSE(Picture("thirteen.png") == Picture("twelve.png"));
}
