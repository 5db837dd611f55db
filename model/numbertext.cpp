/*
 * Converts floats to text and back without regard to the process locale. Every formatter goes
 * through one to_chars helper, while reading first checks the word against a strict grammar and
 * then lets strtof_l compute the value in the C locale. FormatFileNumber joins both directions: it
 * parses each candidate text to see whether the float survives.
 */
#include "model/numbertext.h"

#include <array>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>
#include <system_error>

namespace
{

std::string Format(float value, std::chars_format format, int precision)
{
    if (std::isnan(value))
        return "nan";
    // to_chars with a precision formats exactly as printf does in the C
    // locale, whatever locale the process has adopted.
    std::array<char, 64> buffer{};
    // The longest text comes from the largest negative float with three decimals: a sign, 39
    // digits, a point and 3 digits make 44 characters, which fit the buffer. to_chars writes no
    // terminator, so result.ptr marks the end.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value), format, precision);
    if (result.ec != std::errc{})
        throw std::length_error("number too long to format");
    return std::string(buffer.data(), result.ptr);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool EqualsIgnoringCase(std::string_view word, std::string_view lower)
{
    if (word.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != lower[i])
            return false;
    return true;
}

// Decimal notation only: strtof would also take hexadecimal numbers and
// "nan(...)", which no file of ours holds.
bool IsNumberWord(std::string_view word)
{
    std::size_t i = 0;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        ++i;
    const std::string_view rest = word.substr(i);
    if (EqualsIgnoringCase(rest, "inf") || EqualsIgnoringCase(rest, "infinity") || EqualsIgnoringCase(rest, "nan"))
        return true;

    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "+"
    // fail.
    std::size_t digits = 0;
    while (i < word.size() && IsDigit(word[i]))
        ++i, ++digits;
    if (i < word.size() && word[i] == '.')
    {
        ++i;
        while (i < word.size() && IsDigit(word[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E'))
    {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < word.size() && IsDigit(word[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return i == word.size();
}

// The C locale as an object, so that reading never depends on LC_NUMERIC.
locale_t CLocale()
{
    // Created on the first call and kept for the life of the process.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

std::string FormatFixed3(float value)
{
    return Format(value, std::chars_format::fixed, 3);
}

std::string FormatGeneral(float value)
{
    return Format(value, std::chars_format::general, 6);
}

std::string FormatFileNumber(float value)
{
    if (std::isnan(value))
        return "nan";
    // 0.1f passes at once as "0.1". 16777216 needs eight digits: six read back as 16777200 and
    // seven as 16777220. The sign is compared separately because -0 equals 0. Nine digits identify
    // every float, so the fallback needs no check.
    for (int digits = 6; digits < 9; ++digits)
    {
        std::string text = Format(value, std::chars_format::general, digits);
        float back = 0;
        if (ParseNumberWord(text, back) && back == value && std::signbit(back) == std::signbit(value))
            return text;
    }
    return FormatPrecise(value);
}

std::string FormatPrecise(float value)
{
    return Format(value, std::chars_format::general, 9);
}

bool ParseNumberWord(std::string_view word, float& value)
{
    if (!IsNumberWord(word))
        return false;
    // strtof_l needs a terminated string, which a string_view does not promise.
    const std::string text(word);
    char* end = nullptr;
    const float parsed = strtof_l(text.c_str(), &end, CLocale());
    if (end != text.c_str() + text.size())
        return false;
    // Reached only on success; a refused word leaves the caller's value as it was.
    value = parsed;
    return true;
}
