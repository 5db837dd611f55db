#pragma once

class cObject;

// What a command is about, so that the tree can select it after the command
// is undone or redone.
class CCommandSubject
{
public:
    virtual ~CCommandSubject() = default;

    // The item the command changes; alive while the command is on the stack.
    virtual const cObject* Subject() const = 0;
    // True when redo takes the subject out of the machine, so that the tree
    // selects what a delete would select instead.
    virtual bool RedoRemovesSubject() const { return false; }
};
