#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where the layout queue keeps laid-out texts between runs: asked on the
// layout thread before a layout, and given every complete layout after one.
// input is the exact text the layout component is given. Safe to call from
// any thread, one call at a time or several.
class ILayoutStore
{
public:
    virtual ~ILayoutStore() = default;

    // The laid-out text kept for input; empty when there is none.
    virtual std::optional<std::string> Find(const std::string& input) const = 0;
    // Keeps laidOut, a complete layout of input without error.
    virtual void Keep(const std::string& input, std::string_view laidOut) const = 0;
};
