// TStringList: an ordered list of texts (UTF-8), each with an object slot.
// Name=value lines: the first line with the name wins, names are compared
// without case unless CaseSensitive. A sorted list keeps its order on Add and
// handles duplicates by Duplicates(). Comma and delimited text quote items with
// double quotes as the class library does. An owning list frees its objects
// when lines are deleted, last to first on Clear and destruction.
#pragma once

#include "platform/rtl/Object.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TObject {
public:
    TStringList() = default;
    explicit TStringList(bool ownsObjects) : ownsObjects_(ownsObjects) {}
    ~TStringList() override;
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;
    // A moved-from list is empty; the objects and their ownership move along.
    TStringList(TStringList&& other) noexcept;
    TStringList& operator=(TStringList&& other) noexcept;

    int Count() const { return static_cast<int>(items_.size()); }
    // Index checks raise EListError "List index out of bounds (n)".
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    void SetStrings(int index, std::string_view text); // EListError on a sorted list
    TObject* Objects(int index) const;
    // An owning list frees the object the slot held before.
    void SetObjects(int index, TObject* object);

    int Add(std::string_view text);
    int AddObject(std::string_view text, TObject* object);
    void Insert(int index, std::string_view text);
    void InsertObject(int index, std::string_view text, TObject* object);
    void Delete(int index);
    void Clear();
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    void AddStrings(const TStringList& other); // texts and object pointers, not ownership
    void Assign(const TStringList& other);     // the texts and objects of another list

    int IndexOf(std::string_view text) const;
    int IndexOfName(std::string_view name) const;
    int IndexOfObject(const TObject* object) const;

    // The name part of a line ("" when the line has no separator).
    std::string Names(int index) const;
    // The value part of a line ("" when the line has no separator).
    std::string ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, std::string_view value);
    // The value of the first line with the name, or "".
    std::string Values(std::string_view name) const;
    // Replaces the first line with the name, or adds one; an empty value deletes it.
    void SetValues(std::string_view name, std::string_view value);
    char NameValueSeparator() const { return nameValueSeparator_; }
    void SetNameValueSeparator(char c) { nameValueSeparator_ = c; }

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive);
    bool OwnsObjects() const { return ownsObjects_; }
    void SetOwnsObjects(bool owns) { ownsObjects_ = owns; }

    // Stable sort by CompareStrings.
    void Sort();
    // Stable sort by a comparison of two lines given by index (<0, 0, >0).
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);
    // Binary search of a sorted list: the first equal line, or where the text goes.
    bool Find(std::string_view text, int& index) const;
    // Byte order with CaseSensitive, else ASCII letters without case.
    int CompareStrings(std::string_view a, std::string_view b) const;

    // Every line followed by LineBreak() (CR LF unless changed).
    std::string Text() const;
    // Lines end at CR LF, LF or CR; a last line break adds no empty line.
    void SetText(std::string_view text);
    const std::string& LineBreak() const { return lineBreak_; }
    void SetLineBreak(std::string_view lineBreak) { lineBreak_ = lineBreak; }

    // Comma-separated, items with a blank, comma or quote in double quotes.
    std::string CommaText() const;
    void SetCommaText(std::string_view text);
    // As CommaText with Delimiter(), QuoteChar() and StrictDelimiter().
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);
    char Delimiter() const { return delimiter_; }
    void SetDelimiter(char c) { delimiter_ = c; }
    char QuoteChar() const { return quoteChar_; }
    void SetQuoteChar(char c) { quoteChar_ = c; }
    // When set, only the delimiter separates items (blanks stay in them).
    bool StrictDelimiter() const { return strictDelimiter_; }
    void SetStrictDelimiter(bool strict) { strictDelimiter_ = strict; }

    // Reads UTF-8 (a byte-order mark skipped), else Windows-1252; raises
    // EFOpenError when the file cannot be read.
    void LoadFromFile(const std::string& path);
    // Writes Text() as UTF-8 through an atomic save.
    void SaveToFile(const std::string& path) const;

private:
    struct Item {
        std::string text;
        TObject* object = nullptr;
    };

    void CheckIndex(int index) const;
    void FreeObject(TObject* object);
    void InsertItem(int index, std::string_view text, TObject* object);
    std::string GetDelimited(char delimiter, char quote, bool strict) const;
    void SetDelimited(std::string_view text, char delimiter, char quote, bool strict);

    std::vector<Item> items_;
    bool ownsObjects_ = false;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
    char nameValueSeparator_ = '=';
    char delimiter_ = ',';
    char quoteChar_ = '"';
    bool strictDelimiter_ = false;
    std::string lineBreak_ = "\r\n";
};

} // namespace rtl
