#pragma once

// Paints off screen once, on the calling thread (not the window's): the
// first fills of a window's size start the helper threads Qt's painting
// splits large fills over, which the window's thread would otherwise start
// one by one in the middle of its first paint.
void WarmUpPainting();
