#include "graph/drawing/xdotdecoder.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawinfo.h"

namespace mfg
{
namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A read position in the attribute text. Every reader either advances past
// what it read and returns true, or returns false; the decoder stops at the
// first false, so no input can make it loop.
class Cursor
{
    static constexpr long long kLargestMagnitude = static_cast<long long>(INT_MAX) + 1;

public:
    explicit Cursor(std::string_view text) : mText(text) {}

    bool SkipBlanks()
    {
        while (mPos < mText.size() && IsBlank(mText[mPos]))
            ++mPos;
        return mPos < mText.size();
    }

    bool ReadChar(char& c)
    {
        if (!SkipBlanks())
            return false;
        c = mText[mPos++];
        return true;
    }

    // A decimal number; a fractional one is rounded to the nearest integer,
    // halves away from zero, for layouts that have not rounded themselves.
    bool ReadInt(int& value)
    {
        if (!SkipBlanks())
            return false;
        std::size_t pos = mPos;
        const bool negative = mText[pos] == '-';
        if (mText[pos] == '+' || mText[pos] == '-')
            ++pos;
        long long magnitude = 0;
        bool digits = false;
        for (; pos < mText.size() && IsDigit(mText[pos]); ++pos)
        {
            magnitude = magnitude * 10 + (mText[pos] - '0');
            if (magnitude > kLargestMagnitude)
                return false;
            digits = true;
        }
        if (pos < mText.size() && mText[pos] == '.')
        {
            ++pos;
            if (pos < mText.size() && IsDigit(mText[pos]) && mText[pos] >= '5')
                ++magnitude;
            for (; pos < mText.size() && IsDigit(mText[pos]); ++pos)
                digits = true;
        }
        if (!digits)
            return false;
        const long long signedValue = negative ? -magnitude : magnitude;
        if (signedValue > INT_MAX || signedValue < INT_MIN)
            return false;
        value = static_cast<int>(signedValue);
        mPos = pos;
        return true;
    }

    bool ReadPoint(Point& p) { return ReadInt(p.x) && ReadInt(p.y); }

    // The layout counts the bytes of a text before writing it into the DOT
    // value, where a quote became backslash-quote; that pair counts as one
    // byte here and is read back as the quote.
    bool ReadText(int count, std::string& text) { return ReadText(count, &text); }

    // A count followed by that many bytes, as xdot writes every string
    // operand, passed over without keeping the text.
    bool SkipCountedText()
    {
        int count = 0;
        return ReadInt(count) && ReadText(count, nullptr);
    }

    std::size_t Remaining() const { return mText.size() - mPos; }

private:
    // Reads the text into `text` when given; the bytes are taken in runs
    // between escaped quotes rather than one at a time.
    bool ReadText(int count, std::string* text)
    {
        char dash = 0;
        if (count < 0 || !ReadChar(dash))
            return false;
        // Most texts have no escaped quote: taken at once.
        const std::size_t wanted = static_cast<std::size_t>(count);
        if (wanted <= mText.size() - mPos && mText.substr(mPos, wanted).find('\\') == std::string_view::npos)
        {
            if (text != nullptr)
                text->assign(mText.substr(mPos, wanted));
            mPos += wanted;
            return true;
        }
        std::string result;
        std::size_t pos = mPos;
        std::size_t runStart = pos;
        for (int i = 0; i < count; ++i)
        {
            if (pos >= mText.size())
                return false;
            if (mText[pos] == '\\' && pos + 1 < mText.size() && mText[pos + 1] == '"')
            {
                if (text != nullptr)
                    result.append(mText, runStart, pos - runStart);
                runStart = ++pos;
            }
            ++pos;
        }
        if (text != nullptr)
        {
            result.append(mText, runStart, pos - runStart);
            *text = std::move(result);
        }
        mPos = pos;
        return true;
    }

    std::string_view mText;
    std::size_t mPos = 0;
};

// x + d held within the int range, for centres and radii near its ends.
int Offset(int x, int d)
{
    return static_cast<int>(
        std::clamp(static_cast<long long>(x) + d, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

bool ReadPoints(Cursor& cursor, std::vector<Point>& points)
{
    int count = 0;
    if (!cursor.ReadInt(count) || count < 0)
        return false;
    // Each point takes at least four characters; never trust the count alone.
    points.reserve(std::min(static_cast<std::size_t>(count), cursor.Remaining() / 4 + 1));
    for (int i = 0; i < count; ++i)
    {
        Point p;
        if (!cursor.ReadPoint(p))
            return false;
        points.push_back(p);
    }
    return true;
}

// Decodes the operation whose letter has just been read. False when one of
// its operands cannot be read, which ends the attribute.
bool DecodeOperation(char letter, Cursor& cursor, DrawInfo& into)
{
    const bool filled = letter >= 'A' && letter <= 'Z';
    switch (letter)
    {
    case 'E':
    case 'e':
    {
        int x = 0, y = 0, w = 0, h = 0;
        if (!cursor.ReadInt(x) || !cursor.ReadInt(y) || !cursor.ReadInt(w) || !cursor.ReadInt(h))
            return false;
        into.AddCommand(DRAW_CMD_ELLIPSE, std::make_unique<DrawCmdEllipse>(Offset(x, -w), Offset(y, -h), Offset(x, w),
                                                                           Offset(y, h), filled));
        return true;
    }
    case 'P':
    case 'p':
    case 'L':
    case 'l':
    case 'B':
    case 'b':
    {
        std::vector<Point> points;
        if (!ReadPoints(cursor, points))
            return false;
        if (letter == 'P' || letter == 'p')
            into.AddCommand(DRAW_CMD_POLYGON, std::make_unique<DrawCmdPolygon>(std::move(points), filled));
        else if (letter == 'L' || letter == 'l')
            into.AddCommand(DRAW_CMD_POLYLINE, std::make_unique<DrawCmdPolyline>(std::move(points)));
        else
            into.AddCommand(DRAW_CMD_BEZIER, std::make_unique<DrawCmdBezier>(std::move(points)));
        return true;
    }
    case 'T':
    case 't':
    {
        int x = 0, y = 0, justification = 0, width = 0, count = 0;
        std::string text;
        if (!cursor.ReadInt(x) || !cursor.ReadInt(y) || !cursor.ReadInt(justification) || !cursor.ReadInt(width) ||
            !cursor.ReadInt(count) || !cursor.ReadText(count, text))
            return false;
        into.AddCommand(DRAW_CMD_TEXT, std::make_unique<DrawCmdText>(x, y, std::move(text), justification));
        return true;
    }
    // Pen and fill colour, style and font: the slot's style comes from the
    // object's attributes instead. Their operands may hold letters that
    // would otherwise read as operations (the "e" of "#fffffe00").
    case 'C':
    case 'c':
    case 'S':
        return cursor.SkipCountedText();
    case 'F':
    {
        int size = 0;
        return cursor.ReadInt(size) && cursor.SkipCountedText();
    }
    case 'I':
    {
        Point corner, size;
        return cursor.ReadPoint(corner) && cursor.ReadPoint(size) && cursor.SkipCountedText();
    }
    default:
        return true;
    }
}

} // namespace

void DecodeXdot(std::string_view text, DrawInfo& into)
{
    Cursor cursor(text);
    char letter = 0;
    while (cursor.ReadChar(letter))
        if (!DecodeOperation(letter, cursor, into))
            return;
}

} // namespace mfg
