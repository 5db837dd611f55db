#pragma once

#include <iosfwd>

// Where what scripts write to sys.stdout and sys.stderr goes. By default the
// interpreter writes to the process's descriptors through buffers of its
// own, so that a script's prints and the program's own output on the same
// stream arrive out of order. Routed, every write of a script goes straight
// into the program's stream, in order with what the program writes there.

// Routes the two streams of scripts into out and err, which must outlive the
// routing. Needs the running script engine; false when it is not running.
bool RouteScriptOutput(std::ostream& out, std::ostream& err);
// Gives scripts back the interpreter's own streams.
void RestoreScriptOutput();
