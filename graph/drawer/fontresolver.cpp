#include "graph/drawer/fontresolver.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <tuple>
#include <vector>

#include "graph/drawing/drawstyle.h"

namespace mfg
{
namespace
{

struct PatternDeleter
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// What a name asks for once its style words are taken off.
struct FontRequest
{
    Pattern pattern;
    bool bold = false;
    bool italic = false;
};

const char* GenericFamily(int fontFamily)
{
    switch (fontFamily)
    {
    case FONT_FAMILY_DECORATIVE:
        return "fantasy";
    case FONT_FAMILY_MODERN:
        return "monospace";
    case FONT_FAMILY_SCRIPT:
        return "cursive";
    case FONT_FAMILY_SWISS:
        return "sans-serif";
    default:
        return "serif";
    }
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The style part of a PostScript name ("Bold", "BoldOblique", "Roman",
// "MediumItalic"): true when it is made of style words alone, which then say
// whether the face is bold and italic.
bool ReadPostScriptStyle(std::string_view suffix, bool& bold, bool& italic)
{
    struct Word
    {
        std::string_view text;
        bool bold;
        bool italic;
    };
    static constexpr Word words[] = {
        {"bold", true, false},   {"demibold", true, false}, {"semibold", true, false}, {"demi", true, false},
        {"heavy", true, false},  {"black", true, false},    {"italic", false, true},   {"oblique", false, true},
        {"roman", false, false}, {"regular", false, false}, {"book", false, false},    {"medium", false, false},
        {"light", false, false}, {"normal", false, false},
    };
    const std::string lower = Lower(suffix);
    std::string_view rest = lower;
    bool isBold = false;
    bool isItalic = false;
    while (!rest.empty())
    {
        bool found = false;
        for (const Word& word : words)
            if (rest.substr(0, word.text.size()) == word.text)
            {
                isBold = isBold || word.bold;
                isItalic = isItalic || word.italic;
                rest.remove_prefix(word.text.size());
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    if (lower.empty())
        return false;
    bold = isBold;
    italic = isItalic;
    return true;
}

Pattern FamilyPattern(std::string_view family)
{
    Pattern pattern(FcPatternCreate());
    const std::string text(family);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(text.c_str()));
    return pattern;
}

FontRequest ReadName(const std::string& name)
{
    FontRequest request;
    if (name.find(':') != std::string::npos)
    {
        request.pattern.reset(FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str())));
        int weight = 0;
        int slant = 0;
        if (request.pattern && FcPatternGetInteger(request.pattern.get(), FC_WEIGHT, 0, &weight) == FcResultMatch)
            request.bold = weight >= FC_WEIGHT_DEMIBOLD;
        if (request.pattern && FcPatternGetInteger(request.pattern.get(), FC_SLANT, 0, &slant) == FcResultMatch)
            request.italic = slant != FC_SLANT_ROMAN;
        if (request.pattern)
            return request;
    }
    const std::size_t dash = name.rfind('-');
    if (dash != std::string::npos && dash > 0 &&
        ReadPostScriptStyle(std::string_view(name).substr(dash + 1), request.bold, request.italic))
        request.pattern = FamilyPattern(std::string_view(name).substr(0, dash));
    else
        request.pattern = FamilyPattern(name);
    return request;
}

// The family of fontconfig's best match, or empty when there is none.
QString MatchFamily(FcPattern* pattern, bool bold, bool italic)
{
    FcPatternDel(pattern, FC_WEIGHT);
    FcPatternDel(pattern, FC_SLANT);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern, &result));
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || family == nullptr)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

// The families fontconfig's rules put behind a family name, the name itself
// left out.
std::vector<std::string> SubstitutedFamilies(std::string_view family)
{
    const Pattern pattern = FamilyPattern(family);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    std::vector<std::string> families;
    FcChar8* value = nullptr;
    for (int i = 1; FcPatternGetString(pattern.get(), FC_FAMILY, i, &value) == FcResultMatch; ++i)
        families.emplace_back(reinterpret_cast<const char*>(value));
    return families;
}

// Whether fontconfig finds a font for a family name, or a rule of its own for
// it, rather than the default every unknown name gets.
bool IsKnownFamily(std::string_view family, const QString& matched)
{
    if (matched.compare(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())), Qt::CaseInsensitive) ==
        0)
        return true;
    static const std::vector<std::string> unknown = SubstitutedFamilies("mallowick-no-such-family");
    return SubstitutedFamilies(family) != unknown;
}

// The family part of a pattern, for telling a known name from an unknown one.
std::string PatternFamily(FcPattern* pattern)
{
    FcChar8* family = nullptr;
    if (pattern == nullptr || FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch)
        return std::string();
    return reinterpret_cast<const char*>(family);
}

} // namespace

ResolvedFont ResolveFont(const std::string& name, int fontFamily, int fontStyle)
{
    static std::mutex mutex;
    static std::map<std::tuple<std::string, int, int>, ResolvedFont> resolved;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_tuple(name, fontFamily, fontStyle);
    if (const auto found = resolved.find(key); found != resolved.end())
        return found->second;

    ResolvedFont font;
    FontRequest request = name.empty() ? FontRequest{FamilyPattern(GenericFamily(fontFamily))} : ReadName(name);
    font.bold = request.bold || fontStyle == FONT_STYLE_BOLD || fontStyle == FONT_STYLE_BOLD_ITALIC;
    font.italic = request.italic || fontStyle == FONT_STYLE_ITALIC || fontStyle == FONT_STYLE_BOLD_ITALIC;
    const std::string family = PatternFamily(request.pattern.get());
    font.family = MatchFamily(request.pattern.get(), font.bold, font.italic);
    // A name this machine has no font and no rule for falls back like no name.
    if (!name.empty() && !font.family.isEmpty() && !IsKnownFamily(family, font.family))
        font.family.clear();
    if (font.family.isEmpty() && !name.empty())
    {
        const Pattern fallback = FamilyPattern(GenericFamily(fontFamily));
        font.family = MatchFamily(fallback.get(), font.bold, font.italic);
    }
    // Without fonts Qt paints with whatever it has; a picture that keeps its
    // texts as text still names a family a viewer can resolve.
    if (font.family.isEmpty())
        font.family = QString::fromLatin1(GenericFamily(fontFamily));
    resolved.emplace(key, font);
    return font;
}

} // namespace mfg
