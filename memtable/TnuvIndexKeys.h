// Collation keys of the first field of a sorted index, kept beside its
// references (one key per reference, null for a null value) so that a
// bisection compares compact bytes instead of reaching into every row it
// passes. Keys are blocks of the store's value-block form, held by their
// 32-bit handles in the pool.
#pragma once

#include "memtable/TnuvRecord.h"

#include <vector>

namespace memtable {

class TnuvIndexKeys {
public:
    TnuvIndexKeys() = default;
    ~TnuvIndexKeys() { Drop(); }
    TnuvIndexKeys(const TnuvIndexKeys&) = delete;
    TnuvIndexKeys& operator=(const TnuvIndexKeys&) = delete;

    bool Valid() const { return valid_; }
    // Forgets every key: the references changed in a way the keys did not follow.
    void Drop();
    // Takes one key (its handle) per reference, in the references' order.
    void Adopt(std::vector<TnuvValueHandle> keys);
    // The same keys, with new ones, in a new order: nothing is freed.
    void Rearrange(std::vector<TnuvValueHandle> keys);
    // Keep in step with one reference inserted or erased (nothing when not valid;
    // an insert then frees the key it was given).
    void Insert(int position, TnuvValueBlock* key);
    void Erase(int position);
    TnuvValueBlock* At(int position) const { return valuepool::BlockOf(keys_[std::size_t(position)]); }
    TnuvValueHandle HandleAt(int position) const { return keys_[std::size_t(position)]; }

    // The order of two keys as the field comparison gives it: nulls first in
    // both directions, values reversed when descending.
    static int Compare(const TnuvValueBlock* a, const TnuvValueBlock* b, bool descending);

private:
    std::vector<TnuvValueHandle> keys_;
    bool valid_ = false;
};

} // namespace memtable
