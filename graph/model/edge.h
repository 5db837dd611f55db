#pragma once

#include "graph/model/object.h"

namespace mfg
{

class Node;

// An edge from its tail to its head; either end may be null, for instance
// after the node at that end was destroyed. An edge has no parent.
class Edge : public Object
{
public:
    // Registers with graph and links the ends that are given.
    Edge(Graph* graph, Object* tail, Object* head);

    Node* GetHead() const { return mHead; }
    Node* GetTail() const { return mTail; }
    void SetHead(Object* node);
    void SetTail(Object* node);

    void Notify(Object* subject, int event, Object* other) override;

protected:
    ~Edge() override;

private:
    Node* mHead = nullptr;
    Node* mTail = nullptr;
};

} // namespace mfg
