// Room in a list kept from one use to the next (the working lists of a
// reading again), its fresh pages made ready in one call as it grows: a
// fresh process's first use would otherwise fault on each of them.
#pragma once

#include "memtable/TnuvPagesAtHand.h"

#include <cstddef>
#include <vector>

namespace memtable {

template <class T>
void ReserveReady(std::vector<T>& list, std::size_t n)
{
    if (n <= list.capacity())
        return;
    list.reserve(n);
    PrepareForWriting(list.data() + list.size(), (list.capacity() - list.size()) * sizeof(T));
}

} // namespace memtable
