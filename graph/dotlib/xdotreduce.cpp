#include "graph/dotlib/xdotreduce.h"

#include "graph/dotlib/dotquote.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace dotlib
{

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads one xdot attribute operand by operand; every read either advances
// past a whole operand or fails, so a malformed text can never stall it.
class XdotCursor
{
public:
    explicit XdotCursor(std::string_view text) : m_text(text) {}

    // Skips blanks first, so trailing ones count as the end and not as an unknown operation. It
    // must have returned false before ReadOperation is called, which indexes the text without a
    // bounds check.
    bool AtEnd()
    {
        SkipBlanks();
        return m_pos == m_text.size();
    }

    char ReadOperation()
    {
        SkipBlanks();
        return m_text[m_pos++];
    }

    bool ReadNumber(double& value)
    {
        SkipBlanks();
        const char* first = m_text.data() + m_pos;
        const char* last = m_text.data() + m_text.size();
        const auto [end, error] = std::from_chars(first, last, value);
        // from_chars also accepts "inf" and "nan", hence the separate test for a finite value.
        if (error != std::errc() || !std::isfinite(value) || !EndsOperand(end))
            return false;
        m_pos += static_cast<std::size_t>(end - first);
        return true;
    }

    bool ReadInteger(long long& value)
    {
        SkipBlanks();
        const char* first = m_text.data() + m_pos;
        const char* last = m_text.data() + m_text.size();
        const auto [end, error] = std::from_chars(first, last, value);
        // For "3.5" the parse stops at the point and is refused here, instead of leaving ".5" for
        // the next read.
        if (error != std::errc() || !EndsOperand(end))
            return false;
        m_pos += static_cast<std::size_t>(end - first);
        return true;
    }

    bool ReadCount(std::size_t& count)
    {
        long long value = 0;
        if (!ReadInteger(value) || value < 0)
            return false;
        count = static_cast<std::size_t>(value);
        return true;
    }

    // "n -text": the text is exactly n bytes after the minus sign, blanks and
    // digits included, so it is taken by its count and never looked into.
    bool ReadCountedText(std::string_view& text)
    {
        std::size_t count = 0;
        if (!ReadCount(count))
            return false;
        SkipBlanks();
        if (m_pos == m_text.size() || m_text[m_pos] != '-')
            return false;
        ++m_pos;
        // Compares with what remains, because adding a huge count to m_pos could overflow.
        if (count > m_text.size() - m_pos)
            return false;
        text = m_text.substr(m_pos, count);
        m_pos += count;
        return true;
    }

private:
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
            ++m_pos;
    }

    // The end is tested first so that *end is read only inside the text. A count needs a blank
    // before the minus sign: "5 -hello" reads, "5-hello" fails.
    bool EndsOperand(const char* end) const { return end == m_text.data() + m_text.size() || IsBlank(*end); }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The decoder reads plain ints: keep every value inside their range.
long long Round(double value)
{
    // Clamping comes before llround, whose result is unspecified when it does not fit. 3e9 becomes
    // 2147483647; halves go away from zero, so -2.5 gives -3.
    constexpr double limit = std::numeric_limits<int>::max();
    if (value > limit)
        value = limit;
    if (value < -limit)
        value = -limit;
    return std::llround(value);
}

void AppendInteger(std::string& out, long long value)
{
    char buffer[24];
    char* const end = std::to_chars(buffer, buffer + sizeof buffer - 1, value).ptr;
    *end = ' ';
    out.append(buffer, end + 1);
}

class Reducer
{
public:
    Reducer(std::string_view xdot, const Reduction& how, std::string& out)
        : m_cursor(xdot), m_origin(how.origin), m_dropBackground(how.dropBackground), m_hollow(how.hollow), m_out(out)
    {
    }

    bool Run()
    {
        while (!m_cursor.AtEnd())
        {
            const std::size_t keep = m_out.size();
            if (!Operation(m_cursor.ReadOperation()))
            {
                // Points writes before it has read everything: with a zero origin, "L 2 0 0 5" has
                // already put out "L 2 0 0 " when the last y turns out to be missing.
                m_out.resize(keep);
                return false;
            }
        }
        return true;
    }

private:
    bool Operation(char op)
    {
        switch (op)
        {
        case 'E':
        case 'e':
            return Ellipse(op);
        case 'P':
        case 'p':
        case 'L':
        case 'l':
        case 'B':
        case 'b':
            return Points(op);
        case 'T':
            return Text();
        case 't':
            return SkipFontCharacteristics();
        case 'c':
        case 'C':
        case 'S':
            return SkipCountedText();
        case 'F':
            return SkipFont();
        case 'I':
            return SkipImage();
        default:
            return false;
        }
    }

    bool Ellipse(char op)
    {
        double x = 0, y = 0, w = 0, h = 0;
        if (!m_cursor.ReadNumber(x) || !m_cursor.ReadNumber(y) || !m_cursor.ReadNumber(w) || !m_cursor.ReadNumber(h))
            return false;
        BeginDrawing(op);
        AppendX(x);
        AppendY(y);
        // Sizes are lengths, so the origin does not shift them: with origin 10,5 "E 37 23 27 18"
        // becomes "E 27 18 27 18 ".
        AppendInteger(m_out, Round(w));
        AppendInteger(m_out, Round(h));
        return true;
    }

    bool Points(char op)
    {
        std::size_t count = 0;
        if (!m_cursor.ReadCount(count))
            return false;
        // Decided before BeginDrawing clears the flag. Colour, style and font operations leave the
        // flag alone, so they may precede the background.
        const bool background = m_dropBackground && op == 'P';
        if (!background)
        {
            BeginDrawing(op);
            AppendInteger(m_out, static_cast<long long>(count));
        }
        // A dropped background bypasses BeginDrawing, so the flag is cleared here too; a second
        // filled polygon is kept.
        m_dropBackground = false;
        for (std::size_t i = 0; i < count; ++i)
        {
            double x = 0, y = 0;
            if (!m_cursor.ReadNumber(x) || !m_cursor.ReadNumber(y))
                return false;
            if (!background)
            {
                AppendX(x);
                AppendY(y);
            }
        }
        return true;
    }

    bool Text()
    {
        double x = 0, y = 0, width = 0;
        long long justification = 0;
        std::string_view text;
        if (!m_cursor.ReadNumber(x) || !m_cursor.ReadNumber(y) || !m_cursor.ReadInteger(justification) ||
            !m_cursor.ReadNumber(width) || !m_cursor.ReadCountedText(text))
            return false;
        BeginDrawing('T');
        AppendX(x);
        AppendY(y);
        AppendInteger(m_out, justification < 0 ? -1 : justification > 0 ? 1 : 0);
        AppendInteger(m_out, Round(width));
        // The converted text is built aside because its length has to be written ahead of it.
        m_scratch.clear();
        AppendReaderText(m_scratch, text);
        // A double quote can only reach the decoder behind a backslash, which
        // the decoder drops again; a backslash left last pairs with the blank
        // for the reader and stays a backslash for the decoder.
        AppendInteger(m_out, static_cast<long long>(DecodedLength(m_scratch)));
        m_out += '-';
        m_out += m_scratch;
        m_out += ' ';
        return true;
    }

    bool SkipFontCharacteristics()
    {
        long long flags = 0;
        return m_cursor.ReadInteger(flags);
    }

    // Going by the count keeps letters inside a colour or font name from being taken for
    // operations.
    bool SkipCountedText()
    {
        std::string_view text;
        return m_cursor.ReadCountedText(text);
    }

    bool SkipFont()
    {
        double size = 0;
        return m_cursor.ReadNumber(size) && SkipCountedText();
    }

    bool SkipImage()
    {
        double value = 0;
        for (int i = 0; i < 4; ++i)
            if (!m_cursor.ReadNumber(value))
                return false;
        return SkipCountedText();
    }

    void BeginDrawing(char op)
    {
        m_dropBackground = false;
        // For ellipses and polygons the capital letter is the filled form, so 'P' becomes 'p' with
        // the same operands.
        if (m_hollow && (op == 'E' || op == 'P'))
            op = static_cast<char>(op - 'A' + 'a');
        m_out += op;
        m_out += ' ';
    }

    // Shifts before rounding, so only one rounding error arises: 10.8 with origin 0.4 gives 10,
    // where rounding both first would give 11.
    void AppendX(double x) { AppendInteger(m_out, Round(x - m_origin.x)); }
    void AppendY(double y) { AppendInteger(m_out, Round(y - m_origin.y)); }

    XdotCursor m_cursor;
    // Refers into the caller's Reduction, which must outlive the reducer.
    const Origin& m_origin;
    bool m_dropBackground;
    bool m_hollow;
    std::string& m_out;
    std::string m_scratch;
};

} // namespace

bool ReduceXdot(std::string_view xdot, const Reduction& how, std::string& out)
{
    return Reducer(xdot, how, out).Run();
}

} // namespace dotlib
