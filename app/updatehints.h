#pragma once

// What an update of the document's views tells them about its cause, for the
// views that show more than the machine itself (the graph follows the current
// state after a step and starts following again after a Reset).
namespace hint
{
// Anything may have changed.
constexpr int kAny = 0;
// The machine took a step: only values and the current state changed.
constexpr int kStep = 1;
// The machine was reset: only values and the current state changed.
constexpr int kReset = 2;
} // namespace hint
