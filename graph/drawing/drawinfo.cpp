#include "graph/drawing/drawinfo.h"

#include <algorithm>
#include <utility>

#include "graph/drawing/xdotdecoder.h"
#include "graph/model/attriblist.h"

namespace mfg
{
namespace
{

bool IsDegenerate(const int* b)
{
    return b[0] == b[2] && b[1] == b[3];
}

} // namespace

DrawInfo::DrawInfo(DrawObject* owner, int ownerKind, int slot) : ownerKind_(ownerKind), owner_(owner), slot_(slot) {}

DrawInfo::DrawInfo(const DrawInfo& other)
    : bounds_(other.bounds_), textMeasured_(other.textMeasured_), boundsEmpty_(other.boundsEmpty_),
      ownerKind_(other.ownerKind_), owner_(other.owner_), slot_(other.slot_), style_(other.style_)
{
    commands_.reserve(other.commands_.size());
    for (const Entry& entry : other.commands_)
        commands_.push_back({entry.type, entry.command->CloneOwned()});
}

DrawInfo& DrawInfo::operator=(const DrawInfo& other)
{
    if (this != &other)
    {
        DrawInfo copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void DrawInfo::Load(const AttribList& list, const char* attribute)
{
    DecodeXdot(list.Get(attribute), *this);
    SetStyleFromAttribs(list, attribute);
}

void DrawInfo::SetStyleFromAttribs(const AttribList& list, const char* attribute)
{
    style_ = StyleFromAttribs(list, attribute, ownerKind_);
}

void DrawInfo::AddCommand(int type, std::unique_ptr<DrawCmd> command)
{
    const int* bounds = command->GetBounds();
    // A slot holds a few commands (a label's lines, an arrowhead's outline):
    // room for them at once rather than growing one by one.
    if (commands_.capacity() == 0)
        commands_.reserve(4);
    commands_.push_back({type, std::move(command)});
    ExtendBounds(bounds);
}

// A degenerate box (a text not yet measured, a point) gives way to any
// other, so it never pins the bounds to the origin.
void DrawInfo::ExtendBounds(const int* b)
{
    if (boundsEmpty_)
    {
        std::copy(b, b + 4, bounds_.begin());
        boundsEmpty_ = false;
    }
    else if (IsDegenerate(bounds_.data()))
    {
        std::copy(b, b + 4, bounds_.begin());
    }
    else if (!IsDegenerate(b))
    {
        bounds_ = {std::min(bounds_[0], b[0]), std::min(bounds_[1], b[1]), std::max(bounds_[2], b[2]),
                   std::max(bounds_[3], b[3])};
    }
}

void DrawInfo::Clear()
{
    commands_.clear();
    bounds_ = {0, 0, 0, 0};
    boundsEmpty_ = true;
    textMeasured_ = false;
}

} // namespace mfg
