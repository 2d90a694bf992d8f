// Value blocks of variable-length values: allocation from the value pool, copy
// and release.
#include "memtable/TnuvRecord.h"

namespace memtable {

TnuvValueBlock* AllocValueBlock(std::uint32_t n)
{
    TnuvValueBlock* b = valuepool::Allocate(std::size_t(n) + 4);
    std::memcpy(b, &n, 4);
    return b;
}

TnuvValueBlock* MakeValueBlock(const void* bytes, std::uint32_t n)
{
    TnuvValueBlock* b = valuepool::Allocate(std::size_t(n) + 4);
    std::memcpy(b, &n, 4);
    if (n)
        std::memcpy(b + 4, bytes, n);
    return b;
}

TnuvValueBlock* CopyValueBlock(const TnuvValueBlock* block)
{
    return block ? MakeValueBlock(block + 4, ValueBlockLength(block)) : nullptr;
}

void FreeValueBlock(TnuvValueBlock* block)
{
    if (block)
        valuepool::Release(block, ValueBlockSize(block));
}

} // namespace memtable
