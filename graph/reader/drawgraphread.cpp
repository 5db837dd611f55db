#include "graph/drawing/drawgraph.h"
#include "graph/reader/graphreadcontext.h"
#include "graph/reader/mfglexer.h"

namespace mfg
{

bool DrawGraph::Read(std::istream& in)
{
    Clear();
    int result = 1;
    {
        MfgLexer scanner(&in, nullptr);
        GraphReadContext context(&scanner, this);
        result = ParseGraph(context);
    }
    // After a failed parse the graph keeps what was read before the error,
    // numbered and drawable as far as it goes.
    RekeyIds();
    BuildDrawCommands(nullptr);
    return result == 0;
}

} // namespace mfg
