#pragma once

#include "app/layoutcache/layoutcache.h"
#include "app/pipeline/layoutstore.h"

#include <filesystem>
#include <mutex>
#include <string>

// The window's layouts kept in a layout cache, keyed as --render keys them:
// the text laid out, the text measure's version and Graphviz's. Both
// versions are found on first use, on the thread that first asks.
class cKeptLayouts final : public ILayoutStore
{
public:
    // An empty folder keeps nothing.
    explicit cKeptLayouts(std::filesystem::path folder);

    std::optional<std::string> Find(const std::string& input) const override;
    void Keep(const std::string& input, std::string_view laidOut) const override;

private:
    cLayoutCache::cKey Key(const std::string& input) const;

    cLayoutCache mCache;
    mutable std::once_flag mVersionsFound;
    mutable std::string mMeasureVersion;
    mutable std::string mGraphvizVersion;
};
