#include "graph/dotlib/textlayout.h"

#include "graph/dotlib/textmeasure.h"

#include <gvplugin.h>
#include <gvplugin_textlayout.h>
#include <textspan.h>

#include <cstring>

// Chooses the best text layout engine installed; libgvc exports it without
// declaring it. Graphviz chooses once, when the context is made, so a text
// layout added later is only taken after choosing again.
extern "C" int gvtextlayout_select(GVC_t* gvc);

namespace dotlib
{

const char* const kUnnamedFont = "mallowick-unnamed-font";

namespace
{

// Above every text layout that Graphviz's own plugins install.
constexpr int kQuality = 1000;

const TextMeasure*& CurrentMeasure()
{
    static const TextMeasure* measure = nullptr;
    return measure;
}

boolean LayOutText(textspan_t* span, char** fontpath)
{
    const TextMeasure* measure = CurrentMeasure();
    if (measure == nullptr || span == nullptr || span->font == nullptr)
        return FALSE;
    TextFont font;
    const char* name = span->font->name;
    if (name != nullptr && std::strcmp(name, kUnnamedFont) != 0)
        font.name = name;
    font.size = span->font->size;
    font.bold = (span->font->flags & HTML_BF) != 0;
    font.italic = (span->font->flags & HTML_IF) != 0;
    const TextBox box = measure->Measure(font, span->str != nullptr ? span->str : "");
    span->size.x = box.width;
    span->size.y = box.height;
    span->yoffset_layout = box.ascent;
    // Graphviz sets a label's first baseline one font size below the label's
    // top and then moves every baseline by this offset: the baseline goes
    // where the painted font's ascent puts it.
    span->yoffset_centerline = span->font->size - box.ascent;
    span->layout = nullptr;
    span->free_layout = nullptr;
    if (fontpath != nullptr)
        *fontpath = nullptr;
    return TRUE;
}

gvtextlayout_engine_t engine{LayOutText};

gvplugin_installed_t types[] = {
    {0, "textlayout", kQuality, &engine, nullptr},
    {0, nullptr, 0, nullptr, nullptr},
};

gvplugin_api_t apis[] = {
    {API_textlayout, types},
    {static_cast<api_t>(0), nullptr},
};

char packageName[] = "mallowick";
gvplugin_library_t library{packageName, apis};

} // namespace

void InstallTextLayout(GVC_t* context)
{
    gvAddLibrary(context, &library);
    gvtextlayout_select(context);
}

TextMeasureInUse::TextMeasureInUse(const TextMeasure* measure) : mPrevious(CurrentMeasure())
{
    CurrentMeasure() = measure;
}

TextMeasureInUse::~TextMeasureInUse()
{
    CurrentMeasure() = mPrevious;
}

} // namespace dotlib
