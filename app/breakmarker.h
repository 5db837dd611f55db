#pragma once

#include <QColor>

// The colour that marks a state a run stops on entering (Break on Enter),
// in the tree and in the graph alike; a darker red than the current state's
// outline, so the two never read as one.
inline QColor BreakMarkerColor()
{
    return QColor(0xc6, 0x28, 0x28);
}
