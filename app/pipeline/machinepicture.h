#pragma once

#include "app/pipeline/graphpipeline.h"

#include <functional>
#include <string>

class cStateMachine;

// Draws a machine's graph, as the graph view shows it, into a PNG or SVG
// file without a display.
enum class ePictureResult
{
    Written,
    // The layout rejected the machine's DOT text; nothing was written.
    NotLaidOut,
    // The picture file could not be written.
    NotWritten,
};

// detail says why when the picture was not written; note is set when the
// drawing was too large for a picture and was scaled down (PictureSizeNote).
// refresh lays the machine out and reads its drawing (a kept layout, say).
ePictureResult WriteMachinePicture(
    const cStateMachine& machine, const std::string& fileName, std::string& detail, std::string& note,
    const std::function<GraphRefresh(const cStateMachine&, mfg::DrawGraph&)>& refresh = RefreshGraph);
