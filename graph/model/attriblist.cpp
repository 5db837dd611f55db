#include "graph/model/attriblist.h"

#include <utility>

namespace mfg {

std::string AttribList::Get(std::string_view name) const
{
    const auto found = entries_.find(name);
    return found == entries_.end() ? std::string() : found->second;
}

bool AttribList::Has(std::string_view name) const
{
    return entries_.find(name) != entries_.end();
}

std::string& AttribList::operator[](std::string_view name)
{
    auto found = entries_.lower_bound(name);
    if (found == entries_.end() || found->first != name)
        found = entries_.emplace_hint(found, std::string(name), std::string());
    return found->second;
}

void AttribList::Erase(std::string_view name)
{
    const auto found = entries_.find(name);
    if (found != entries_.end())
        entries_.erase(found);
}

void AttribList::CopyFrom(const AttribList& source)
{
    if (&source == this)
        return;
    for (const auto& [name, value] : source.entries_)
        (*this)[name] = value;
}

void AttribList::MoveFrom(AttribList&& source)
{
    if (&source == this)
        return;
    if (entries_.empty()) {
        entries_.swap(source.entries_);
        return;
    }
    while (!source.entries_.empty()) {
        auto entry = source.entries_.extract(source.entries_.begin());
        const auto found = entries_.lower_bound(entry.key());
        if (found != entries_.end() && found->first == entry.key())
            found->second = std::move(entry.mapped());
        else
            entries_.insert(found, std::move(entry));
    }
}

}  // namespace mfg
