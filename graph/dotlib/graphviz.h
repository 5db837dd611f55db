#pragma once

#include <gvc.h>

#include <string>

namespace dotlib
{

// The process's one Graphviz context. Creating it loads Graphviz's plugins,
// which costs more than laying out a small machine, so it is made on first
// use and kept until the process ends. From then on Graphviz's messages are
// collected instead of printed; see TakeGraphvizMessages.
GVC_t* GraphvizContext();

// Reads the one graph in text, as agmemread does, and forgets whatever
// followed it (agmemread alone keeps the rest, the ";" after the machine's
// closing brace say, and hands it to the next read, which then fails). Null
// when the text holds no graph.
Agraph_t* ReadDot(const char* text);

// The messages Graphviz gave since the last call, one a line, each beginning
// with "Error: " or "Warning: ".
std::string TakeGraphvizMessages();

} // namespace dotlib
