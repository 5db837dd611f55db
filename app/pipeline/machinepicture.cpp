#include "app/pipeline/machinepicture.h"

#include "app/pipeline/firededge.h"
#include "app/pipeline/graphpipeline.h"
#include "app/pipeline/headlesspainting.h"

#include "graph/drawing/drawgraph.h"
#include "model/statemachine.h"

#include <algorithm>

std::string WithLayoutDirection(std::string dot, eLayoutDirection direction)
{
    if (direction == eLayoutDirection::TopToBottom)
        return dot;
    const std::string::size_type header = dot.find('\n');
    if (header != std::string::npos)
        dot.insert(header + 1, "\trankdir=LR;\n");
    return dot;
}

std::string WithFirstStateMark(std::string dot, const std::string& firstState)
{
    const std::string::size_type closer = dot.rfind('}');
    if (closer == std::string::npos || firstState.empty())
        return dot;
    const std::string mark = std::string("\"") + kFirstStateMark + "\"";
    dot.insert(closer, "\t" + mark + "[shape=point][width=0.08][height=0.08][label=\"\"];\n\t" + mark + "->" +
                           firstState + "[arrowsize=0.5];\n");
    return dot;
}

std::string WithEdgeLabelRoom(std::string dot)
{
    static const std::string kLabel = "[label = \"";
    std::string::size_type line = 0;
    while (line < dot.size())
    {
        const std::string::size_type end = std::min(dot.find('\n', line), dot.size());
        const std::string::size_type arrow = dot.find("->", line);
        const std::string::size_type label = dot.find(kLabel, line);
        if (arrow < end && label < end && arrow < label)
        {
            const std::string::size_type text = label + kLabel.size();
            const std::string::size_type closer = dot.find("\"]", text);
            if (closer < end)
            {
                dot.insert(closer, 1, ' ');
                dot.insert(text, 1, ' ');
            }
        }
        line = std::min(dot.find('\n', line), dot.size()) + 1;
    }
    return dot;
}

ePictureResult WriteMachinePicture(const cStateMachine& machine, const std::string& fileName, std::string& detail,
                                   std::string& note, const MachinePictureOptions& options,
                                   const std::function<GraphRefresh(std::string& dot, mfg::DrawGraph&)>& refresh)
{
    note.clear();
    const CHeadlessPainting painting;
    mfg::DrawGraph graph;
    std::string dot;
    machine.WriteDot(dot);
    dot = WithLayoutDirection(std::move(dot), options.direction);
    const GraphRefresh refreshed = refresh(dot, graph);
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
    const QString name = QString::fromStdString(fileName);
    // An SVG has no largest side: only a PNG is ever scaled down.
    if (PictureFormatOf(name, options.picture) == ePictureFormat::Png)
        note = PictureSizeNote(refreshed.size, options.picture.scale);
    QString error;
    if (!SaveGraphPicture(graph, name, error, options.picture))
    {
        detail = error.toStdString();
        return ePictureResult::NotWritten;
    }
    return ePictureResult::Written;
}
