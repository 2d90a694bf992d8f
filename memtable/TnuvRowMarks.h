// Rows of the record store marked by their pool handle, told apart from the
// others by the handle alone, without a visit to the row: a bit for each
// handle from the lowest marked to the highest. A walk over an index's
// references then visits only the rows it is about.
#pragma once

#include "memtable/TnuvRowRefs.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace memtable {

class TnuvRowMarks {
public:
    // Marks the rows; false (none marked) when they lie so far apart in the
    // pool that their bits would be many more than the rows.
    bool Mark(const std::vector<TnuvRecord*>& rows)
    {
        bits_.clear();
        span_ = 0;
        if (rows.empty())
            return false;
        TnuvValueHandle low = HandleOfRow(rows.front()), high = low;
        for (const TnuvRecord* r : rows) {
            low = std::min(low, HandleOfRow(r));
            high = std::max(high, HandleOfRow(r));
        }
        const std::uint64_t span = std::uint64_t(high - low) + 1;
        if (span / 64 > std::max<std::uint64_t>(4096, 4 * rows.size()))
            return false;
        low_ = low;
        span_ = std::uint32_t(span);
        bits_.assign(std::size_t((span + 63) / 64), 0);
        for (const TnuvRecord* r : rows) {
            const std::uint32_t at = HandleOfRow(r) - low_;
            bits_[at / 64] |= std::uint64_t(1) << (at % 64);
        }
        return true;
    }
    bool Has(TnuvValueHandle handle) const
    {
        const std::uint32_t at = handle - low_;
        return at < span_ && (bits_[at / 64] >> (at % 64) & 1) != 0;
    }

private:
    TnuvValueHandle low_ = 0;
    std::uint32_t span_ = 0;
    std::vector<std::uint64_t> bits_;
};

} // namespace memtable
