#pragma once

#include <string>
#include <string_view>

// What the graph view adds to a machine's DOT text before the layout, so
// that the drawing stays put while the machine runs: each value line of a
// state's label ("Init: ", "Value: ") is laid out as if its number took at
// least kValueRoom, and a step can then show any value up to that width in
// place. The drawing's own texts are put back after the layout (a relabel);
// the machine's DOT text itself stays as the machine writes it.

// The widest value text a state's box keeps room for.
constexpr std::string_view kValueRoom = "-1234567.891";

std::string WithValueRoom(std::string_view dot);
