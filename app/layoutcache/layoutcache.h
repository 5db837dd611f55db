#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Laid-out texts kept on disk between runs, so that a machine whose structure
// was laid out before is drawn without calling Graphviz again. An entry is
// found by everything the layout depended on: the exact text the layout
// component was given, the version of the text measure that sized its texts
// and Graphviz's version; it holds that key material itself, so a hit is an
// exact match, never a hash collision. Entries are written to a file of their
// own and renamed into place, so a reader (or a second program writing the
// same entry) only ever sees a whole entry; a damaged or foreign file is
// ignored and replaced by the next store. The folder is kept under a bound,
// the least recently used entries going first.
class cLayoutCache
{
public:
    static constexpr std::uintmax_t kDefaultLimitBytes = std::uintmax_t{64} << 20;

    // What a laid-out text depends on.
    struct cKey
    {
        std::string_view layoutInput;
        std::string_view measureVersion;
        std::string_view graphvizVersion;
    };

    explicit cLayoutCache(std::filesystem::path folder, std::uintmax_t limitBytes = kDefaultLimitBytes);

    // $XDG_CACHE_HOME/mallowick/layouts, or ~/.cache/mallowick/layouts when
    // XDG_CACHE_HOME is unset or not absolute; empty when neither is known.
    static std::filesystem::path DefaultFolder();

    // The laid-out text kept for key, empty when there is none or the entry
    // is damaged. A hit makes the entry the most recently used.
    std::optional<std::string> Find(const cKey& key) const;
    // Keeps laidOut for key, replacing any entry there, then trims the folder
    // to the bound. A cache that cannot be written is no error: false, and
    // the program goes on without it.
    bool Store(const cKey& key, std::string_view laidOut) const;

    const std::filesystem::path& Folder() const { return mFolder; }
    // The entry file for key (whether or not it exists).
    std::filesystem::path EntryPath(const cKey& key) const;

private:
    void Trim() const;

    std::filesystem::path mFolder;
    std::uintmax_t mLimitBytes;
};
