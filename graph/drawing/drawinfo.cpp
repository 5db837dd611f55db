#include "graph/drawing/drawinfo.h"

#include <algorithm>
#include <stdexcept>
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
    if (other.mCommandCount > 0)
        mFirstCommand = {other.mFirstCommand.type, other.mFirstCommand.command->CloneOwned()};
    mMoreCommands.reserve(other.mMoreCommands.size());
    for (const Entry& entry : other.mMoreCommands)
        mMoreCommands.push_back({entry.type, entry.command->CloneOwned()});
    mCommandCount = other.mCommandCount;
}

DrawInfo::DrawInfo(DrawInfo&& other) noexcept
    : mFirstCommand(std::move(other.mFirstCommand)), mMoreCommands(std::move(other.mMoreCommands)),
      mCommandCount(std::exchange(other.mCommandCount, 0)), mBounds(other.mBounds), mTextMeasured(other.mTextMeasured),
      mBoundsEmpty(other.mBoundsEmpty), mOwnerKind(other.mOwnerKind), mOwner(other.mOwner), mSlot(other.mSlot),
      mStyle(std::move(other.mStyle))
{
    other.mMoreCommands.clear();
}

DrawInfo& DrawInfo::operator=(DrawInfo&& other) noexcept
{
    if (this != &other)
    {
        mFirstCommand = std::move(other.mFirstCommand);
        mMoreCommands = std::move(other.mMoreCommands);
        other.mMoreCommands.clear();
        mCommandCount = std::exchange(other.mCommandCount, 0);
        mBounds = other.mBounds;
        mTextMeasured = other.mTextMeasured;
        mBoundsEmpty = other.mBoundsEmpty;
        mOwnerKind = other.mOwnerKind;
        mOwner = other.mOwner;
        mSlot = other.mSlot;
        mStyle = std::move(other.mStyle);
    }
    return *this;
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

const DrawInfo::Entry& DrawInfo::At(int i) const
{
    if (i < 0 || i >= mCommandCount)
        throw std::out_of_range("no such drawing command");
    return i == 0 ? mFirstCommand : mMoreCommands[static_cast<std::size_t>(i - 1)];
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
    if (mCommandCount == 0)
    {
        mFirstCommand = {type, std::move(command)};
    }
    else
    {
        // A slot of several commands (a label's lines, an arrowhead's
        // outline) has a few: room for them at once.
        if (mMoreCommands.capacity() == 0)
            mMoreCommands.reserve(3);
        mMoreCommands.push_back({type, std::move(command)});
    }
    ++mCommandCount;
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
    mFirstCommand = {};
    mMoreCommands.clear();
    mCommandCount = 0;
    mBounds = {0, 0, 0, 0};
    mBoundsEmpty = true;
    mTextMeasured = false;
}

} // namespace mfg
