#pragma once

#include <QString>

#include <string>

namespace mfg
{

// The face a slot's font is painted in, as the desktop resolves its name.
struct ResolvedFont
{
    // A family the font database holds; the generic family's name ("serif",
    // "monospace", ...) when fontconfig knows of no fonts at all.
    QString family;
    bool bold = false;
    bool italic = false;
};

// Resolves a font name the way fontconfig does (Courier to Liberation Mono,
// or whatever this machine maps it to). PostScript-style names that Graphviz
// users write ("Helvetica-Bold", "Times-Italic", "Courier-BoldOblique") ask
// for their bold and italic faces; a name with a colon is read as a fontconfig
// pattern. An empty name, or one that this machine has neither a font nor a
// fontconfig rule for, falls back to the generic family of fontFamily
// (FONT_FAMILY_*). fontStyle (FONT_STYLE_*) adds
// bold and italic. Answers are kept for the rest of the process; safe to call
// from any thread.
ResolvedFont ResolveFont(const std::string& name, int fontFamily, int fontStyle);

} // namespace mfg
