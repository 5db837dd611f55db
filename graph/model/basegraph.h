#pragma once

namespace mfg
{

class Object;

// What every object of a graph talks to: the receiving end of the
// notification protocol.
class BaseGraph
{
public:
    BaseGraph() = default;
    BaseGraph(const BaseGraph&) = delete;
    BaseGraph& operator=(const BaseGraph&) = delete;
    virtual ~BaseGraph() = default;

    virtual void Notify(Object* subject, int event, Object* other) = 0;
};

} // namespace mfg
