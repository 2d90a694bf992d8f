// Rows matched with the rows they were, value by value in the filer's
// encoding: a row (from version 230) is a list of versions, each its status
// and, per field of the plan, its null flag (from 249) and its value when not
// null. Only the newest version's value of one field may differ.
#include "memtable/formats/TnuvRenumberedRows.h"

#include "memtable/formats/TnuvEncodedValues.h"
#include "memtable/formats/TnuvRowLoadPlan.h"
#include "memtable/formats/TnuvTableFileRows.h"
#include "memtable/formats/TnuvUnchangedRows.h"

#include "platform/rtl/Filer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace memtable {

namespace {

using rtl::TValueType;
constexpr std::size_t None = std::string_view::npos;

struct Valore {
    std::size_t from, to;
};

bool IsInteger(std::string_view bytes, const Valore& v)
{
    const TValueType t = EncodedTag(bytes, v.from);
    return t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32;
}

std::int32_t IntegerOf(std::string_view bytes, const Valore& v)
{
    switch (EncodedTag(bytes, v.from)) {
    case TValueType::vaInt8: return std::int8_t(bytes[v.from + 1]);
    case TValueType::vaInt16: return std::int16_t(std::uint8_t(bytes[v.from + 1]) | std::uint8_t(bytes[v.from + 2]) << 8);
    default: {
        std::uint32_t u = 0;
        for (int i = 3; i >= 0; --i)
            u = (u << 8) | std::uint8_t(bytes[v.from + 1 + std::size_t(i)]);
        return std::int32_t(u);
    }
    }
}

// The file's version, read from its head (the signature, then the version
// unless the definitions' list follows at once).
int FileVersion(std::string_view head)
{
    if (head.size() < 6 || head.substr(0, 4) != "TPF0")
        return -1;
    if (EncodedTag(head, 4) == TValueType::vaList)
        return 100;
    const Valore v{4, EncodedValueEnd(head, 4)};
    return v.to != None && IsInteger(head, v) ? IntegerOf(head, v) : -1;
}

// Matches one row (the old one in before, the new one in after at at).
class Confronto {
public:
    explicit Confronto(const TnuvRowLoadPlan& plan) : plan_(plan) {}

    // Where the new row at at ends when it is the old one (before), or the
    // old one but for the value of the one field (whose step is noted when
    // first met): the new value then in value. The old row's values are read
    // only up to the first byte that differs; the bytes after the value that
    // holds it must be the old row's own.
    std::size_t Riga(std::string_view before, std::string_view after, std::size_t at,
                     std::optional<std::size_t>& step, std::optional<std::int32_t>& value)
    {
        value.reset();
        const std::size_t length = before.size();
        const std::size_t available = after.size() - at;
        if (available >= length && std::memcmp(before.data(), after.data() + at, length) == 0)
            return at + length;
        const std::size_t same = SameBytes(before.data(), after.data() + at, std::min(length, available));
        // The old row's values up to the one the first difference falls in;
        // the new row's are the same up to there.
        if (length == 0 || EncodedTag(before, 0) != TValueType::vaList)
            return None;
        old_.clear();
        std::size_t p = 1;
        for (;;) {
            if (p >= length || EncodedTag(before, p) == TValueType::vaNull)
                return None; // the row's end tag differs: not the same row
            const std::size_t end = EncodedValueEnd(before, p);
            if (end == None)
                return None;
            old_.push_back({p, end});
            if (same < end)
                break;
            p = end;
        }
        const Valore oldValue = old_.back();
        const std::size_t newEnd = EncodedValueEnd(after, at + p);
        if (newEnd == None)
            return None;
        const Valore newValue{at + p, newEnd};
        const std::string_view tail = before.substr(oldValue.to);
        if (after.size() - newEnd < tail.size() || std::memcmp(tail.data(), after.data() + newEnd, tail.size()) != 0)
            return None;
        const std::optional<std::size_t> s = StepOf(before, old_, old_.size() - 1);
        if (!s || (step && *step != *s) || !IsInteger(before, oldValue) || !IsInteger(after, newValue))
            return None;
        const TnuvFieldLoadStep& f = plan_.Steps()[*s];
        value = IntegerOf(after, newValue);
        if (f.Step != TnuvLoadStep::Integer || f.AutoInc || *value < f.Lowest || *value > f.Highest)
            return None;
        step = s;
        return newEnd + tail.size();
    }

private:
    // The step whose value is values[index] in the newest version (values
    // holds the row's values up to that one at least).
    std::optional<std::size_t> StepOf(std::string_view bytes, const std::vector<Valore>& values, std::size_t index)
    {
        std::size_t at = 1; // after the status
        for (std::size_t s = 0; s < plan_.Steps().size() && at < values.size(); ++s) {
            const bool isNull = EncodedTag(bytes, values[at].from) == TValueType::vaTrue;
            if (isNull) {
                ++at;
                continue;
            }
            if (at + 1 == index)
                return s;
            at += 2;
        }
        return std::nullopt;
    }

    const TnuvRowLoadPlan& plan_;
    std::vector<Valore> old_;
};

// The bytes of row i of the places.
std::string_view OldRow(const TnuvRowPlaces& places, std::size_t i)
{
    const std::int64_t from = places.OffsetOf(i);
    const std::int64_t to = places.OffsetOf(i + 1);
    return places.bytes.view().substr(std::size_t(from), std::size_t(to - from));
}

// Whether the places hold rows to match, of a file with null flags.
bool Matchable(const TnuvRowPlaces& places, std::size_t first)
{
    return places.Known() && first < places.rows.size() && FileVersion(places.bytes.view()) >= 249;
}

// The rows of the places from first on matched along rest, into found, up
// to the first one rest does not hold as it was (the count of places when
// none): that one, and where it would begin in rest.
std::pair<std::size_t, std::size_t> Match(const TnuvRowPlaces& places, std::size_t first, std::string_view rest,
                                          const TnuvRowLoadPlan& plan, TnuvRenumberedRows& found)
{
    Confronto confronto(plan);
    std::size_t at = 0;
    std::size_t i = first;
    for (; i < places.rows.size(); ++i) {
        std::optional<std::int32_t> value;
        const std::size_t end = confronto.Riga(OldRow(places, i), rest, at, found.step, value);
        if (end == None)
            break;
        found.offsets.push_back(std::int64_t(at));
        found.values.push_back(value);
        at = end;
    }
    return {i, at};
}

} // namespace

std::optional<TnuvRenumberedRows> RenumberedRows(const TnuvRowPlaces& places, std::size_t first,
                                                 std::string_view rest, const TnuvRowLoadPlan& plan)
{
    if (!Matchable(places, first))
        return std::nullopt;
    // The rows from first on, or the ones after it (first taken out).
    for (const std::size_t skip : {std::size_t(0), std::size_t(1)}) {
        TnuvRenumberedRows found;
        found.offsets.reserve(places.rows.size() - first);
        found.values.reserve(places.rows.size() - first);
        if (skip)
            found.removed = first;
        const auto [i, at] = Match(places, first + skip, rest, plan, found);
        if (i < places.rows.size() || at + 1 != rest.size() || EncodedTag(rest, at) != TValueType::vaNull)
            continue;
        found.end = std::int64_t(at);
        return found;
    }
    return std::nullopt;
}

bool NotRenumbered(const TnuvRowPlaces& places, std::size_t first, std::string_view atHand,
                   const TnuvRowLoadPlan& plan)
{
    if (!Matchable(places, first))
        return true;
    for (const std::size_t skip : {std::size_t(0), std::size_t(1)}) {
        TnuvRenumberedRows found;
        const auto [i, at] = Match(places, first + skip, atHand, plan, found);
        // A row is told from its kept one alike from the bytes at hand and
        // from the whole rest where they hold it, grown by the longest value
        // of a whole number over the shortest.
        constexpr std::size_t Growth = 4;
        const bool told = i < places.rows.size()
                              ? atHand.size() - at >= OldRow(places, i).size() + Growth
                              : at < atHand.size() && (EncodedTag(atHand, at) != TValueType::vaNull || at + 1 < atHand.size());
        if (!told)
            return false;
    }
    return true;
}

} // namespace memtable
