// Value blocks of variable-length values: allocation, copy and release.
#include "memtable/TnuvRecord.h"

#include <cstdlib>
#include <new>

namespace memtable {

TnuvValueBlock* AllocValueBlock(std::uint32_t n)
{
    auto* b = static_cast<TnuvValueBlock*>(std::calloc(1, std::size_t(n) + 4));
    if (!b)
        throw std::bad_alloc();
    std::memcpy(b, &n, 4);
    return b;
}

TnuvValueBlock* MakeValueBlock(const void* bytes, std::uint32_t n)
{
    TnuvValueBlock* b = AllocValueBlock(n);
    if (n)
        std::memcpy(b + 4, bytes, n);
    return b;
}

TnuvValueBlock* CopyValueBlock(const TnuvValueBlock* block)
{
    return block ? MakeValueBlock(block + 4, ValueBlockLength(block)) : nullptr;
}

void FreeValueBlock(TnuvValueBlock* block) { std::free(block); }

} // namespace memtable
