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
    return std::lower_bound(entries_.begin(), entries_.end(), name, NameBefore);
}

AttribList::Map::const_iterator AttribList::Find(std::string_view name) const
{
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), name, NameBefore);
    return found != entries_.end() && found->first == name ? found : entries_.end();
}

std::string AttribList::Get(std::string_view name) const
{
    const auto found = Find(name);
    return found == entries_.end() ? std::string() : found->second;
}

bool AttribList::Has(std::string_view name) const
{
    return Find(name) != entries_.end();
}

std::string& AttribList::operator[](std::string_view name)
{
    auto found = LowerBound(name);
    if (found == entries_.end() || found->first != name)
    {
        // An object's list holds a handful of entries: one block from the
        // start instead of growing through every size on the way.
        if (entries_.capacity() == 0)
        {
            entries_.reserve(kFirstCapacity);
            found = entries_.begin();
        }
        found = entries_.emplace(found, std::string(name), std::string());
    }
    return found->second;
}

void AttribList::Erase(std::string_view name)
{
    const auto found = LowerBound(name);
    if (found != entries_.end() && found->first == name)
        entries_.erase(found);
}

void AttribList::CopyFrom(const AttribList& source)
{
    if (&source == this)
        return;
    if (entries_.empty())
    {
        entries_ = source.entries_;
        return;
    }
    for (const auto& [name, value] : source.entries_)
        (*this)[name] = value;
}

void AttribList::MoveFrom(AttribList&& source)
{
    if (&source == this)
        return;
    if (entries_.empty())
    {
        entries_.swap(source.entries_);
        return;
    }
    for (Entry& entry : source.entries_)
    {
        const auto found = LowerBound(entry.first);
        if (found != entries_.end() && found->first == entry.first)
            found->second = std::move(entry.second);
        else
            entries_.insert(found, std::move(entry));
    }
    source.entries_.clear();
}

} // namespace mfg
