#pragma once

#include "app/pipeline/dotsummary.h"
#include "app/pipeline/graphpipeline.h"

#include "graph/drawing/drawgraph.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mfg
{
class DrawNode;
}

// A machine's laid-out drawing together with the DOT text's summary it shows,
// so that a step, which changes only values and the current state, can be
// shown by changing the label texts and outline colours in place: every node
// keeps its position and size and every edge its route.
class CMachineDrawing
{
public:
    // What Relabel did.
    enum class eRelabel
    {
        // The drawing showed that text already.
        Unchanged,
        // Texts or colours were changed in place.
        Patched,
        // The structure or a name changed, or a new text would leave its
        // shape (it is wider than the widest line the shape was laid out
        // for and runs past the outline where it is drawn): only a new
        // layout can show it. The drawing is left as it was, unless misfits
        // are shown anyway. Also while a text shown anyway still runs past
        // its outline.
        NeedsLayout,
    };

    // What Relabel does with a text that only a new layout can show.
    enum class eMisfit
    {
        // Leaves the whole drawing as it was.
        Refuse,
        // Shows every text and colour it can place on the drawing as it is
        // (a text that runs past its outline for a while included), and
        // still says NeedsLayout.
        ShowAnyway,
    };

    CMachineDrawing() = default;
    CMachineDrawing(const CMachineDrawing&) = delete;
    CMachineDrawing& operator=(const CMachineDrawing&) = delete;

    // Lays out a machine's DOT text and reads the drawing; safe on any
    // thread (one layout runs at a time in the process).
    static std::unique_ptr<CMachineDrawing> LayOut(std::string dot);

    // The drawing of what a layout gave back for dot.
    static std::unique_ptr<CMachineDrawing> FromLaidOut(std::string_view dot, std::string_view laidOut,
                                                        std::string layoutError);

    // The drawing of a machine without states, which needs no layout.
    static std::unique_ptr<CMachineDrawing> Empty();

    mfg::DrawGraph& GetGraph() { return mGraph; }
    const GraphRefresh& GetRefresh() const { return mRefresh; }

    // Shows what `now` says in place, texts measured as the drawer paints
    // them on a device of that resolution (it paints them off screen to
    // measure: on any thread, one at a time per drawing).
    eRelabel Relabel(const DotSummary& now, int dotsPerInch = 96, eMisfit misfit = eMisfit::Refuse);

    // Whether the drawing was laid out for that structure (DotSummary).
    bool HasStructure(const std::string& structure) const { return structure == mSummary.structure; }

    // The drawn node of a state, or null.
    mfg::DrawNode* FindNode(const std::string& name);

private:
    struct Node
    {
        mfg::DrawNode* node = nullptr;
        // The widest label line as laid out, in layout units; -1 until a
        // text of the node first changes.
        int allowance = -1;
        // Where the node's texts as shown are kept in mSummary.
        std::size_t shown = kNotShown;
        // Whether a text shown anyway runs past the node's outline.
        bool overflowing = false;
    };
    static constexpr std::size_t kNotShown = static_cast<std::size_t>(-1);

    void IndexNodes();

    mfg::DrawGraph mGraph;
    GraphRefresh mRefresh;
    DotSummary mSummary;
    std::unordered_map<std::string, Node> mNodes;
    bool mIndexed = false;
    // How many nodes show a text that runs past their outline.
    int mOverflowing = 0;
};
