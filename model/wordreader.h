#pragma once

#include <iosfwd>
#include <string>

// The machine file reader's view of its input: words separated by white
// space, and script texts taken by their exact length. Reads through the
// stream's buffer and never further than the data.

// The next word, skipping any white space before it; false (and an empty
// word) when the input ends first. Stops right after the word's last
// character.
bool ReadWord(std::istream& in, std::string& word);

// Exactly count characters from where the last word ended; false when the
// input holds fewer. Grows text only as far as data arrives, so a huge count
// in a damaged file costs nothing.
bool ReadCharacters(std::istream& in, std::size_t count, std::string& text);

// Where the stream's next character is, or -1 when that cannot be told.
long long CurrentOffset(std::istream& in);

// The 1-based line at offset (counting LFs before it), by reading the stream
// again from its start; 0 when the stream cannot be rewound. Leaves the
// stream at offset.
int LineAtOffset(std::istream& in, long long offset);
