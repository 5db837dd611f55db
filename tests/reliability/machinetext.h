#pragma once

#include <cstddef>
#include <string>

// Machine files the reliability tests cut, damage and load, as the writer
// writes them (CR LF line ends).
namespace reliability
{

// The worked example of the file format: Idle and Busy, a scripted Iterate
// action named Decay.
std::string WorkedExample();

// Every item kind: the six arithmetic actions in all three lists, the six
// comparators, infinities and a NaN, scripted actions and transitions with
// and without a final line break.
std::string EveryItemKind();

// LF line ends turned into CR LF.
std::string WithCrLf(const std::string& text);

} // namespace reliability

namespace reliability
{

// count states S0 ... in a ring: each adds 1 on entering and moves on to the
// next when its value is at least 0.
std::string RingMachine(int count);

// One state named name adding 1 on every step, with a transition to itself.
std::string ArithmeticMachine(const std::string& name);

// One state named name whose Iterate action is a script of about
// scriptBytes characters (a long documentation string) adding 1.
std::string ScriptedMachine(const std::string& name, std::size_t scriptBytes);

} // namespace reliability
