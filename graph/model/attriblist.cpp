#include "graph/model/attriblist.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace mfg
{

namespace
{

// A laid-out node or edge has about ten attributes: their first block holds
// them without growing, and stays below the size at which the allocator
// starts tidying its free lists.
constexpr std::size_t kFirstCapacity = 12;
// Above this many entries a source is merged with the list in one pass
// into a new block instead of inserted entry by entry.
constexpr std::size_t kMergeThreshold = 2;

// Byte-wise order; names mostly differ in their first or second byte, which
// are compared here before the rest.
int CompareNames(std::string_view a, std::string_view b)
{
    for (std::size_t i = 0; i < 2 && i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    return a.compare(b);
}

bool NameBefore(const AttribList::Entry& entry, std::string_view name)
{
    return CompareNames(entry.first, name) < 0;
}

} // namespace

AttribList::Map::iterator AttribList::LowerBound(std::string_view name)
{
    return std::lower_bound(mEntries.begin(), mEntries.end(), name, NameBefore);
}

AttribList::Map::const_iterator AttribList::Find(std::string_view name) const
{
    // A name after the last one, as while a list is filled in order, is
    // absent without a search.
    if (mEntries.empty() || CompareNames(mEntries.back().first, name) < 0)
        return mEntries.end();
    const auto found = std::lower_bound(mEntries.begin(), mEntries.end(), name, NameBefore);
    return found != mEntries.end() && found->first == name ? found : mEntries.end();
}

std::string AttribList::Get(std::string_view name) const
{
    const auto found = Find(name);
    return found == mEntries.end() ? std::string() : found->second;
}

bool AttribList::Has(std::string_view name) const
{
    return Find(name) != mEntries.end();
}

std::string& AttribList::operator[](std::string_view name)
{
    // Lists are mostly filled in name order, as laid-out text writes them:
    // a name after the last one goes on the end without a search.
    if (mEntries.empty() || CompareNames(mEntries.back().first, name) < 0)
    {
        if (mEntries.capacity() == 0)
            mEntries.reserve(kFirstCapacity);
        return mEntries.emplace_back(std::string(name), std::string()).second;
    }
    auto found = LowerBound(name);
    if (found == mEntries.end() || found->first != name)
    {
        // An object's list holds a handful of entries: one block from the
        // start instead of growing through every size on the way.
        if (mEntries.capacity() == 0)
        {
            mEntries.reserve(kFirstCapacity);
            found = mEntries.begin();
        }
        found = mEntries.emplace(found, std::string(name), std::string());
    }
    return found->second;
}

void AttribList::Erase(std::string_view name)
{
    const auto found = LowerBound(name);
    if (found != mEntries.end() && found->first == name)
        mEntries.erase(found);
}

void AttribList::CopyFrom(const AttribList& source)
{
    if (&source == this)
        return;
    if (mEntries.empty())
    {
        mEntries = source.mEntries;
        return;
    }
    if (source.mEntries.size() > kMergeThreshold)
    {
        // Copied first, so that a failing copy leaves this list as it was.
        Map copy(source.mEntries);
        Merge(copy);
        return;
    }
    for (const auto& [name, value] : source.mEntries)
        (*this)[name] = value;
}

void AttribList::MoveFrom(AttribList&& source)
{
    if (&source == this)
        return;
    if (mEntries.empty())
    {
        mEntries.swap(source.mEntries);
        return;
    }
    if (source.mEntries.size() > kMergeThreshold)
    {
        Merge(source.mEntries);
        source.mEntries.clear();
        return;
    }
    for (Entry& entry : source.mEntries)
    {
        const auto found = LowerBound(entry.first);
        if (found != mEntries.end() && found->first == entry.first)
            found->second = std::move(entry.second);
        else
            mEntries.insert(found, std::move(entry));
    }
    source.mEntries.clear();
}

void AttribList::Merge(Map& source)
{
    // Both lists are in name order; on an equal name the source's value
    // wins. Only the new block can fail: the entries are moved, which cannot.
    Map merged;
    merged.reserve(mEntries.size() + source.size());
    auto mine = mEntries.begin();
    auto theirs = source.begin();
    while (mine != mEntries.end() && theirs != source.end())
    {
        const int order = CompareNames(mine->first, theirs->first);
        if (order < 0)
        {
            merged.push_back(std::move(*mine++));
        }
        else
        {
            merged.push_back(std::move(*theirs++));
            if (order == 0)
                ++mine;
        }
    }
    std::move(mine, mEntries.end(), std::back_inserter(merged));
    std::move(theirs, source.end(), std::back_inserter(merged));
    mEntries.swap(merged);
}

} // namespace mfg
