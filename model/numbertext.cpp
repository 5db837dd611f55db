#include "model/numbertext.h"

#include <array>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
    std::array<char, kPreciseRoom> buffer{};
    return std::string(buffer.data(), WritePrecise(buffer.data(), value));
}

namespace
{

// Nine significant digits of a float below 1e9 and above 1e-23 come from one
// 128-bit product: value * 10^s = m * 10^s / 2^k with m below 2^24 and 10^s
// below 2^104, rounded to the nearest integer, ties to even, as printf rounds
// the exact binary value.
__extension__ typedef unsigned __int128 Wide;
constexpr int kMaxScale = 31;

constexpr std::array<Wide, kMaxScale + 1> PowersOfTen()
{
    std::array<Wide, kMaxScale + 1> powers{};
    Wide power = 1;
    for (auto& entry : powers)
    {
        entry = power;
        power *= 10;
    }
    return powers;
}
constexpr std::array<Wide, kMaxScale + 1> kPowersOfTen = PowersOfTen();

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// The decimal digits of n (below 10^9), most significant first; returns the end.
char* WriteDigits(char* out, std::uint32_t n)
{
    char reversed[10];
    int length = 0;
    while (n >= 100)
    {
        const std::uint32_t pair = (n % 100) * 2;
        n /= 100;
        reversed[length++] = kDigitPairs[pair + 1];
        reversed[length++] = kDigitPairs[pair];
    }
    if (n >= 10)
    {
        reversed[length++] = kDigitPairs[n * 2 + 1];
        reversed[length++] = kDigitPairs[n * 2];
    }
    else
    {
        reversed[length++] = static_cast<char>('0' + n);
    }
    while (length > 0)
        *out++ = reversed[--length];
    return out;
}

char* WriteWord(char* out, std::string_view word)
{
    std::memcpy(out, word.data(), word.size());
    return out + word.size();
}

// value * 10^scale / 2^shift, rounded to the nearest integer, ties to even.
std::uint64_t ScaledRounded(std::uint32_t mantissa, int scale, int shift)
{
    const Wide product = static_cast<Wide>(mantissa) * kPowersOfTen[static_cast<std::size_t>(scale)];
    const Wide quotient = product >> shift;
    const Wide remainder = product & ((static_cast<Wide>(1) << shift) - 1);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    std::uint64_t rounded = static_cast<std::uint64_t>(quotient);
    if (remainder > half || (remainder == half && (rounded & 1) != 0))
        ++rounded;
    return rounded;
}

// "%g" with nine digits of precision for the digits of a nine-digit number
// whose first digit stands at the power exponent of ten.
char* WriteNineDigits(char* out, std::uint32_t digits, int exponent)
{
    int count = 9;
    while (digits % 10 == 0)
    {
        digits /= 10;
        --count;
    }
    char text[9];
    WriteDigits(text, digits);
    if (exponent < -4 || exponent >= 9)
    {
        *out++ = text[0];
        if (count > 1)
        {
            *out++ = '.';
            out = WriteWord(out, std::string_view(text + 1, static_cast<std::size_t>(count - 1)));
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            *out++ = '0';
        return WriteDigits(out, static_cast<std::uint32_t>(magnitude));
    }
    if (exponent < 0)
    {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i)
            *out++ = '0';
        return WriteWord(out, std::string_view(text, static_cast<std::size_t>(count)));
    }
    const int whole = exponent + 1;
    if (count <= whole)
    {
        out = WriteWord(out, std::string_view(text, static_cast<std::size_t>(count)));
        for (int i = count; i < whole; ++i)
            *out++ = '0';
        return out;
    }
    out = WriteWord(out, std::string_view(text, static_cast<std::size_t>(whole)));
    *out++ = '.';
    return WriteWord(out, std::string_view(text + whole, static_cast<std::size_t>(count - whole)));
}

} // namespace

char* WritePrecise(char* out, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 31) != 0;
    const std::uint32_t biased = (bits >> 23) & 0xff;
    const std::uint32_t fraction = bits & 0x7fffff;
    if (biased == 0xff)
        return WriteWord(out, fraction != 0 ? "nan" : negative ? "-inf" : "inf");
    if (biased == 0 && fraction == 0)
        return WriteWord(out, negative ? "-0" : "0");

    // value = mantissa * 2^binaryExponent
    const std::uint32_t mantissa = biased == 0 ? fraction : fraction | 0x800000;
    const int binaryExponent = (biased == 0 ? 1 : static_cast<int>(biased)) - 150;
    char* const start = out;
    if (negative)
        *out++ = '-';

    // Whole numbers below 10^9 print as their digits.
    if (binaryExponent >= 0)
    {
        // 2^30 is past 10^9 already; a larger shift would not fit the type.
        if (binaryExponent < 30)
        {
            const std::uint64_t whole = static_cast<std::uint64_t>(mantissa) << binaryExponent;
            if (whole < 1'000'000'000)
                return WriteDigits(out, static_cast<std::uint32_t>(whole));
        }
    }
    else if (binaryExponent > -24 && (mantissa & ((1u << -binaryExponent) - 1)) == 0)
    {
        return WriteDigits(out, mantissa >> -binaryExponent);
    }
    else
    {
        // The power of ten of the first digit is estimate or estimate + 1.
        const int shift = -binaryExponent;
        const int topBit = binaryExponent + 31 - __builtin_clz(mantissa);
        const int estimate = (topBit * 78913) >> 18;
        int scale = 8 - estimate;
        if (scale >= 0 && scale <= kMaxScale && shift < 128)
        {
            std::uint64_t digits = ScaledRounded(mantissa, scale, shift);
            int exponent = estimate;
            if (digits >= 1'000'000'000 && scale > 0)
            {
                // Rounded again from the exact value, not from the rounded digits.
                --scale;
                ++exponent;
                digits = ScaledRounded(mantissa, scale, shift);
            }
            if (digits == 1'000'000'000)
            {
                digits = 100'000'000;
                ++exponent;
            }
            if (digits >= 100'000'000 && digits < 1'000'000'000)
                return WriteNineDigits(out, static_cast<std::uint32_t>(digits), exponent);
        }
    }
    // Very large and very small magnitudes: the library's exact formatter.
    const auto result =
        std::to_chars(start, start + kPreciseRoom, static_cast<double>(value), std::chars_format::general, 9);
    return result.ptr;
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
