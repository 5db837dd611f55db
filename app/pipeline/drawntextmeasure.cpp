#include "app/pipeline/drawntextmeasure.h"

#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawstyle.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace
{

// Past this many texts the kept measures start afresh rather than tracking
// which are old.
constexpr std::size_t kKeptLimit = 16384;

// A text's room depends on its face, its size cut to whole points, its
// style and the text alone, and the fonts a process sees do not change while
// it runs: each text is measured once, whichever thread lays out. Shaping a
// text costs far more than finding it again, and most of a machine's texts
// come back with every layout.
class KeptMeasures
{
public:
    static KeptMeasures& Instance()
    {
        static KeptMeasures kept;
        return kept;
    }

    // The key of a text in a font, written into key: the name, the size and
    // the style, each ended by a byte no name holds, then the text.
    static void MakeKey(std::string& key, const mfg::DrawStyle& style, std::string_view text)
    {
        key.assign(style.fontName);
        key += '\0';
        key += std::to_string(style.fontSize);
        key += '\0';
        key += static_cast<char>('0' + style.fontStyle);
        key += text;
    }

    bool Find(const std::string& key, dotlib::TextBox& box)
    {
        const std::lock_guard lock(mMutex);
        const auto found = mBoxes.find(key);
        if (found == mBoxes.end())
            return false;
        box = found->second;
        return true;
    }

    void Keep(const std::string& key, const dotlib::TextBox& box)
    {
        const std::lock_guard lock(mMutex);
        if (mBoxes.size() >= kKeptLimit)
            mBoxes.clear();
        mBoxes.emplace(key, box);
    }

private:
    std::mutex mMutex;
    std::unordered_map<std::string, dotlib::TextBox> mBoxes;
};

} // namespace

dotlib::TextBox CDrawnTextMeasure::Measure(const dotlib::TextFont& font, std::string_view text) const
{
    // The style the graph reader will give the text's slot: the size cut to
    // whole points, as the reader reads it.
    mfg::DrawStyle style;
    style.fontName = font.name;
    style.fontSize = static_cast<int>(font.size);
    if (font.bold && font.italic)
        style.fontStyle = mfg::FONT_STYLE_BOLD_ITALIC;
    else if (font.bold)
        style.fontStyle = mfg::FONT_STYLE_BOLD;
    else if (font.italic)
        style.fontStyle = mfg::FONT_STYLE_ITALIC;

    thread_local std::string key;
    KeptMeasures::MakeKey(key, style, text);
    dotlib::TextBox box;
    if (KeptMeasures::Instance().Find(key, box))
        return box;
    const mfg::GraphDrawer::TextExtent extent = mfg::GraphDrawer::MeasureText(style, std::string(text));
    box = dotlib::TextBox{static_cast<double>(extent.width), static_cast<double>(extent.height),
                          static_cast<double>(extent.ascent)};
    KeptMeasures::Instance().Keep(key, box);
    return box;
}

const CDrawnTextMeasure& CDrawnTextMeasure::Instance()
{
    static const CDrawnTextMeasure measure;
    return measure;
}
