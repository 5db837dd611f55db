#include "app/pipeline/machinedrawing.h"

#include "graph/drawer/graphdrawer.h"
#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawinfo.h"
#include "graph/drawing/drawnode.h"
#include "graph/model/attriblist.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace
{

constexpr int kShapeSlot = 0;
constexpr int kLabelSlot = 1;
constexpr double kMetersPerInch = 0.0254;
// Room kept between a label's text and the inner edge of its outline, in
// layout units: the outline's own pen and a little white.
constexpr double kShapeMargin = 3.0;

std::vector<mfg::DrawCmdText*> LabelTexts(mfg::DrawNode& node)
{
    std::vector<mfg::DrawCmdText*> texts;
    mfg::DrawInfo& label = node.GetDrawInfo(kLabelSlot);
    for (int i = 0; i < label.GetCommandCount(); ++i)
        if (label.GetCommandType(i) == mfg::DRAW_CMD_TEXT)
            texts.push_back(static_cast<mfg::DrawCmdText*>(label.GetCommand(i)));
    return texts;
}

// Where a text lies, as the drawer paints it, in layout units (y upwards).
struct TextBox
{
    int left;
    int bottom;
    int right;
    int top;
};

// Extents of texts exactly as the drawer measures them when it paints them:
// by painting them, off screen.
class CTextMeasure
{
public:
    explicit CTextMeasure(int dotsPerInch) : mImage(1, 1, QImage::Format_RGB32)
    {
        const int dotsPerMeter = static_cast<int>(dotsPerInch / kMetersPerInch + 0.5);
        mImage.setDotsPerMeterX(dotsPerMeter);
        mImage.setDotsPerMeterY(dotsPerMeter);
    }

    // Where text would lie painted in place of the drawn one.
    TextBox Box(const mfg::DrawStyle& style, const mfg::DrawCmdText& drawn, const std::string& text)
    {
        // A text's extent moves with its anchor and depends on nothing else
        // but its face, size, justification and the text: each one is
        // measured once (most nodes show the same value lines).
        const int x = drawn.GetX();
        const int y = drawn.GetY();
        MeasureKey key{style.fontName, style.fontFamily,         style.fontStyle,
                       style.fontSize, drawn.GetJustification(), text};
        const auto found = mMeasured.find(key);
        if (found != mMeasured.end())
        {
            const TextBox& at = found->second;
            return {at.left + x, at.bottom + y, at.right + x, at.top + y};
        }
        if (!mPainter)
            mPainter.emplace(&mImage);
        mfg::DrawInfo slot(nullptr, 0, kLabelSlot);
        slot.SetStyle(style);
        slot.AddCommand(mfg::DRAW_CMD_TEXT, std::make_unique<mfg::DrawCmdText>(x, y, text, drawn.GetJustification()));
        mDrawer.DrawSlot(*mPainter, slot);
        const int* extent = slot.GetCommand(0)->GetBounds();
        mMeasured.emplace(std::move(key), TextBox{extent[0] - x, extent[1] - y, extent[2] - x, extent[3] - y});
        return {extent[0], extent[1], extent[2], extent[3]};
    }

    int Width(const mfg::DrawStyle& style, const mfg::DrawCmdText& drawn, const std::string& text)
    {
        const TextBox box = Box(style, drawn, text);
        return box.right - box.left;
    }

private:
    using MeasureKey = std::tuple<std::string, int, int, int, int, std::string>;

    QImage mImage;
    std::optional<QPainter> mPainter;
    mfg::GraphDrawer mDrawer;
    std::map<MeasureKey, TextBox> mMeasured;
};

// The shape a node's label must stay inside: the innermost of its outlines
// (a double circle has two).
const mfg::DrawCmd* InnerOutline(const mfg::DrawInfo& shape, int& type)
{
    const mfg::DrawCmd* inner = nullptr;
    long long innerArea = 0;
    for (int i = 0; i < shape.GetCommandCount(); ++i)
    {
        const int kind = shape.GetCommandType(i);
        if (kind != mfg::DRAW_CMD_ELLIPSE && kind != mfg::DRAW_CMD_POLYGON)
            continue;
        const int* b = shape.GetCommand(i)->GetBounds();
        const long long area = static_cast<long long>(b[2] - b[0]) * (b[3] - b[1]);
        if (inner == nullptr || area < innerArea)
        {
            inner = shape.GetCommand(i);
            innerArea = area;
            type = kind;
        }
    }
    return inner;
}

// Whether a text lying in box stays inside the node's shape with
// kShapeMargin to spare inside the outline: within an ellipse, both ends of
// the line at its top and at its bottom (where the ellipse is narrowest for
// that line); within any other shape, its bounds.
bool FitsInShape(const mfg::DrawInfo& shape, const TextBox& box)
{
    int type = 0;
    const mfg::DrawCmd* outline = InnerOutline(shape, type);
    if (outline == nullptr)
        return false;
    const int* b = outline->GetBounds();
    const double left = std::min(b[0], b[2]);
    const double right = std::max(b[0], b[2]);
    const double bottom = std::min(b[1], b[3]);
    const double top = std::max(b[1], b[3]);
    if (type != mfg::DRAW_CMD_ELLIPSE)
        return box.left >= left + kShapeMargin && box.right <= right - kShapeMargin &&
               box.bottom >= bottom + kShapeMargin && box.top <= top - kShapeMargin;
    const double cx = (left + right) / 2;
    const double cy = (bottom + top) / 2;
    const double halfWidth = (right - left) / 2 - kShapeMargin;
    const double halfHeight = (top - bottom) / 2 - kShapeMargin;
    if (halfWidth <= 0 || halfHeight <= 0)
        return false;
    for (const double x : {double(box.left), double(box.right)})
        for (const double y : {double(box.bottom), double(box.top)})
        {
            const double dx = (x - cx) / halfWidth;
            const double dy = (y - cy) / halfHeight;
            if (dx * dx + dy * dy > 1.0)
                return false;
        }
    return true;
}

bool SameLines(const std::vector<mfg::DrawCmdText*>& texts, const std::vector<std::string>& lines)
{
    if (texts.size() != lines.size())
        return false;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i]->GetText() != lines[i])
            return false;
    return true;
}

} // namespace

std::unique_ptr<CMachineDrawing> CMachineDrawing::LayOut(std::string dot)
{
    auto drawing = std::make_unique<CMachineDrawing>();
    drawing->mSummary = SummariseDot(dot);
    drawing->mRefresh = RefreshGraphFromDot(dot, drawing->mGraph);
    return drawing;
}

std::unique_ptr<CMachineDrawing> CMachineDrawing::FromLaidOut(std::string_view dot, std::string_view laidOut,
                                                              std::string layoutError)
{
    auto drawing = std::make_unique<CMachineDrawing>();
    drawing->mSummary = SummariseDot(dot);
    drawing->mRefresh = ReadLaidOutGraph(laidOut, std::move(layoutError), drawing->mGraph);
    return drawing;
}

std::unique_ptr<CMachineDrawing> CMachineDrawing::Empty()
{
    // What the layout makes of a graph without nodes: nothing to draw.
    constexpr std::string_view kDot = "digraph StateMachine {\n};\n";
    constexpr std::string_view kLaidOut = "digraph StateMachine {\n\tgraph [bb=\"0,0,0,0\"];\n}\n";
    return FromLaidOut(kDot, kLaidOut, std::string());
}

void CMachineDrawing::IndexNodes()
{
    if (mIndexed)
        return;
    mIndexed = true;
    for (mfg::Node* node : mGraph.GetNodes())
        if (auto* drawable = dynamic_cast<mfg::DrawNode*>(node))
            mNodes[node->GetAttribs().Get("_mfg_id")].node = drawable;
    for (std::size_t i = 0; i < mSummary.nodes.size(); ++i)
        if (const auto found = mNodes.find(mSummary.nodes[i].name); found != mNodes.end())
            found->second.shown = i;
}

mfg::DrawNode* CMachineDrawing::FindNode(const std::string& name)
{
    IndexNodes();
    const auto found = mNodes.find(name);
    return found == mNodes.end() ? nullptr : found->second.node;
}

CMachineDrawing::eRelabel CMachineDrawing::Relabel(const DotSummary& now, int dotsPerInch, eMisfit misfit)
{
    // A drawing the layout rejected or that was read in part has nothing to
    // patch: only a layout can make it whole.
    if (!mRefresh.layoutError.empty() || !mRefresh.readComplete)
        return eRelabel::NeedsLayout;
    const bool refuse = misfit == eMisfit::Refuse;
    bool needsLayout = now.structure != mSummary.structure || now.nodes.size() != mSummary.nodes.size();
    if (needsLayout && refuse)
        return eRelabel::NeedsLayout;
    IndexNodes();

    // First every check, so that a drawing that must be laid out again is
    // left whole when misfits are refused.
    struct Change
    {
        Node* node;
        const DotNode* now;
        bool texts;
        bool color;
        bool overflows;
    };
    std::vector<Change> changes;
    CTextMeasure measure(dotsPerInch);
    for (const DotNode& wanted : now.nodes)
    {
        const auto found = mNodes.find(wanted.name);
        if (found == mNodes.end() || found->second.node == nullptr || found->second.shown == kNotShown)
        {
            if (refuse)
                return eRelabel::NeedsLayout;
            needsLayout = true;
            continue;
        }
        Node& node = found->second;
        const DotNode& shown = mSummary.nodes[node.shown];
        bool texts = shown.lines != wanted.lines;
        const bool color = shown.color != wanted.color;
        if (!texts && !color)
            continue;
        bool overflows = false;
        if (texts)
        {
            const std::vector<mfg::DrawCmdText*> drawn = LabelTexts(*node.node);
            if (!wanted.plainLabel || wanted.lines.size() != shown.lines.size() || drawn.size() != wanted.lines.size())
            {
                if (refuse)
                    return eRelabel::NeedsLayout;
                needsLayout = true;
                texts = false;
            }
            else
            {
                const mfg::DrawStyle& style = node.node->GetDrawInfo(kLabelSlot).GetStyle();
                if (node.allowance < 0)
                {
                    // The shape was laid out round the texts it was drawn
                    // with; measured before any of them is replaced.
                    node.allowance = 0;
                    for (const mfg::DrawCmdText* text : drawn)
                        node.allowance = std::max(node.allowance, measure.Width(style, *text, text->GetText()));
                }
                // A line fits when it is no wider than the widest one the
                // shape was made for, or, wider, when it still lies inside
                // the shape where it is drawn: an ellipse leaves room beside
                // its lines.
                for (std::size_t line = 0; line < wanted.lines.size(); ++line)
                {
                    if (drawn[line]->GetText() == wanted.lines[line])
                        continue;
                    const TextBox box = measure.Box(style, *drawn[line], wanted.lines[line]);
                    if (box.right - box.left > node.allowance && !FitsInShape(node.node->GetDrawInfo(kShapeSlot), box))
                    {
                        if (refuse)
                            return eRelabel::NeedsLayout;
                        overflows = true;
                        break;
                    }
                }
            }
        }
        if (texts || color)
            changes.push_back({&node, &wanted, texts, color, overflows});
    }

    for (const Change& change : changes)
    {
        mfg::DrawNode& node = *change.node->node;
        DotNode& shown = mSummary.nodes[change.node->shown];
        if (change.texts)
        {
            const std::vector<mfg::DrawCmdText*> drawn = LabelTexts(node);
            if (!SameLines(drawn, change.now->lines))
                for (std::size_t line = 0; line < drawn.size(); ++line)
                    if (drawn[line]->GetText() != change.now->lines[line])
                        drawn[line]->SetText(change.now->lines[line]);
            shown.lines = change.now->lines;
            if (change.node->overflowing != change.overflows)
                mOverflowing += change.overflows ? 1 : -1;
            change.node->overflowing = change.overflows;
        }
        if (change.color)
        {
            mfg::AttribList& attribs = node.GetAttribs();
            if (change.now->color.empty())
                attribs.Erase("color");
            else
                attribs["color"] = change.now->color;
            node.GetDrawInfo(kShapeSlot).SetStyleFromAttribs(attribs, "_draw_");
            node.GetDrawInfo(kLabelSlot).SetStyleFromAttribs(attribs, "_ldraw_");
            shown.color = change.now->color;
        }
    }
    if (needsLayout || mOverflowing > 0)
        return eRelabel::NeedsLayout;
    return changes.empty() ? eRelabel::Unchanged : eRelabel::Patched;
}
