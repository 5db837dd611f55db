/*
 * Turns raw bytes into text that is fit to show, copying valid UTF-8 sequences whole and writing
 * control characters and invalid bytes as escapes. One helper measures the sequence at an index,
 * and both public functions rely on it, so the place where a long word is cut and the escaping
 * agree on where a character begins. Shortening comes first and escaping second, so the limit
 * counts characters of the input, not of the result.
 */
#include "model/messagetext.h"

#include <array>

namespace
{

// The length of the valid UTF-8 sequence starting at text[i], or 0 when
// the bytes there are not one (overlong forms and surrogates included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // Bounds for the second byte, narrowed below for four leads: E0 9F and F0 8F would be
    // overlong, ED A0 would start a surrogate, and F4 90 would lie past U+10FFFF. Later bytes
    // always have the full range 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    }
    else
        return 0;
    // Must stand before the later bytes are read: a sequence cut off by the end of the text counts
    // as invalid.
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

void AppendEscaped(std::string& out, unsigned char c)
{
    static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

} // namespace

std::string EscapeForMessage(std::string_view text, bool keepLayout)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
        {
            if (keepLayout && (c == '\n' || c == '\t'))
                out += static_cast<char>(c);
            else if (c < 0x20 || c == 0x7F)
                AppendEscaped(out, c);
            else
                out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, i);
        // C1 control characters (U+0080 to U+009F) act as escapes on some
        // terminals too.
        const bool c1Control = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (length == 0 || c1Control)
        {
            // Only one byte is consumed even for a C1 character. C2 85 gives \xc2 here, and the
            // next round finds 85 alone, which starts no sequence, and gives \x85.
            AppendEscaped(out, c);
            ++i;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

std::string QuoteForMessage(std::string_view word, std::size_t maxCharacters)
{
    // Cut at a character boundary: never inside a UTF-8 sequence.
    std::size_t end = 0;
    std::size_t characters = 0;
    while (end < word.size() && characters < maxCharacters)
    {
        const std::size_t length = static_cast<unsigned char>(word[end]) < 0x80 ? 1 : Utf8SequenceLength(word, end);
        // An invalid byte counts as one character, so the loop always advances.
        end += length == 0 ? 1 : length;
        ++characters;
    }
    std::string text = EscapeForMessage(word.substr(0, end));
    if (end < word.size())
        text += "\xE2\x80\xA6";
    return text;
}
