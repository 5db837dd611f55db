#pragma once

#include <cgraph.h>

#include <string>
#include <vector>

namespace dotlib
{

// The drawer paints a text of n points n * 96 / 72 pixels high, while one
// unit of the layout becomes one pixel: laid out at their own size, texts
// would run out of their shapes and off the picture. For as long as it
// lives, every "fontsize" of the graph (the given ones and the default of
// 14) is scaled so that the layout makes room for the text as painted; the
// given values come back when it goes, so they are passed on unchanged.
class FontSizeScaling
{
public:
    FontSizeScaling(Agraph_t* graph, double factor);
    ~FontSizeScaling();
    FontSizeScaling(const FontSizeScaling&) = delete;
    FontSizeScaling& operator=(const FontSizeScaling&) = delete;

    // Puts the given values back now.
    void Restore();

private:
    struct Saved
    {
        void* object;
        Agsym_t* symbol;
        std::string value;
    };

    void Scale(void* object, Agsym_t* symbol);
    void ScaleGraphs(Agraph_t* graph, Agsym_t* symbol);

    double m_factor;
    std::vector<Saved> m_saved;
};

} // namespace dotlib
