#pragma once

#include <string>

// Machine files the reliability tests cut, damage and load, as the writer
// writes them (CR LF line ends).
namespace reliability {

// The worked example of the file format: Idle and Busy, a scripted Iterate
// action named Decay.
std::string WorkedExample();

// Every item kind: the six arithmetic actions in all three lists, the six
// comparators, infinities and a NaN, scripted actions and transitions with
// and without a final line break.
std::string EveryItemKind();

// LF line ends turned into CR LF.
std::string WithCrLf(const std::string& text);

}
