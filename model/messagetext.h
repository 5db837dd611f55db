#pragma once

#include <string>
#include <string_view>

// Text from a file or a script put into a message for the user: control
// characters, DEL and bytes that are not valid UTF-8 appear as \xNN, so
// that no escape code of a damaged file reaches the
// terminal or a message box. Line feeds and tabs stay when keepLayout is
// set, for multi-line texts such as script errors.
std::string EscapeForMessage(std::string_view text, bool keepLayout = false);

// EscapeForMessage of a word that may be huge (a file of one endless word):
// at most maxCharacters of it, then "…".
std::string QuoteForMessage(std::string_view word, std::size_t maxCharacters = 60);
