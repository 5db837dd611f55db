#include "app/pipeline/machinepicture.h"

#include "app/pipeline/firededge.h"
#include "app/pipeline/graphpipeline.h"
#include "app/pipeline/headlesspainting.h"

#include "graph/drawing/drawgraph.h"

ePictureResult WriteMachinePicture(const cStateMachine& machine, const std::string& fileName, std::string& detail,
                                   std::string& note,
                                   const std::function<GraphRefresh(const cStateMachine&, mfg::DrawGraph&)>& refresh)
{
    note.clear();
    const CHeadlessPainting painting;
    mfg::DrawGraph graph;
    const GraphRefresh refreshed = refresh(machine, graph);
    if (!refreshed.layoutError.empty())
    {
        detail = refreshed.layoutError;
        return ePictureResult::NotLaidOut;
    }
    if (!refreshed.readComplete)
    {
        detail = "the laid-out graph could not be read";
        return ePictureResult::NotLaidOut;
    }
    LightEdge(graph, FiredEdgeOf(machine));
    note = PictureSizeNote(refreshed.size);
    QString error;
    if (!SaveGraphPicture(graph, QString::fromStdString(fileName), error))
    {
        detail = error.toStdString();
        return ePictureResult::NotWritten;
    }
    return ePictureResult::Written;
}
