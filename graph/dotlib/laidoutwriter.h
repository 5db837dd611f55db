#pragma once

#include <cgraph.h>

#include <string>

namespace dotlib
{

// Writes a graph that Graphviz has laid out and rendered as xdot into the
// text the graph reader reads: the graph, its subgraphs, nodes and edges with
// their drawing attributes reduced to integer drawing operations (see
// ReduceXdot), "bb" as four integers with the lower-left corner at 0,0 and 4
// points of white round the drawing on every side (none when nothing is
// drawn), and the attributes the drawing styles are taken from. Nothing else
// of the layout is written. Returns false when some drawing attribute was
// malformed; what could be reduced of it is written all the same.
bool WriteLaidOut(Agraph_t* graph, std::string& out);

} // namespace dotlib
