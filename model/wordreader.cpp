/*
 * These functions work directly on the stream's buffer, and the stream's flags are changed only to
 * record the end of the data. Failure is told by the return value, not by failbit.
 */
#include "model/wordreader.h"

#include <algorithm>
#include <array>
#include <istream>

namespace
{

bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

bool ReadWord(std::istream& in, std::string& word)
{
    word.clear();
    std::streambuf* buffer = in.rdbuf();
    constexpr int end = std::char_traits<char>::eof();
    int c = buffer->sgetc();
    // sgetc and snextc look at a character without consuming it, so the one that ends a word stays
    // unread: from "ab 12" the word is "ab" and the space comes next.
    while (c != end && IsSpace(c))
        c = buffer->snextc();
    while (c != end && !IsSpace(c))
    {
        word += static_cast<char>(c);
        c = buffer->snextc();
    }
    if (c == end)
        in.setstate(std::ios::eofbit);
    return !word.empty();
}

bool ReadCharacters(std::istream& in, std::size_t count, std::string& text)
{
    text.clear();
    std::streambuf* buffer = in.rdbuf();
    std::array<char, 16384> chunk{};
    while (text.size() < count)
    {
        // A count of 20000 is read as 16384 and then 3616 characters.
        const auto wanted = static_cast<std::streamsize>(std::min(chunk.size(), count - text.size()));
        const std::streamsize got = buffer->sgetn(chunk.data(), wanted);
        text.append(chunk.data(), static_cast<std::size_t>(got));
        // On a short read the text keeps what did arrive.
        if (got < wanted)
        {
            in.setstate(std::ios::eofbit);
            return false;
        }
    }
    return true;
}

long long CurrentOffset(std::istream& in)
{
    const std::streampos position = in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    return position == std::streampos(-1) ? -1 : static_cast<long long>(position);
}

int LineAtOffset(std::istream& in, long long offset)
{
    std::streambuf* buffer = in.rdbuf();
    if (offset < 0 || buffer->pubseekpos(0, std::ios::in) != std::streampos(0))
        return 0;
    int line = 1;
    constexpr int end = std::char_traits<char>::eof();
    for (long long i = 0; i < offset; ++i)
    {
        const int c = buffer->sbumpc();
        if (c == end)
            break;
        if (c == '\n')
            ++line;
    }
    return line;
}
