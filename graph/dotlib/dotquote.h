#pragma once

#include <string>
#include <string_view>

// How the laid-out text spells values so that the graph reader takes them
// back byte for byte. That reader interprets no escapes: inside a quoted
// string a backslash and the byte after it stay two bytes, and only a
// backslash before a line end is dropped as a line continuation. A value is
// therefore written as it is, except that a double quote not already behind a
// backslash gets one (it could not be carried otherwise) and line ends become
// blanks (they would be taken for continuations or dropped).
namespace dotlib
{

// Appends raw as the reader will see it, and returns true when it ends in a
// backslash that still needs a following byte other than the closing quote.
bool AppendReaderText(std::string& out, std::string_view raw);

// The number of bytes the drawing decoder takes a text of drawing
// operations for, given as the reader holds it: a backslash before a double
// quote is read together with it as the quote alone. Counts of texts are
// written in these bytes.
std::size_t DecodedLength(std::string_view readerText);

// Appends raw as a complete quoted string.
void AppendQuoted(std::string& out, std::string_view raw);

// Appends a name or value bare when the reader takes it as one identifier
// (and not as a keyword), quoted otherwise.
void AppendId(std::string& out, std::string_view raw);

// True when the reader scans raw, written bare, as exactly one identifier.
bool IsPlainId(std::string_view raw);

} // namespace dotlib
