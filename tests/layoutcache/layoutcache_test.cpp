#include "tests/cli/runprogram.h"

#include "app/layoutcache/layoutcache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

const cLayoutCache::cKey kKey{"digraph { a -> b }", "measure 1", "2.43.0"};
const std::string kLaidOut = "digraph { a [pos=\"1,2\"]; b [pos=\"3,4\"]; }\n";

std::uintmax_t FolderSize(const fs::path& folder)
{
    std::uintmax_t total = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        total += entry.file_size();
    return total;
}

} // namespace

TEST(LayoutCache, GivesBackWhatWasKeptForExactlyTheSameKey)
{
    const cScratchFolder scratch;
    const cLayoutCache cache(scratch / "layouts");
    EXPECT_EQ(cache.Find(kKey), std::nullopt);
    ASSERT_TRUE(cache.Store(kKey, kLaidOut));
    EXPECT_EQ(cache.Find(kKey), kLaidOut);

    // Anything the layout depended on, changed: a miss.
    const struct
    {
        const char* what;
        cLayoutCache::cKey key;
    } misses[] = {
        {"another Graphviz", {kKey.layoutInput, kKey.measureVersion, "2.44.1"}},
        {"another text measure", {kKey.layoutInput, "measure 2", kKey.graphvizVersion}},
        {"another input", {"digraph { a -> c }", kKey.measureVersion, kKey.graphvizVersion}},
        {"the input with a blank more", {"digraph { a -> b } ", kKey.measureVersion, kKey.graphvizVersion}},
    };
    for (const auto& miss : misses)
        EXPECT_EQ(cache.Find(miss.key), std::nullopt) << miss.what;
}

// Even a file at the entry's own name whose key material differs (a hash
// that collided, or an entry of another program) is not a hit.
TEST(LayoutCache, AnEntryHoldingAnotherKeyIsNoHit)
{
    const cScratchFolder scratch;
    const cLayoutCache cache(scratch / "layouts");
    const cLayoutCache::cKey other{"digraph { x }", "measure 1", "2.43.0"};
    ASSERT_TRUE(cache.Store(other, kLaidOut));
    fs::rename(cache.EntryPath(other), cache.EntryPath(kKey));
    EXPECT_EQ(cache.Find(kKey), std::nullopt);
}

TEST(LayoutCache, ADamagedEntryIsIgnoredAndReplaced)
{
    const struct
    {
        const char* damage;
        void (*apply)(std::string& entry);
    } damages[] = {
        {"cut short", [](std::string& entry) { entry.resize(entry.size() / 2); }},
        {"a byte changed", [](std::string& entry) { entry[entry.find("pos=") + 5] ^= 1; }},
        {"empty", [](std::string& entry) { entry.clear(); }},
        {"another program's file", [](std::string& entry) { entry = "PNG\x89 not an entry at all\n"; }},
        {"a length changed", [](std::string& entry) { entry.replace(entry.find("measure") - 2, 1, "99"); }},
        {"the checksum lost", [](std::string& entry) { entry.resize(entry.rfind('\n', entry.size() - 2) + 1); }},
    };
    for (const auto& damage : damages)
    {
        const cScratchFolder scratch;
        const cLayoutCache cache(scratch / "layouts");
        ASSERT_TRUE(cache.Store(kKey, kLaidOut));
        std::string entry = ReadFile(cache.EntryPath(kKey));
        damage.apply(entry);
        WriteFile(cache.EntryPath(kKey), entry);
        EXPECT_EQ(cache.Find(kKey), std::nullopt) << damage.damage;
        ASSERT_TRUE(cache.Store(kKey, kLaidOut)) << damage.damage;
        EXPECT_EQ(cache.Find(kKey), kLaidOut) << damage.damage;
    }
}

TEST(LayoutCache, StaysWithinItsBoundLeastRecentlyUsedOutFirst)
{
    const cScratchFolder scratch;
    const std::string laidOut(1000, 'x');
    // Room for about five entries.
    const cLayoutCache cache(scratch / "layouts", 5500);
    const auto key = [](const std::string& input) { return cLayoutCache::cKey{input, "measure 1", "2.43.0"}; };
    std::vector<std::string> inputs;
    for (int i = 0; i < 20; ++i)
        inputs.push_back("digraph { n" + std::to_string(i) + " }");

    ASSERT_TRUE(cache.Store(key(inputs[0]), laidOut));
    for (int i = 1; i < 20; ++i)
    {
        // The first entry is used again before every store: it stays.
        ASSERT_EQ(cache.Find(key(inputs[0])), laidOut) << i;
        ASSERT_TRUE(cache.Store(key(inputs[static_cast<std::size_t>(i)]), laidOut));
        EXPECT_LE(FolderSize(cache.Folder()), 5500u) << i;
    }
    EXPECT_EQ(cache.Find(key(inputs[19])), laidOut);
    EXPECT_EQ(cache.Find(key(inputs[18])), laidOut);
    EXPECT_EQ(cache.Find(key(inputs[1])), std::nullopt);
    EXPECT_EQ(cache.Find(key(inputs[10])), std::nullopt);

    // An entry larger than the whole bound is not kept at all.
    EXPECT_FALSE(cache.Store(key("digraph { huge }"), std::string(6000, 'y')));
    EXPECT_LE(FolderSize(cache.Folder()), 5500u);
}

// Two programs laying out the same machine at once both store its entry;
// whoever renames last wins, and a reader meanwhile sees a whole entry or
// none, never a part.
TEST(LayoutCache, TwoProgramsWritingOneEntryAtOnceLeaveAValidOne)
{
    const cScratchFolder scratch;
    const fs::path folder = scratch / "layouts";
    const std::string first(200000, 'a');
    const std::string second(300000, 'b');
    std::vector<pid_t> writers;
    for (const std::string* text : {&first, &second})
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            const cLayoutCache cache(folder);
            bool stored = true;
            for (int i = 0; i < 100; ++i)
                stored = cache.Store(kKey, *text) && stored;
            _exit(stored ? 0 : 1);
        }
        writers.push_back(child);
    }
    const cLayoutCache reader(folder);
    int partial = 0;
    for (int i = 0; i < 200; ++i)
    {
        const std::optional<std::string> seen = reader.Find(kKey);
        if (seen && *seen != first && *seen != second)
            ++partial;
    }
    for (const pid_t writer : writers)
    {
        int status = -1;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(partial, 0);
    const std::optional<std::string> kept = reader.Find(kKey);
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(*kept == first || *kept == second);
    // Only the entry is left: no writer's file of its own stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST(LayoutCache, LivesUnderTheCacheHomeOfTheUser)
{
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string restore = saved ? saved : "";
    const char* savedHome = std::getenv("HOME");
    const std::string restoreHome = savedHome ? savedHome : "";
    setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    EXPECT_EQ(cLayoutCache::DefaultFolder(), fs::path("/somewhere/cache/mallowick/layouts"));
    // A relative setting is not used, as the base directory rules say.
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(cLayoutCache::DefaultFolder(), fs::path("/home/someone/.cache/mallowick/layouts"));
    if (saved)
        setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
    if (savedHome)
        setenv("HOME", restoreHome.c_str(), 1);
}

// A cache folder that cannot be made (its parent is a file) or no folder at
// all (--no-layout-cache): nothing is kept, nothing is found, and nothing
// fails.
TEST(LayoutCache, WithoutAUsableFolderKeepsNothing)
{
    const cScratchFolder scratch;
    WriteFile(scratch / "plain", "a file, not a folder\n");
    for (const fs::path& folder : {scratch / "plain" / "layouts", fs::path()})
    {
        const cLayoutCache cache(folder);
        EXPECT_FALSE(cache.Store(kKey, kLaidOut)) << folder;
        EXPECT_EQ(cache.Find(kKey), std::nullopt) << folder;
    }
}
