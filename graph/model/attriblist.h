#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mfg
{

// The attributes of one object, or one set of defaults, exactly as the text
// gave them: names and values are byte strings the model never interprets.
// Kept in byte-wise name order.
class AttribList
{
public:
    // A sorted vector: lists are short and read far more often than changed,
    // so one block per list beats a tree node per entry.
    using Entry = std::pair<std::string, std::string>;
    using Map = std::vector<Entry>;
    using const_iterator = Map::const_iterator;

    AttribList() = default;
    AttribList(const AttribList&) = default;
    AttribList(AttribList&&) noexcept = default;
    AttribList& operator=(const AttribList&) = default;
    AttribList& operator=(AttribList&&) noexcept = default;
    virtual ~AttribList() = default;

    // A copy of the value, or empty text when the name is absent; never inserts.
    std::string Get(std::string_view name) const;
    bool Has(std::string_view name) const;
    // The stored value, inserting the name with an empty value when absent.
    std::string& operator[](std::string_view name);
    void Erase(std::string_view name);
    // Sets every entry of source here; entries not in source stay as they are.
    void CopyFrom(const AttribList& source);
    // The same for a list that is not needed afterwards: its entries are
    // moved over instead of copied, and source is left empty.
    void MoveFrom(AttribList&& source);

    std::size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }

private:
    Map::iterator LowerBound(std::string_view name);
    Map::const_iterator Find(std::string_view name) const;
    // Moves every entry of source here in one pass; source's entries are
    // left moved from.
    void Merge(Map& source);

    Map mEntries;
};

} // namespace mfg
