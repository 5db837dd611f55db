#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Numbers as the program writes and reads them, in every text it produces
// (files, DOT labels, descriptions, the command line): never in the user's
// locale, and a NaN always as "nan" whatever its sign bit, so the text does
// not depend on how the NaN arose.

// "%0.3f" of the float widened to double: descriptions and DOT labels.
std::string FormatFixed3(float value);
// "%g": six significant digits.
std::string FormatGeneral(float value);
// A number as machine files hold it, and as the editor shows it for editing:
// the shortest of "%.6g" to "%.9g" that reads back as the same float. Every
// value "%g" already gives back exactly keeps its "%g" text; the others get
// the few more digits they need, so no value changes on a save.
std::string FormatFileNumber(float value);
// "%.9g": enough digits to give the float back exactly.
std::string FormatPrecise(float value);
// The most characters WritePrecise writes.
constexpr std::size_t kPreciseRoom = 32;
// FormatPrecise's text written at out, which has kPreciseRoom characters of
// room; returns the end of the text. For output made in bulk.
char* WritePrecise(char* out, float value);

// Reads one whole word as a number of a machine file: decimal notation
// (optional sign, digits with an optional point and fraction, optional
// exponent) or inf, infinity, nan in any letter case with an optional sign.
// Out-of-range values become +-inf or round toward zero as C's strtof makes
// them. False for any other word ("1.5abc", "0x10", "").
bool ParseNumberWord(std::string_view word, float& value);
