#include "graph/model/attriblist.h"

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

}  // namespace mfg
