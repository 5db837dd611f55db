// The editor's window with kept layouts, through the real program started as
// a user starts it (offscreen): it ends once its drawing is painted.
#include "tests/cli/runprogram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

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

class WindowCache : public testing::Test
{
protected:
    void SetUp() override
    {
        WriteFile(scratch / "ring.stm", Ring(12));
        fs::create_directories(scratch / "runtime");
        chmod((scratch / "runtime").c_str(), 0700);
    }

    // Opens the ring in the window; true when it painted its drawing.
    bool OpenRing(std::vector<std::string> more = {}) const
    {
        std::vector<std::string> arguments = std::move(more);
        arguments.push_back((scratch / "ring.stm").string());
        const ProgramResult result = RunMallowick(
            arguments, scratch,
            {"QT_QPA_PLATFORM=offscreen", "MALLOWICK_QUIT_AFTER_DRAWING_PAINT=1", "XDG_CACHE_HOME=" + Under("cache"),
             "XDG_CONFIG_HOME=" + Under("config"), "XDG_DATA_HOME=" + Under("data"), "HOME=" + Under("home"),
             "XDG_RUNTIME_DIR=" + Under("runtime")});
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out.find("drawing_paint_ns ") != std::string::npos;
    }
    std::string Under(const std::string& name) const { return (scratch / name).string(); }
    std::vector<fs::path> Entries() const
    {
        std::vector<fs::path> entries;
        const fs::path layouts = scratch / "cache" / "mallowick" / "layouts";
        if (fs::exists(layouts))
            for (const fs::directory_entry& entry : fs::directory_iterator(layouts))
                if (entry.path().extension() == ".layout")
                    entries.push_back(entry.path());
        return entries;
    }
    // The file an entry is: a new store renames a new one into place.
    static ino_t FileOf(const fs::path& entry)
    {
        struct stat status
        {};
        return stat(entry.c_str(), &status) == 0 ? status.st_ino : 0;
    }

    cScratchFolder scratch;
};

} // namespace

TEST_F(WindowCache, TheWindowKeepsItsLayoutUnlessToldNotTo)
{
    ASSERT_TRUE(OpenRing({"--no-layout-cache"}));
    EXPECT_TRUE(Entries().empty()) << "--no-layout-cache keeps nothing";
    ASSERT_TRUE(OpenRing());
    ASSERT_EQ(Entries().size(), 1u);
    const ino_t kept = FileOf(Entries().front());
    ASSERT_TRUE(OpenRing());
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(FileOf(Entries().front()), kept) << "the second opening draws the kept layout, storing none";
    // Told not to, the window neither stores nor replaces.
    ASSERT_TRUE(OpenRing({"--no-layout-cache"}));
    EXPECT_EQ(FileOf(Entries().front()), kept);
}
