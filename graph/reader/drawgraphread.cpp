#include "graph/drawing/drawgraph.h"
#include "graph/reader/graphreadcontext.h"
#include "graph/reader/mfglexer.h"

#include <typeinfo>

namespace mfg
{

bool DrawGraph::Read(std::istream& in)
{
    // A graph of exactly this class announces its objects' destruction only
    // to itself, so the old objects can all go without being detached.
    if (typeid(*this) == typeid(DrawGraph))
        ClearUnannounced();
    else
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
