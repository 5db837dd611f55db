#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <utility>

// Positions in the machine's lists (states, actions, transitions), as the
// edit commands keep them to put an item back where it was.

// The position of that very item in list; throws std::logic_error with
// missing when it is not there.
template <typename List, typename Item>
std::size_t PositionOf(const List& list, const Item& item, const char* missing)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        throw std::logic_error(missing);
    return static_cast<std::size_t>(std::distance(list.begin(), found));
}

template <typename List>
void InsertAt(List& list, std::size_t position, typename List::value_type item)
{
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
}

template <typename List>
void EraseAt(List& list, std::size_t position)
{
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
}

// Takes the item at position out of list; throws std::out_of_range when
// there is none.
template <typename List>
typename List::value_type TakeAt(List& list, std::size_t position)
{
    if (position >= list.size())
        throw std::out_of_range("no item at the position to delete");
    auto item = std::move(list[position]);
    EraseAt(list, position);
    return item;
}
