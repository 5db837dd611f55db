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

DrawInfo::DrawInfo(DrawObject* owner, int ownerKind, int slot) : mOwnerKind(ownerKind), mOwner(owner), mSlot(slot) {}

DrawInfo::DrawInfo(const DrawInfo& other)
    : mBounds(other.mBounds), mTextMeasured(other.mTextMeasured), mBoundsEmpty(other.mBoundsEmpty),
      mOwnerKind(other.mOwnerKind), mOwner(other.mOwner), mSlot(other.mSlot), mStyle(other.mStyle)
{
    mCommands.reserve(other.mCommands.size());
    for (const Entry& entry : other.mCommands)
        mCommands.push_back({entry.type, entry.command->CloneOwned()});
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
    mStyle = StyleFromAttribs(list, attribute, mOwnerKind);
}

void DrawInfo::AddCommand(int type, std::unique_ptr<DrawCmd> command)
{
    const int* bounds = command->GetBounds();
    // A slot holds a few commands (a label's lines, an arrowhead's outline):
    // room for them at once rather than growing one by one.
    if (mCommands.capacity() == 0)
        mCommands.reserve(4);
    mCommands.push_back({type, std::move(command)});
    ExtendBounds(bounds);
}

// A degenerate box (a text not yet measured, a point) gives way to any
// other, so it never pins the bounds to the origin.
void DrawInfo::ExtendBounds(const int* b)
{
    if (mBoundsEmpty)
    {
        std::copy(b, b + 4, mBounds.begin());
        mBoundsEmpty = false;
    }
    else if (IsDegenerate(mBounds.data()))
    {
        std::copy(b, b + 4, mBounds.begin());
    }
    else if (!IsDegenerate(b))
    {
        mBounds = {std::min(mBounds[0], b[0]), std::min(mBounds[1], b[1]), std::max(mBounds[2], b[2]),
                   std::max(mBounds[3], b[3])};
    }
}

void DrawInfo::Clear()
{
    mCommands.clear();
    mBounds = {0, 0, 0, 0};
    mBoundsEmpty = true;
    mTextMeasured = false;
}

} // namespace mfg
