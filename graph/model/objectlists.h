#pragma once

#include <cstddef>
#include <list>
#include <new>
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
// positions from the first removal on, so that a list only ever appended to,
// as while a graph is read, never pays for one.
template <typename T>
class PointerList
{
    using Items = std::list<T*>;

public:
    using const_iterator = typename Items::const_iterator;

    PointerList() = default;
    PointerList(const PointerList& other) : mItems(other.mItems) {}
    PointerList& operator=(const PointerList& other)
    {
        if (this != &other)
        {
            mItems = other.mItems;
            mIndex.clear();
            mIndexed = false;
        }
        return *this;
    }
    virtual ~PointerList() = default;

    void Append(T* item)
    {
        const auto position = mItems.insert(mItems.end(), item);
        if (mIndexed)
        {
            try
            {
                mIndex.emplace(item, position);
            }
            catch (...)
            {
                mItems.erase(position);
                throw;
            }
        }
    }

    void Remove(const T* item) noexcept
    {
        if (!mIndexed && mItems.size() > kIndexThreshold)
            BuildIndex();
        if (mIndexed)
        {
            const auto [first, last] = mIndex.equal_range(item);
            for (auto entry = first; entry != last; ++entry)
                mItems.erase(entry->second);
            mIndex.erase(first, last);
        }
        else
        {
            mItems.remove(const_cast<T*>(item));
        }
    }

    bool Contains(const T* item) const { return Count(item) != 0; }
    std::size_t Count(const T* item) const
    {
        if (mIndexed)
            return mIndex.count(item);
        std::size_t count = 0;
        for (const T* entry : mItems)
            count += entry == item ? 1 : 0;
        return count;
    }

    void clear() noexcept
    {
        mItems.clear();
        mIndex.clear();
        mIndexed = false;
    }
    std::size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    T* front() const { return mItems.front(); }
    T* back() const { return mItems.back(); }
    const_iterator begin() const { return mItems.begin(); }
    const_iterator end() const { return mItems.end(); }

private:
    static constexpr std::size_t kIndexThreshold = 16;

    // Where there is no room for the index the list is searched instead.
    void BuildIndex() noexcept
    {
        try
        {
            mIndex.reserve(mItems.size() * 2);
            for (auto position = mItems.begin(); position != mItems.end(); ++position)
                mIndex.emplace(*position, position);
            mIndexed = true;
        }
        catch (const std::bad_alloc&)
        {
            mIndex.clear();
            mIndexed = false;
        }
    }

    Items mItems;
    std::unordered_multimap<const T*, typename Items::iterator> mIndex;
    bool mIndexed = false;
};

class NodeList : public PointerList<Node>
{};
class EdgeList : public PointerList<Edge>
{};
class SubgraphList : public PointerList<Subgraph>
{};

} // namespace mfg
