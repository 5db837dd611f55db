#pragma once

class cObject;

// What a command is about, so that the selection can go to it after the
// command is undone or redone.
class CCommandSubject
{
public:
    virtual ~CCommandSubject() = default;

    // The item the command changes; alive while the command is on the stack.
    virtual const cObject* Subject() const = 0;
    // True when redo takes the subject out of the machine, so that what a
    // delete would select is selected instead.
    virtual bool RedoRemovesSubject() const { return false; }
};
