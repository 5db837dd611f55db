#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "graph/drawing/drawcmd.h"
#include "graph/drawing/drawstyle.h"

namespace mfg
{

class AttribList;
class DrawObject;

// One drawing slot of an object: the commands decoded from one xdot
// attribute, the union of their bounds, and the style they are painted with.
class DrawInfo
{
public:
    DrawInfo(DrawObject* owner, int ownerKind, int slot);
    DrawInfo(const DrawInfo& other);
    DrawInfo& operator=(const DrawInfo& other);
    // The slot moved from is left without commands.
    DrawInfo(DrawInfo&& other) noexcept;
    DrawInfo& operator=(DrawInfo&& other) noexcept;
    virtual ~DrawInfo() = default;

    // Fills the slot from an object's own attributes: the commands of the xdot
    // text in `attribute` (absent reads as empty), then the style.
    void Load(const AttribList& list, const char* attribute);
    void SetStyleFromAttribs(const AttribList& list, const char* attribute);
    void SetStyle(const DrawStyle& style) { mStyle = style; }

    // Appends a command and widens the bounds to take it in.
    void AddCommand(int type, std::unique_ptr<DrawCmd> command);
    // Widens the bounds by a box that is not a command's (a text measured later).
    void ExtendBounds(const int* bounds);
    // Deletes the commands and forgets the bounds; the style stays.
    void Clear();

    int GetCommandCount() const { return mCommandCount; }
    int GetCommandType(int i) const { return At(i).type; }
    DrawCmd* GetCommand(int i) const { return At(i).command.get(); }

    const int* GetBounds() const { return mBounds.data(); }
    bool IsBoundsEmpty() const { return mBoundsEmpty; }
    bool IsTextMeasured() const { return mTextMeasured; }
    void SetTextMeasured() { mTextMeasured = true; }

    int GetOwnerKind() const { return mOwnerKind; }
    DrawObject* GetOwner() const { return mOwner; }
    int GetSlot() const { return mSlot; }
    const DrawStyle& GetStyle() const { return mStyle; }

private:
    struct Entry
    {
        int type = 0;
        std::unique_ptr<DrawCmd> command;
    };

    // Throws std::out_of_range for an index that is not a command's.
    const Entry& At(int i) const;

    // Most slots hold one command (a shape, an arrowhead, a one-line
    // label): it is kept in place, the others after it in mMoreCommands.
    Entry mFirstCommand;
    std::vector<Entry> mMoreCommands;
    int mCommandCount = 0;
    Bounds mBounds = {0, 0, 0, 0};
    bool mTextMeasured = false;
    bool mBoundsEmpty = true;
    int mOwnerKind;
    DrawObject* mOwner;
    int mSlot;
    DrawStyle mStyle;
};

} // namespace mfg
