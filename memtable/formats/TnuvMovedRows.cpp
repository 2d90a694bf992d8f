// The file's rows walked beside the kept ones: a row that holds the bytes of
// the next kept one is that row; else the kept rows a few places on are
// looked for there (the ones skipped went elsewhere, or away), and a row
// that is none of them came from elsewhere, or is new. In the end the rows
// that came from elsewhere are matched with the ones skipped by their bytes,
// through a sorted table of their hashes: the rows matched so have moved, the
// others are new, or gone.
#include "memtable/formats/TnuvMovedRows.h"

#include "memtable/formats/TnuvEncodedValues.h"
#include "memtable/formats/TnuvTableFileRows.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace memtable {

namespace {

using rtl::TValueType;

// How far on a kept row is looked for where the next one is not.
constexpr std::size_t LookAhead = 8;
// How many of the rows of a file that the walk matched nowhere are looked
// for among the kept ones, one by one, before the file is left to a reading.
constexpr std::size_t Probes = 4;

} // namespace

std::optional<TnuvMovedRows> MovedRows(const TnuvRowPlaces& places, std::size_t first, std::string_view rest)
{
    const std::string_view kept = places.bytes.view();
    const std::size_t count = places.rows.size();
    if (!places.Known() || first >= count || kept.size() != std::size_t(places.end + 1))
        return std::nullopt;
    const auto keptRow = [&](std::size_t i) {
        const std::int64_t from = places.rows[i].offset;
        const std::int64_t to = i + 1 < count ? places.rows[i + 1].offset : places.end;
        return kept.substr(std::size_t(from), std::size_t(to - from));
    };
    const auto holds = [&](std::size_t i, std::size_t at) {
        const std::string_view row = keptRow(i);
        return rest.size() - at >= row.size() && std::memcmp(row.data(), rest.data() + at, row.size()) == 0;
    };

    TnuvMovedRows found;
    std::vector<std::size_t> skipped, arrived; // kept places; indexes into found
    std::size_t i = first, at = 0;
    while (at < rest.size() && EncodedTag(rest, at) != TValueType::vaNull) {
        if (i < count && holds(i, at)) {
            found.places.push_back(i);
            found.offsets.push_back(std::int64_t(at));
            at += keptRow(i).size();
            ++i;
            continue;
        }
        std::size_t on = 1;
        while (on <= LookAhead && i + on < count && !holds(i + on, at))
            ++on;
        if (on <= LookAhead && i + on < count) {
            for (; on > 0; --on)
                skipped.push_back(i++);
            continue;
        }
        const std::size_t end = EncodedValueEnd(rest, at);
        if (EncodedTag(rest, at) != TValueType::vaList || end == std::string_view::npos)
            return std::nullopt;
        arrived.push_back(found.places.size());
        found.places.push_back(TnuvMovedRows::NewRow);
        found.offsets.push_back(std::int64_t(at));
        at = end;
    }
    if (at + 1 != rest.size())
        return std::nullopt;
    for (; i < count; ++i)
        skipped.push_back(i);

    const auto arrivedRow = [&](std::size_t a) {
        const std::size_t from = std::size_t(found.offsets[a]);
        const std::size_t to = a + 1 < found.offsets.size() ? std::size_t(found.offsets[a + 1]) : at;
        return rest.substr(from, to - from);
    };
    // A file whose every row is new to the walk (every row written again
    // with other values) is told by its first rows, before the table of the
    // skipped rows costs more than their reading.
    if (found.places.size() == arrived.size()) {
        bool any = false;
        for (std::size_t k = 0; k < std::min<std::size_t>(arrived.size(), Probes) && !any; ++k)
            for (const std::size_t s : skipped)
                if ((any = keptRow(s) == arrivedRow(arrived[k])))
                    break;
        if (!any)
            return std::nullopt;
    }

    // The skipped rows by the hash of their bytes (then their place), each
    // taken once, in place order among rows of the same bytes.
    std::vector<std::pair<std::size_t, std::size_t>> byHash;
    byHash.reserve(skipped.size());
    const std::hash<std::string_view> hash;
    for (const std::size_t s : skipped)
        byHash.emplace_back(hash(keptRow(s)), s);
    std::sort(byHash.begin(), byHash.end());
    std::vector<bool> taken(count);
    for (const std::size_t a : arrived) {
        const std::string_view row = arrivedRow(a);
        const std::size_t h = hash(row);
        auto same = std::lower_bound(byHash.begin(), byHash.end(), std::pair{h, std::size_t(0)});
        for (; same != byHash.end() && same->first == h; ++same)
            if (!taken[same->second] && keptRow(same->second) == row) {
                found.places[a] = same->second;
                taken[same->second] = true;
                break;
            }
    }
    for (const std::size_t s : skipped)
        (taken[s] ? found.moved : found.removed).push_back(s);
    if (found.moved.size() + (found.places.size() - arrived.size()) == 0)
        return std::nullopt;
    found.end = std::int64_t(at);
    return found;
}

} // namespace memtable
