#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace mfg
{

struct ColorName
{
    std::string_view name;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

inline constexpr std::size_t kColorNameCount = 653;

// Every known colour name, lower case, sorted by byte order of the name.
std::span<const ColorName> ColorNames();

} // namespace mfg
