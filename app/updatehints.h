#pragma once

// What an update of the document's views says about its cause. A view reads
// the cause from here, never from which view sent the update.
enum class eUpdateHint
{
    // Anything may have changed (a view's first update, or a caller that
    // does not say).
    Any,
    // The machine's structure or an item's text was edited.
    Edited,
    // The machine took a step (or stepped back): only values and the
    // current state changed.
    Stepped,
    // The machine was reset: only values and the current state changed.
    Reset,
};
