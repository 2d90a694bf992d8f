// Rows matched with the rows they were, value by value in the filer's
// encoding: a row (from version 230) is a list of versions, each its status
// and, per field of the plan, its null flag (from 249) and its value when not
// null. Only the newest version's value of one field may differ.
#include "memtable/formats/TnuvRenumberedRows.h"

#include "memtable/formats/TnuvRowLoadPlan.h"
#include "memtable/formats/TnuvTableFileRows.h"

#include "platform/rtl/Filer.h"

#include <cstring>

namespace memtable {

namespace {

using rtl::TValueType;
constexpr std::size_t None = std::string_view::npos;

TValueType Tag(std::string_view bytes, std::size_t at)
{
    return TValueType(std::uint8_t(bytes[at]));
}

// Where the value at at ends; None when the bytes end first or its tag is none
// of the encoding's.
std::size_t ValueEnd(std::string_view bytes, std::size_t at)
{
    if (at >= bytes.size())
        return None;
    std::size_t length = 1;
    switch (Tag(bytes, at)) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue: break;
    case TValueType::vaInt8: length = 2; break;
    case TValueType::vaInt16: length = 3; break;
    case TValueType::vaInt32: length = 5; break;
    case TValueType::vaExtended: length = 11; break;
    case TValueType::vaString:
        if (at + 1 >= bytes.size())
            return None;
        length = 2 + std::uint8_t(bytes[at + 1]);
        break;
    case TValueType::vaLString: {
        if (at + 5 > bytes.size())
            return None;
        std::uint32_t size = 0;
        for (int i = 3; i >= 0; --i)
            size = (size << 8) | std::uint8_t(bytes[at + 1 + std::size_t(i)]);
        length = 5 + std::size_t(size);
        break;
    }
    case TValueType::vaList:
        for (std::size_t p = at + 1; p != None; p = ValueEnd(bytes, p))
            if (p < bytes.size() && Tag(bytes, p) == TValueType::vaNull)
                return p + 1;
        return None;
    default: return None;
    }
    return bytes.size() - at >= length ? at + length : None;
}

struct Valore {
    std::size_t from, to;
};

// The values of the row at at (a list), into values; where the row ends, or
// None when the bytes hold no whole row there.
std::size_t RowValues(std::string_view bytes, std::size_t at, std::vector<Valore>& values)
{
    values.clear();
    if (at >= bytes.size() || Tag(bytes, at) != TValueType::vaList)
        return None;
    for (std::size_t p = at + 1; p < bytes.size();) {
        if (Tag(bytes, p) == TValueType::vaNull)
            return p + 1;
        const std::size_t end = ValueEnd(bytes, p);
        if (end == None)
            return None;
        values.push_back({p, end});
        p = end;
    }
    return None;
}

bool IsInteger(std::string_view bytes, const Valore& v)
{
    const TValueType t = Tag(bytes, v.from);
    return t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32;
}

std::int32_t IntegerOf(std::string_view bytes, const Valore& v)
{
    switch (Tag(bytes, v.from)) {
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
    if (Tag(head, 4) == TValueType::vaList)
        return 100;
    const Valore v{4, ValueEnd(head, 4)};
    return v.to != None && IsInteger(head, v) ? IntegerOf(head, v) : -1;
}

// Matches one row (the old one in before, the new one in after at at).
class Confronto {
public:
    explicit Confronto(const TnuvRowLoadPlan& plan) : plan_(plan) {}

    // Where the new row at at ends when it is the old one (before), or the
    // old one but for the value of the one field (whose step is noted when
    // first met): the new value then in value.
    std::size_t Riga(std::string_view before, std::string_view after, std::size_t at,
                     std::optional<std::size_t>& step, std::optional<std::int32_t>& value)
    {
        value.reset();
        const std::size_t length = before.size();
        if (after.size() - at >= length && std::memcmp(before.data(), after.data() + at, length) == 0)
            return at + length;
        const std::size_t end = RowValues(after, at, new_);
        if (end == None || RowValues(before, 0, old_) != before.size() || old_.size() != new_.size())
            return None;
        std::optional<std::size_t> differs;
        for (std::size_t i = 0; i < old_.size(); ++i) {
            const std::string_view a = before.substr(old_[i].from, old_[i].to - old_[i].from);
            const std::string_view b = after.substr(new_[i].from, new_[i].to - new_[i].from);
            if (a == b)
                continue;
            if (differs)
                return None;
            differs = i;
        }
        if (!differs)
            return None;
        const std::optional<std::size_t> s = StepOf(before, old_, *differs);
        if (!s || (step && *step != *s) || !IsInteger(before, old_[*differs]) || !IsInteger(after, new_[*differs]))
            return None;
        const TnuvFieldLoadStep& f = plan_.Steps()[*s];
        value = IntegerOf(after, new_[*differs]);
        if (f.Step != TnuvLoadStep::Integer || f.AutoInc || *value < f.Lowest || *value > f.Highest)
            return None;
        step = s;
        return end;
    }

private:
    // The step whose value is values[index] in the newest version.
    std::optional<std::size_t> StepOf(std::string_view bytes, const std::vector<Valore>& values, std::size_t index)
    {
        std::size_t at = 1; // after the status
        for (std::size_t s = 0; s < plan_.Steps().size() && at < values.size(); ++s) {
            const bool isNull = Tag(bytes, values[at].from) == TValueType::vaTrue;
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
    std::vector<Valore> old_, new_;
};

} // namespace

std::optional<TnuvRenumberedRows> RenumberedRows(const TnuvRowPlaces& places, std::size_t first,
                                                 std::string_view rest, const TnuvRowLoadPlan& plan)
{
    const std::string_view kept = places.bytes.view();
    if (!places.Known() || first >= places.rows.size() || FileVersion(kept) < 249)
        return std::nullopt;
    const auto oldRow = [&](std::size_t i) {
        const std::int64_t from = places.rows[i].offset;
        const std::int64_t to = i + 1 < places.rows.size() ? places.rows[i + 1].offset : places.end;
        return kept.substr(std::size_t(from), std::size_t(to - from));
    };
    // The rows from first on, or the ones after it (first taken out).
    for (const std::size_t skip : {std::size_t(0), std::size_t(1)}) {
        TnuvRenumberedRows found;
        if (skip)
            found.removed = first;
        Confronto confronto(plan);
        std::size_t at = 0;
        std::size_t i = first + skip;
        for (; i < places.rows.size(); ++i) {
            std::optional<std::int32_t> value;
            const std::size_t end = confronto.Riga(oldRow(i), rest, at, found.step, value);
            if (end == None)
                break;
            found.offsets.push_back(std::int64_t(at));
            found.values.push_back(value);
            at = end;
        }
        if (i < places.rows.size() || at + 1 != rest.size() || Tag(rest, at) != TValueType::vaNull)
            continue;
        found.end = std::int64_t(at);
        return found;
    }
    return std::nullopt;
}

} // namespace memtable
