#pragma once

namespace mfg
{

// What an object announces to its graph through Graph::Notify.
enum GraphEvent : int
{
    GRAPH_EVENT_CREATED = 0,    // subject was just created
    GRAPH_EVENT_DESTROYED = 1,  // subject is being destroyed
    GRAPH_EVENT_SET_HEAD = 2,   // make other (a node) the head of subject (an edge)
    GRAPH_EVENT_SET_TAIL = 3,   // make other (a node) the tail of subject (an edge)
    GRAPH_EVENT_SET_PARENT = 4, // move subject under the subgraph other
};

// What the graph tells the objects involved in a change through Object::Notify.
enum ObjectEvent : int
{
    OBJECT_EVENT_HEAD = 0,             // edge: head := other
    OBJECT_EVENT_TAIL = 1,             // edge: tail := other
    OBJECT_EVENT_ADD_IN_EDGE = 2,      // node: append other to in-edges
    OBJECT_EVENT_ADD_OUT_EDGE = 3,     // node: append other to out-edges
    OBJECT_EVENT_REMOVE_IN_EDGE = 4,   // node: remove other from in-edges
    OBJECT_EVENT_REMOVE_OUT_EDGE = 5,  // node: remove other from out-edges
    OBJECT_EVENT_PARENT = 6,           // node, subgraph: parent := other
    OBJECT_EVENT_ADD_NODE = 7,         // subgraph: append other to member nodes
    OBJECT_EVENT_REMOVE_NODE = 8,      // subgraph: remove other from member nodes
    OBJECT_EVENT_ADD_SUBGRAPH = 9,     // subgraph: append other to child subgraphs
    OBJECT_EVENT_REMOVE_SUBGRAPH = 10, // subgraph: remove other from child subgraphs
};

} // namespace mfg
