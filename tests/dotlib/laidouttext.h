#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The laid-out text taken apart the way the graph reader takes it: quoted
// strings keep every byte, a backslash and the byte after it included, and
// only a backslash before a line feed is dropped. Just enough of the grammar
// to find each statement's attributes, so the tests can look at the text
// without the graph library.
namespace laidout
{

using Attributes = std::map<std::string, std::string>;

struct NodeStatement
{
    std::string id;
    std::string subgraph; // innermost enclosing subgraph's name, empty at top level
    Attributes attributes;
};

struct EdgeStatement
{
    std::string tail;
    std::string head;
    Attributes attributes;
};

struct SubgraphStatement
{
    std::string name;
    Attributes attributes;
    std::vector<std::string> members;
};

struct Text
{
    std::string header; // "digraph" or "graph", with "strict " in front when strict
    std::string name;
    Attributes graph;
    std::vector<NodeStatement> nodes;
    std::vector<EdgeStatement> edges;
    std::vector<SubgraphStatement> subgraphs;
    std::size_t graphStatementPosition = 0; // token index of the root's attribute statement
    std::size_t lastSubgraphPosition = 0;   // token index of the last subgraph's end
};

// Fails the current test (and returns what it read) when text does not
// follow the reader's grammar.
Text Parse(std::string_view text);

// One drawing operation of a reduced xdot attribute.
struct Operation
{
    char op = 0;
    std::vector<long long> numbers;
    std::string text;
};

// Fails the current test unless xdot holds only E e P p L l B b T operations
// with integer operands, each text taken by its count as the drawing decoder
// takes it (a backslash before a double quote is read as the quote alone).
std::vector<Operation> Operations(std::string_view xdot);

// The texts of the text operations, in order.
std::vector<std::string> Texts(std::string_view xdot);

} // namespace laidout
