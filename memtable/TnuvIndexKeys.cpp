// Collation keys kept beside an index's references.
#include "memtable/TnuvIndexKeys.h"

#include <algorithm>

namespace memtable {

void TnuvIndexKeys::Drop()
{
    for (const TnuvValueHandle k : keys_)
        FreeValueBlock(valuepool::BlockOf(k));
    keys_.clear();
    valid_ = false;
}

void TnuvIndexKeys::Adopt(std::vector<TnuvValueHandle> keys)
{
    // Frees the keys held so far before taking the new ones; Rearrange, by contrast, frees
    // nothing, since its handles are the same blocks in a new order.
    Drop();
    keys_ = std::move(keys);
    valid_ = true;
}

void TnuvIndexKeys::Rearrange(std::vector<TnuvValueHandle> keys)
{
    keys_ = std::move(keys);
    valid_ = true;
}

void TnuvIndexKeys::Insert(int position, TnuvValueBlock* key)
{
    if (!valid_) {
        // Without valid keys there is nowhere to keep this one, so it is freed here rather than
        // left unowned.
        FreeValueBlock(key);
        return;
    }
    keys_.insert(keys_.begin() + position, valuepool::HandleOf(key));
}

void TnuvIndexKeys::Erase(int position)
{
    if (!valid_)
        return;
    FreeValueBlock(At(position));
    keys_.erase(keys_.begin() + position);
}

int TnuvIndexKeys::Compare(const TnuvValueBlock* a, const TnuvValueBlock* b, bool descending)
{
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    const std::uint32_t na = ValueBlockLength(a), nb = ValueBlockLength(b);
    int c = std::memcmp(ValueBlockBytes(a), ValueBlockBytes(b), std::min(na, nb));
    // Equal common bytes: the shorter key sorts first, so a two-byte key before a three-byte key
    // that starts with it gives -1.
    if (c == 0)
        c = na < nb ? -1 : (na > nb ? 1 : 0);
    else
        c = c < 0 ? -1 : 1;
    return descending ? -c : c;
}

} // namespace memtable
