#pragma once

#include <string>

class CScintillaWnd;

// Reads what the Scintilla component holds and shows, for the tests.
namespace scintillaprobe
{
// Runs the lexer over the whole text, so that styles and fold levels are
// there without a paint.
void StyleAll(CScintillaWnd& editor);
int StyleAt(const CScintillaWnd& editor, std::size_t position);
bool IsFoldHeader(const CScintillaWnd& editor, int line);
std::string Property(const CScintillaWnd& editor, const char* key);
// Whether the text area, painted now, shows the matching-brace background.
bool ShowsBraceHighlight(CScintillaWnd& editor);
// Whether a line is painted along the bottom of that text line, across the
// right half of the text area, where short lines leave the background.
bool ShowsLineBelow(CScintillaWnd& editor, int line);
// Clicks the middle of margin at the height of line, as the mouse does.
void ClickMargin(CScintillaWnd& editor, int margin, int line);
} // namespace scintillaprobe
