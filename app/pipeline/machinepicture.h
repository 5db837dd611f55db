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

// Which way the layout runs its ranks: top to bottom (the machine's own text
// says nothing, and the layout's default is this) or left to right, which
// suits a long chain.
enum class eLayoutDirection
{
    TopToBottom,
    LeftToRight,
};

// The machine's DOT text as the layout is handed it for that direction: for
// left to right, a rankdir statement after the header. The text of --dot
// stays the machine's own.
std::string WithLayoutDirection(std::string dot, eLayoutDirection direction);

// The small node that marks the first state (where Reset starts) in what
// the window hands the layout: a dot with a short arrow into the state. No
// state can be called so, as the name is not a DOT word.
inline constexpr const char* kFirstStateMark = "first state mark";

// The machine's DOT text with that mark added before its closer, so that the
// layout makes room for it; the text of --dot stays the machine's own.
std::string WithFirstStateMark(std::string dot, const std::string& firstState);

// The machine's DOT text with a blank on each side of every edge label, so
// that the layout gives each label one character of room each way and two
// labels side by side do not read as one. The text of --dot stays the
// machine's own.
std::string WithEdgeLabelRoom(std::string dot);

// What a picture of a machine is drawn with besides the machine.
struct MachinePictureOptions
{
    PictureOptions picture;
    eLayoutDirection direction = eLayoutDirection::TopToBottom;
};

// detail says why when the picture was not written; note is set when the
// drawing was too large for a PNG and was scaled down (PictureSizeNote).
// refresh lays the DOT text out and reads its drawing (a kept layout, say).
ePictureResult WriteMachinePicture(
    const cStateMachine& machine, const std::string& fileName, std::string& detail, std::string& note,
    const MachinePictureOptions& options = {},
    const std::function<GraphRefresh(std::string& dot, mfg::DrawGraph&)>& refresh = RefreshGraphFromDot);
