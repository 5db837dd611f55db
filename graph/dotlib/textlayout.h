#pragma once

#include <gvc.h>

namespace dotlib
{

class TextMeasure;

// Makes Graphviz measure texts through this program's own text layout, which
// asks the measure in use (see TextMeasureInUse) and, without one, leaves the
// text to Graphviz's built-in estimate. Done once, when the context is made.
void InstallTextLayout(GVC_t* context);

// Lays out with measure for as long as it lives. Graphviz lays out one graph
// at a time, so there is one measure in use at a time.
class TextMeasureInUse
{
public:
    explicit TextMeasureInUse(const TextMeasure* measure);
    ~TextMeasureInUse();
    TextMeasureInUse(const TextMeasureInUse&) = delete;
    TextMeasureInUse& operator=(const TextMeasureInUse&) = delete;

private:
    const TextMeasure* mPrevious;
};

// The name the layout gives a text whose object names no font, so that the
// measure can tell it from a font the graph names; see DefaultFontNames.
extern const char* const kUnnamedFont;

} // namespace dotlib
