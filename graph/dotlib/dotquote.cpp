/*
 * Spells names and values for the laid-out text. AppendId writes a name bare when IsPlainId agrees
 * and otherwise goes through AppendQuoted, which puts quotes round what AppendReaderText produces.
 * DecodedLength works on text already spelt that way.
 */
#include "graph/dotlib/dotquote.h"

#include <array>

namespace dotlib
{

namespace
{

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool IsIdStart(unsigned char c)
{
    // Bytes from 0x80 up count as letters, so UTF-8 names can stay bare; the unsigned parameter
    // keeps them from comparing as negative.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsIdPart(unsigned char c)
{
    return IsIdStart(c) || (c >= '0' && c <= '9');
}

} // namespace

bool AppendReaderText(std::string& out, std::string_view raw)
{
    out.reserve(out.size() + raw.size() + 2);
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        const char c = raw[i];
        if (c == '\\')
        {
            out += '\\';
            if (i + 1 == raw.size())
                return true;
            // The byte after a backslash is taken along with it, so a quote already escaped gains
            // no second backslash.
            const char next = raw[++i];
            out += IsLineEnd(next) ? ' ' : next;
        }
        else if (c == '"')
            out += "\\\"";
        else
            out += IsLineEnd(c) ? ' ' : c;
    }
    return false;
}

std::size_t DecodedLength(std::string_view readerText)
{
    std::size_t length = 0;
    // The inner step skips the quote of a pair: the four bytes a\"b count as 3.
    for (std::size_t i = 0; i < readerText.size(); ++i, ++length)
        if (readerText[i] == '\\' && i + 1 < readerText.size() && readerText[i + 1] == '"')
            ++i;
    return length;
}

void AppendQuoted(std::string& out, std::string_view raw)
{
    out += '"';
    // Without this blank, a trailing backslash would escape the closing quote.
    if (AppendReaderText(out, raw))
        out += ' ';
    out += '"';
}

bool IsPlainId(std::string_view raw)
{
    if (raw.empty() || !IsIdStart(static_cast<unsigned char>(raw.front())))
        return false;
    for (const char c : raw)
        if (!IsIdPart(static_cast<unsigned char>(c)))
            return false;
    static constexpr std::array<std::string_view, 6> keywords{"strict", "digraph", "graph", "node", "edge", "subgraph"};
    for (const std::string_view keyword : keywords)
        if (raw == keyword)
            return false;
    return true;
}

void AppendId(std::string& out, std::string_view raw)
{
    if (IsPlainId(raw))
        out += raw;
    else
        AppendQuoted(out, raw);
}

} // namespace dotlib
