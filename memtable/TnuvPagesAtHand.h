// Making fresh memory ready before it is filled: the pages of a range are
// written into by the system in one call, where touching them one by one
// would fault on each (a fault costs many times a page's copy on a virtual
// machine). The bytes already there stay as they are.
#pragma once

#include <cstddef>

namespace memtable {

// The whole pages inside [start, start + size); nothing where the system
// cannot do it.
void PrepareForWriting(void* start, std::size_t size);

} // namespace memtable
