/*
 * Keeps attributes in a vector sorted by the bytes of their names, each name at most once. Lookups
 * are binary searches, and an insert goes in at the position the search returns, so the order
 * holds without re-sorting. Both merges rely on the same search and take a shortcut when the
 * target is empty.
 */
#include "graph/model/attriblist.h"

#include <algorithm>
#include <utility>

namespace mfg
{

namespace
{

constexpr std::size_t kFirstCapacity = 8;

bool NameBefore(const AttribList::Entry& entry, std::string_view name)
{
    return std::string_view(entry.first) < name;
}

} // namespace

AttribList::Map::iterator AttribList::LowerBound(std::string_view name)
{
    return std::lower_bound(mEntries.begin(), mEntries.end(), name, NameBefore);
}

AttribList::Map::const_iterator AttribList::Find(std::string_view name) const
{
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

// One search gives both the match and the insert position: with color and label stored, fontname
// goes in at index 1. The returned reference holds only until the next insert or erase.
std::string& AttribList::operator[](std::string_view name)
{
    auto found = LowerBound(name);
    if (found == mEntries.end() || found->first != name)
    {
        // An object's list holds a handful of entries: one block from the
        // start instead of growing through every size on the way.
        if (mEntries.capacity() == 0)
        {
            mEntries.reserve(kFirstCapacity);
            // Reserving invalidates the iterator from LowerBound; the list is empty here, so
            // begin() is the right position again.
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
    for (const auto& [name, value] : source.mEntries)
        (*this)[name] = value;
}

void AttribList::MoveFrom(AttribList&& source)
{
    // Without this return, the clear at the end would empty the list itself.
    if (&source == this)
        return;
    if (mEntries.empty())
    {
        mEntries.swap(source.mEntries);
        return;
    }
    for (Entry& entry : source.mEntries)
    {
        // Searched anew for each entry, since an insert shifts positions and may move the block.
        const auto found = LowerBound(entry.first);
        if (found != mEntries.end() && found->first == entry.first)
            found->second = std::move(entry.second);
        else
            mEntries.insert(found, std::move(entry));
    }
    source.mEntries.clear();
}

} // namespace mfg
