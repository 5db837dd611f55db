#pragma once

// The common root of the machine, its states and their items: lets any model
// object be held and type-tested through one pointer type.
class cObject
{
public:
    virtual ~cObject() = default;
};
