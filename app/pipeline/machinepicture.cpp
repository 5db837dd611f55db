#include "app/pipeline/machinepicture.h"

#include "app/pipeline/firededge.h"
#include "app/pipeline/graphpipeline.h"
#include "app/pipeline/headlesspainting.h"

#include "graph/drawing/drawgraph.h"
#include "model/statemachine.h"

#include <algorithm>
#include <string_view>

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
    static constexpr std::string_view kLabel = "[label = \"";
    const std::string_view source = dot;
    std::string result;
    result.reserve(source.size() + source.size() / 16);
    std::string_view::size_type line = 0;
    while (line < source.size())
    {
        const std::string_view::size_type newline = source.find('\n', line);
        const std::string_view::size_type end = newline == std::string_view::npos ? source.size() : newline + 1;
        const std::string_view text = source.substr(line, end - line);
        const std::string_view::size_type arrow = text.find("->");
        const std::string_view::size_type label = text.find(kLabel);
        const std::string_view::size_type opening = label == std::string_view::npos ? label : label + kLabel.size();
        const std::string_view::size_type closer =
            arrow < label && label != std::string_view::npos ? text.find("\"]", opening) : std::string_view::npos;
        if (closer != std::string_view::npos)
        {
            result.append(text.substr(0, opening));
            result.push_back(' ');
            result.append(text.substr(opening, closer - opening));
            result.push_back(' ');
            result.append(text.substr(closer));
        }
        else
        {
            result.append(text);
        }
        line = end;
    }
    return result;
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
