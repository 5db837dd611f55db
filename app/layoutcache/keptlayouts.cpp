#include "app/layoutcache/keptlayouts.h"

#include "app/layoutcache/cachedrefresh.h"

#include <utility>

cKeptLayouts::cKeptLayouts(std::filesystem::path folder) : mCache(std::move(folder)) {}

cLayoutCache::cKey cKeptLayouts::Key(const std::string& input) const
{
    std::call_once(mVersionsFound, [this] {
        mMeasureVersion = DrawnTextMeasureVersion();
        mGraphvizVersion = GraphvizVersion();
    });
    return cLayoutCache::cKey{input, mMeasureVersion, mGraphvizVersion};
}

std::optional<std::string> cKeptLayouts::Find(const std::string& input) const
{
    if (mCache.Folder().empty())
        return std::nullopt;
    return mCache.Find(Key(input));
}

void cKeptLayouts::Keep(const std::string& input, std::string_view laidOut) const
{
    if (!mCache.Folder().empty())
        mCache.Store(Key(input), laidOut);
}
