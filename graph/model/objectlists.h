#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>

namespace mfg
{

class Node;
class Edge;
class Subgraph;

// An ordered list of non-owning object pointers: appending keeps insertion
// order and removing takes out every occurrence of a pointer. Both cost O(1)
// per entry touched, so that clearing a graph of thousands of objects, which
// removes each from several lists, stays linear. Short lists (the edges of
// one node) are searched; a longer list keeps an index from pointer to its
// positions.
template <typename T>
class PointerList
{
    using Items = std::list<T*>;

public:
    using const_iterator = typename Items::const_iterator;

    PointerList() = default;
    PointerList(const PointerList& other) : items_(other.items_) { RebuildIndex(); }
    PointerList& operator=(const PointerList& other)
    {
        if (this != &other)
        {
            items_ = other.items_;
            RebuildIndex();
        }
        return *this;
    }
    virtual ~PointerList() = default;

    void Append(T* item)
    {
        const auto position = items_.insert(items_.end(), item);
        if (indexed_)
        {
            try
            {
                index_.emplace(item, position);
            }
            catch (...)
            {
                items_.erase(position);
                throw;
            }
        }
        else if (items_.size() > kIndexThreshold)
        {
            RebuildIndex();
        }
    }

    void Remove(const T* item) noexcept
    {
        if (indexed_)
        {
            const auto [first, last] = index_.equal_range(item);
            for (auto entry = first; entry != last; ++entry)
                items_.erase(entry->second);
            index_.erase(first, last);
        }
        else
        {
            items_.remove(const_cast<T*>(item));
        }
    }

    bool Contains(const T* item) const { return Count(item) != 0; }
    std::size_t Count(const T* item) const
    {
        if (indexed_)
            return index_.count(item);
        std::size_t count = 0;
        for (const T* entry : items_)
            count += entry == item ? 1 : 0;
        return count;
    }

    void clear() noexcept
    {
        items_.clear();
        index_.clear();
        indexed_ = false;
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    static constexpr std::size_t kIndexThreshold = 16;

    void RebuildIndex()
    {
        index_.clear();
        indexed_ = false;
        if (items_.size() <= kIndexThreshold)
            return;
        index_.reserve(items_.size() * 2);
        for (auto position = items_.begin(); position != items_.end(); ++position)
            index_.emplace(*position, position);
        indexed_ = true;
    }

    Items items_;
    std::unordered_multimap<const T*, typename Items::iterator> index_;
    bool indexed_ = false;
};

class NodeList : public PointerList<Node>
{};
class EdgeList : public PointerList<Edge>
{};
class SubgraphList : public PointerList<Subgraph>
{};

} // namespace mfg
