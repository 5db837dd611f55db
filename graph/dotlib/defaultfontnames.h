#pragma once

#include <cgraph.h>

#include <string>
#include <vector>

namespace dotlib
{

// Graphviz measures a text whose object names no font in its own default,
// Times-Roman, while the drawer paints it in the fallback of its font family.
// For as long as it lives, every graph, node and edge without a "fontname"
// names kUnnamedFont instead, which the text layout hands to the measure as
// no name at all; the empty values come back when it goes, so nothing of it
// reaches the laid-out text.
class DefaultFontNames
{
public:
    explicit DefaultFontNames(Agraph_t* graph);
    ~DefaultFontNames();
    DefaultFontNames(const DefaultFontNames&) = delete;
    DefaultFontNames& operator=(const DefaultFontNames&) = delete;

    // Puts the empty values back now.
    void Restore();

private:
    struct Marked
    {
        void* object;
        Agsym_t* symbol;
    };

    void Mark(void* object, Agsym_t* symbol);
    void MarkGraphs(Agraph_t* graph, Agsym_t* symbol);

    std::vector<Marked> mMarked;
};

} // namespace dotlib
