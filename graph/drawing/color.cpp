/*
 * Turns colour texts into packed ColorValue numbers. ParseColor tries the hexadecimal form, then
 * three HSV numbers, then the name table, and the first that fits wins. Both parsers write their
 * result only when they succeed, so a failed attempt leaves nothing behind for the next.
 */
#include "graph/drawing/color.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "graph/drawing/colornames.h"

namespace mfg
{
namespace
{

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "#" and up to four fields of one or two hexadecimal digits; true when at
// least red, green and blue were there.
bool ParseHexColor(std::string_view text, ColorValue& color)
{
    if (text.empty() || text.front() != '#')
        return false;
    std::uint32_t fields[4] = {0, 0, 0, 0};
    int count = 0;
    std::size_t pos = 1;
    while (count < 4 && pos < text.size() && HexDigit(text[pos]) >= 0)
    {
        // A second digit is taken whenever there is one, so "#ff8000" reads as ff, 80, 00, that is
        // 255, 128, 0 with alpha 0. A lone digit counts as its plain value, not doubled.
        std::uint32_t value = static_cast<std::uint32_t>(HexDigit(text[pos++]));
        if (pos < text.size() && HexDigit(text[pos]) >= 0)
            value = value * 16 + static_cast<std::uint32_t>(HexDigit(text[pos++]));
        fields[count++] = value;
    }
    if (count < 3)
        return false;
    color = MakeColor(fields[0], fields[1], fields[2], fields[3]);
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One decimal number after optional blanks, read the same in every locale.
bool ReadNumber(std::string_view text, std::size_t& pos, double& value)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    // from_chars does not accept a plus sign, so it is skipped here. "+-1" is refused, as it would
    // otherwise pass as -1.
    if (pos < text.size() && text[pos] == '+')
    {
        ++pos;
        if (pos < text.size() && text[pos] == '-')
            return false;
    }
    const char* first = text.data() + pos;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc())
        return false;
    pos += static_cast<std::size_t>(end - first);
    return true;
}

double ClampUnit(double value)
{
    // from_chars can read "nan", and std::clamp would let it through to the integer conversions.
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

std::uint32_t Channel(double value)
{
    // The fraction is cut off: 0.5 gives 127, and only 1.0 gives 255. The value must lie between 0
    // and 1.
    return static_cast<std::uint32_t>(value * 255.0);
}

bool ParseHsvColor(std::string_view text, ColorValue& color)
{
    std::size_t pos = 0;
    double h = 0, s = 0, v = 0;
    if (!ReadNumber(text, pos, h) || !ReadNumber(text, pos, s) || !ReadNumber(text, pos, v))
        return false;
    h = ClampUnit(h);
    s = ClampUnit(s);
    v = ClampUnit(v);
    double red = v, green = v, blue = v;
    if (s != 0.0)
    {
        // Hue is a circle, so 1 is the same red as 0.
        if (h == 1.0)
            h = 0.0;
        // The hue circle has six sectors; i is the sector and f the position within it. For "0.25
        // 1 1", 6 * h is 1.5, so i = 1, f = 0.5 and q = 0.5, which gives 127, 255, 0.
        const int i = std::min(static_cast<int>(6.0 * h), 5);
        const double f = 6.0 * h - i;
        const double p = v * (1.0 - s);
        const double q = v * (1.0 - s * f);
        const double t = v * (1.0 - s * (1.0 - f));
        switch (i)
        {
        case 0:
            red = v, green = t, blue = p;
            break;
        case 1:
            red = q, green = v, blue = p;
            break;
        case 2:
            red = p, green = v, blue = t;
            break;
        case 3:
            red = p, green = q, blue = v;
            break;
        case 4:
            red = t, green = p, blue = v;
            break;
        default:
            red = v, green = p, blue = q;
            break;
        }
    }
    color = MakeColor(Channel(red), Channel(green), Channel(blue));
    return true;
}

} // namespace

ColorValue ParseColor(const char* text)
{
    if (text == nullptr)
        return 0;
    const std::string_view view(text);
    ColorValue color = 0;
    if (ParseHexColor(view, color) || ParseHsvColor(view, color))
        return color;
    return LookupColorName(text);
}

ColorValue LookupColorName(const char* name)
{
    if (name == nullptr)
        return 0;
    std::string key;
    for (const char* p = name; *p != '\0'; ++p)
    {
        const char c = *p;
        if (c >= 'A' && c <= 'Z')
            key += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key += c;
    }
    const auto names = ColorNames();
    // The binary search relies on the table being sorted by byte order. It returns the first name
    // not less than the key, so the equality check below is what tells a match from a near miss.
    const auto found = std::lower_bound(names.begin(), names.end(), key,
                                        [](const ColorName& entry, const std::string& k) { return entry.name < k; });
    if (found == names.end() || found->name != key)
        return 0;
    return MakeColor(found->red, found->green, found->blue);
}

} // namespace mfg
