// TStringList: lines with object slots, name=value access, sorting, comma and
// delimited text, and text files.
#include "platform/rtl/StringList.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SystemErrorText.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>

namespace rtl {

namespace {

bool IsBlankOrControl(char c)
{
    // Counts bytes 1 to 32, that is space and the control characters. NUL is tested on its own
    // where it matters, and bytes above 127 never count, whether char is signed or not.
    return c >= 1 && c <= ' ';
}

} // namespace

TStringList::~TStringList()
{
    // Clear frees the objects of an owning list, so destroying such a list deletes them.
    Clear();
}

TStringList::TStringList(TStringList&& other) noexcept
    : items_(std::move(other.items_)), ownsObjects_(other.ownsObjects_), sorted_(other.sorted_),
      caseSensitive_(other.caseSensitive_), duplicates_(other.duplicates_),
      nameValueSeparator_(other.nameValueSeparator_), delimiter_(other.delimiter_),
      quoteChar_(other.quoteChar_), strictDelimiter_(other.strictDelimiter_),
      lineBreak_(std::move(other.lineBreak_))
{
    // The moved-from vector is emptied explicitly, so the other list's destructor has no objects
    // left to free that this list now owns.
    other.items_.clear();
}

TStringList& TStringList::operator=(TStringList&& other) noexcept
{
    if (this != &other) {
        // This list's own items, and its owned objects, are released before the other list's items
        // replace them.
        Clear();
        items_ = std::move(other.items_);
        other.items_.clear();
        ownsObjects_ = other.ownsObjects_;
        sorted_ = other.sorted_;
        caseSensitive_ = other.caseSensitive_;
        duplicates_ = other.duplicates_;
        nameValueSeparator_ = other.nameValueSeparator_;
        delimiter_ = other.delimiter_;
        quoteChar_ = other.quoteChar_;
        strictDelimiter_ = other.strictDelimiter_;
        lineBreak_ = other.lineBreak_;
    }
    return *this;
}

void TStringList::CheckIndex(int index) const
{
    // Any index outside 0 to Count()-1 raises EListError with the index in the message.
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStringList::FreeObject(TObject* object)
{
    // Only an owning list deletes objects; otherwise they remain the caller's.
    if (ownsObjects_)
        delete object;
}

const std::string& TStringList::Strings(int index) const
{
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].text;
}

void TStringList::SetStrings(int index, std::string_view text)
{
    // A sorted list refuses direct edits, since a changed line could break the order that Find
    // relies on.
    if (sorted_)
        throw EListError("Operation not allowed on sorted list");
    CheckIndex(index);
    items_[static_cast<std::size_t>(index)].text = text;
}

TObject* TStringList::Objects(int index) const
{
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].object;
}

void TStringList::SetObjects(int index, TObject* object)
{
    CheckIndex(index);
    TObject*& slot = items_[static_cast<std::size_t>(index)].object;
    // In an owning list, replacing a slot frees the old object. Setting the same pointer again
    // keeps it alive.
    if (slot != object)
        FreeObject(slot);
    slot = object;
}

void TStringList::InsertItem(int index, std::string_view text, TObject* object)
{
    // Nothing is checked here: callers either validate the index or compute it themselves.
    items_.insert(items_.begin() + index, Item{std::string(text), object});
}

int TStringList::Add(std::string_view text)
{
    return AddObject(text, nullptr);
}

int TStringList::AddObject(std::string_view text, TObject* object)
{
    int index = Count();
    // In a sorted list the index comes from Find, so the line goes where the order stays intact;
    // an unsorted list appends at the end.
    if (sorted_) {
        if (Find(text, index)) {
            if (duplicates_ == TDuplicates::dupIgnore)
                return index;
            // With any other duplicates setting the line is inserted after the last equal one.
            if (duplicates_ == TDuplicates::dupError)
                throw EListError("String list does not allow duplicates");
            // Equal lines keep the order they were added in.
            while (index < Count() && CompareStrings(items_[static_cast<std::size_t>(index)].text, text) == 0)
                ++index;
        }
    }
    InsertItem(index, text, object);
    return index;
}

void TStringList::Insert(int index, std::string_view text)
{
    InsertObject(index, text, nullptr);
}

void TStringList::InsertObject(int index, std::string_view text, TObject* object)
{
    if (sorted_)
        throw EListError("Operation not allowed on sorted list");
    // Count() itself is allowed, and inserts at the end.
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    InsertItem(index, text, object);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    TObject* object = items_[static_cast<std::size_t>(index)].object;
    items_.erase(items_.begin() + index);
    // The object is freed only after its line is gone, so the list no longer refers to it while it
    // is destroyed.
    FreeObject(object);
}

void TStringList::Clear()
{
    // Objects are freed from the last line to the first.
    std::vector<Item> items = std::move(items_);
    // The items are moved out first, so the list is already empty while objects are freed.
    items_.clear();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        FreeObject(it->object);
}

void TStringList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(items_[static_cast<std::size_t>(index1)], items_[static_cast<std::size_t>(index2)]);
}

void TStringList::Move(int curIndex, int newIndex)
{
    // Equal indices return at once, before any range check.
    if (curIndex == newIndex)
        return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    // The item is erased, then inserted at newIndex, so newIndex is its final place. Moving 1 to 3
    // in A B C D E gives A C D B E.
    Item item = std::move(items_[static_cast<std::size_t>(curIndex)]);
    items_.erase(items_.begin() + curIndex);
    items_.insert(items_.begin() + newIndex, std::move(item));
}

void TStringList::AddStrings(const TStringList& other)
{
    // Copied first, so that adding a list to itself is safe.
    const std::vector<Item> items = other.items_;
    // Each line goes through AddObject, so a sorted target places it in order and applies its
    // duplicate rule. Both lists then hold the same object pointers.
    for (const Item& item : items)
        AddObject(item.text, item.object);
}

void TStringList::Assign(const TStringList& other)
{
    if (&other == this)
        return;
    Clear();
    AddStrings(other);
    // Only the separator, delimiter, quote and strictness settings are copied. Sorting, case
    // sensitivity, duplicates, ownership and line break stay this list's own, and AddStrings
    // already applied them.
    nameValueSeparator_ = other.nameValueSeparator_;
    delimiter_ = other.delimiter_;
    quoteChar_ = other.quoteChar_;
    strictDelimiter_ = other.strictDelimiter_;
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const
{
    // Every search, sort and duplicate test in the list goes through this one comparison.
    return caseSensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

int TStringList::IndexOf(std::string_view text) const
{
    // Find returns the lowest matching index, so a sorted list also yields the first of several
    // equal lines.
    if (sorted_) {
        int index;
        return Find(text, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (CompareStrings(items_[static_cast<std::size_t>(i)].text, text) == 0)
            return i;
    }
    return -1;
}

int TStringList::IndexOfName(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i) {
        const std::string& line = items_[static_cast<std::size_t>(i)].text;
        // Only the first separator splits the line: "a=b=c" has the name "a". Lines without a
        // separator never match.
        const std::size_t sep = line.find(nameValueSeparator_);
        if (sep != std::string::npos && CompareStrings(std::string_view(line).substr(0, sep), name) == 0)
            return i;
    }
    return -1;
}

int TStringList::IndexOfObject(const TObject* object) const
{
    for (int i = 0; i < Count(); ++i) {
        // Objects match by pointer identity; nullptr finds the first line without an object.
        if (items_[static_cast<std::size_t>(i)].object == object)
            return i;
    }
    return -1;
}

std::string TStringList::Names(int index) const
{
    const std::string& line = Strings(index);
    const std::size_t sep = line.find(nameValueSeparator_);
    return sep == std::string::npos ? std::string() : line.substr(0, sep);
}

std::string TStringList::ValueFromIndex(int index) const
{
    const std::string& line = Strings(index);
    const std::size_t sep = line.find(nameValueSeparator_);
    // A line without a separator gives an empty value, just as "name=" does.
    return sep == std::string::npos ? std::string() : line.substr(sep + 1);
}

void TStringList::SetValueFromIndex(int index, std::string_view value)
{
    // An empty value deletes the line, as SetValues does.
    if (value.empty()) {
        Delete(index);
        return;
    }
    // A line without a separator has an empty name, so it becomes "=value".
    std::string line = Names(index);
    line += nameValueSeparator_;
    line += value;
    SetStrings(index, line);
}

std::string TStringList::Values(std::string_view name) const
{
    const int index = IndexOfName(name);
    return index < 0 ? std::string() : ValueFromIndex(index);
}

void TStringList::SetValues(std::string_view name, std::string_view value)
{
    const int index = IndexOfName(name);
    if (value.empty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    std::string line(name);
    line += nameValueSeparator_;
    line += value;
    // A name not yet present is added through Add, which in a sorted list puts it in order.
    if (index < 0)
        Add(line);
    else
        SetStrings(index, line);
}

void TStringList::SetSorted(bool sorted)
{
    // Only switching on sorts the list; switching off keeps the current order.
    if (sorted && !sorted_)
        Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive)
{
    if (caseSensitive == caseSensitive_)
        return;
    caseSensitive_ = caseSensitive;
    // The comparison has changed, so a sorted list is sorted again to keep Find correct.
    if (sorted_)
        Sort();
}

void TStringList::Sort()
{
    // The stable sort keeps equal lines in their current order, which agrees with AddObject adding
    // after equal ones.
    std::stable_sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) {
        return CompareStrings(a.text, b.text) < 0;
    });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare)
{
    // The comparison receives the list and original indices. Lines are reordered only after the
    // whole sort, so every comparison sees untouched content.
    std::vector<int> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order)
        sorted.push_back(std::move(items_[static_cast<std::size_t>(i)]));
    items_ = std::move(sorted);
}

bool TStringList::Find(std::string_view text, int& index) const
{
    // The first line not before the text; found when it equals the text.
    int low = 0;
    // Binary search over the half-open range [low, high). For lines A C E and text D: mid 1 (C) is
    // lower, so low becomes 2; mid 2 (E) is not, so high becomes 2. The index is 2 and D is not
    // found.
    int high = Count();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (CompareStrings(items_[static_cast<std::size_t>(mid)].text, text) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    // The index is set even when nothing matches: it is the insertion point that AddObject uses.
    index = low;
    return low < Count() && CompareStrings(items_[static_cast<std::size_t>(low)].text, text) == 0;
}

std::string TStringList::Text() const
{
    std::string out;
    for (const Item& item : items_) {
        out += item.text;
        // Every line, the last included, is followed by lineBreak_; an empty list gives an empty
        // string.
        out += lineBreak_;
    }
    return out;
}

void TStringList::SetText(std::string_view text)
{
    Clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        // A line ends at CR, LF or CRLF: "a\r\nb\n\nc" gives a, b, an empty line and c. A trailing
        // break adds no empty line, and in a sorted list Add puts each line in order.
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        Add(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r')
            ++end;
        if (end < text.size() && text[end] == '\n')
            ++end;
        start = end;
    }
}

std::string TStringList::GetDelimited(char delimiter, char quote, bool strict) const
{
    // A single empty line is written as two quotes, so the text is not read back as no lines at
    // all.
    if (Count() == 1 && items_[0].text.empty())
        return std::string(2, quote);
    std::string out;
    for (int i = 0; i < Count(); ++i) {
        const std::string& s = items_[static_cast<std::size_t>(i)].text;
        const bool needsQuotes = std::any_of(s.begin(), s.end(), [&](char c) {
            // Strict mode quotes only lines holding the quote, the delimiter or NUL; otherwise
            // blanks and control characters count too. Comma text for the lines `a b` and `x"y` is
            // `"a b","x""y"`.
            return c == quote || c == delimiter || c == '\0' || (!strict && IsBlankOrControl(c));
        });
        if (i > 0)
            out += delimiter;
        if (needsQuotes) {
            out += quote;
            for (char c : s) {
                out += c;
                if (c == quote)
                    out += quote;
            }
            out += quote;
        } else {
            out += s;
        }
    }
    return out;
}

void TStringList::SetDelimited(std::string_view text, char delimiter, char quote, bool strict)
{
    Clear();
    std::size_t p = 0;
    const std::size_t n = text.size();
    auto skipBlanks = [&] {
        // Outside strict mode, blanks around items are skipped.
        if (!strict) {
            while (p < n && IsBlankOrControl(text[p]))
                ++p;
        }
    };
    skipBlanks();
    while (p < n) {
        std::string item;
        if (text[p] == quote) {
            // A quoted item: doubled quotes stand for one; it ends at the
            // closing quote or at the end of the text.
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    if (p + 1 < n && text[p + 1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const std::size_t start = p;
            // Outside strict mode a blank also ends an unquoted item, so "a b,c" gives a, b and c.
            while (p < n && text[p] != delimiter && (strict || !IsBlankOrControl(text[p])))
                ++p;
            item.assign(text.substr(start, p - start));
        }
        Add(item);
        skipBlanks();
        // One delimiter is consumed per item. In "a,,b" the second comma starts an empty item,
        // giving a, an empty line and b.
        if (p < n && text[p] == delimiter) {
            if (p + 1 == n)
                Add(""); // a closing delimiter ends with an empty item
            ++p;
            skipBlanks();
        }
    }
}

std::string TStringList::CommaText() const
{
    // Comma text always uses a comma, a double quote and non-strict rules, whatever the list's own
    // settings are.
    return GetDelimited(',', '"', false);
}

void TStringList::SetCommaText(std::string_view text)
{
    SetDelimited(text, ',', '"', false);
}

std::string TStringList::DelimitedText() const
{
    return GetDelimited(delimiter_, quoteChar_, strictDelimiter_);
}

void TStringList::SetDelimitedText(std::string_view text)
{
    SetDelimited(text, delimiter_, quoteChar_, strictDelimiter_);
}

void TStringList::LoadFromFile(const std::string& path)
{
    // The file is read in binary. Text conversion is left to TextFromFileBytes and line ends to
    // SetText, and the name is passed through ResolvePathCase first.
    std::ifstream in(ResolvePathCase(path), std::ios::binary);
    if (!in) {
        // errno is saved at once, before building the message can change it.
        const int error = errno;
        throw EFOpenError("Impossibile aprire il file \"" + path + "\": " + FileErrorText(path, error));
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw EReadError("Impossibile leggere il file \"" + path + "\"");
    // The lines are replaced only after the whole file was read, so a failed open or read keeps
    // the old content.
    SetText(TextFromFileBytes(bytes));
}

void TStringList::SaveToFile(const std::string& path) const
{
    // Text ends every line with lineBreak_, so the saved file ends with a line break unless the
    // list is empty.
    AtomicSave(path, Text());
}

} // namespace rtl
