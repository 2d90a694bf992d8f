// The references of an index to rows of the record store. Every row is a
// block of the memory tables' pool, so a reference is the block's 32-bit
// handle, half a pointer's bytes (a year's index holds tens of thousands of
// them in each of its indexes); it reads as the row. An index holds no null
// row: a reference is read without a test for one.
#pragma once

#include "memtable/TnuvValuePool.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace memtable {

struct TnuvRecord;

inline TnuvRecord* RowOfHandle(TnuvValueHandle handle)
{
    return reinterpret_cast<TnuvRecord*>(valuepool::detail::Base + (std::size_t(handle) << 3));
}
inline TnuvValueHandle HandleOfRow(const TnuvRecord* row)
{
    return valuepool::HandleOf(reinterpret_cast<const std::uint8_t*>(row));
}

class TnuvRowRefs {
public:
    // Walks the references as rows.
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TnuvRecord*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TnuvRecord*;

        Iterator() = default;
        explicit Iterator(const TnuvValueHandle* at) : at_(at) {}
        TnuvRecord* operator*() const { return RowOfHandle(*at_); }
        TnuvRecord* operator[](difference_type n) const { return RowOfHandle(at_[n]); }
        Iterator& operator++() { ++at_; return *this; }
        Iterator operator++(int) { Iterator i = *this; ++at_; return i; }
        Iterator& operator--() { --at_; return *this; }
        Iterator operator--(int) { Iterator i = *this; --at_; return i; }
        Iterator& operator+=(difference_type n) { at_ += n; return *this; }
        Iterator& operator-=(difference_type n) { at_ -= n; return *this; }
        friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
        friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
        friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(Iterator a, Iterator b) { return a.at_ - b.at_; }
        friend bool operator==(Iterator a, Iterator b) { return a.at_ == b.at_; }
        friend auto operator<=>(Iterator a, Iterator b) { return a.at_ <=> b.at_; }

    private:
        const TnuvValueHandle* at_ = nullptr;
    };
    using iterator = Iterator;
    using const_iterator = Iterator;
    using value_type = TnuvRecord*;

    std::size_t size() const { return handles_.size(); }
    bool empty() const { return handles_.empty(); }
    std::size_t capacity() const { return handles_.capacity(); }
    void reserve(std::size_t n) { handles_.reserve(n); }
    void clear() { handles_.clear(); }
    void resize(std::size_t n) { handles_.resize(n); }
    void swap(TnuvRowRefs& other) noexcept { handles_.swap(other.handles_); }

    TnuvRecord* operator[](std::size_t i) const { return RowOfHandle(handles_[i]); }
    TnuvRecord* back() const { return RowOfHandle(handles_.back()); }
    Iterator begin() const { return Iterator(handles_.data()); }
    Iterator end() const { return Iterator(handles_.data() + handles_.size()); }

    void Set(std::size_t i, const TnuvRecord* row) { handles_[i] = HandleOfRow(row); }
    void push_back(const TnuvRecord* row) { handles_.push_back(HandleOfRow(row)); }
    void Insert(std::size_t position, const TnuvRecord* row)
    {
        handles_.insert(handles_.begin() + std::ptrdiff_t(position), HandleOfRow(row));
    }
    void Erase(std::size_t position) { handles_.erase(handles_.begin() + std::ptrdiff_t(position)); }
    void Append(const std::vector<TnuvRecord*>& rows)
    {
        handles_.reserve(handles_.size() + rows.size());
        for (const TnuvRecord* row : rows)
            handles_.push_back(HandleOfRow(row));
    }
    // The references from first to last (excluded) added at the end.
    void AppendRange(const TnuvRowRefs& from, std::size_t first, std::size_t last)
    {
        handles_.insert(handles_.end(), from.handles_.begin() + std::ptrdiff_t(first),
                        from.handles_.begin() + std::ptrdiff_t(last));
    }

    // The handles themselves, for moves and sorts that need no row.
    std::vector<TnuvValueHandle>& Handles() { return handles_; }
    const std::vector<TnuvValueHandle>& Handles() const { return handles_; }

    friend bool operator==(const TnuvRowRefs& a, const TnuvRowRefs& b) { return a.handles_ == b.handles_; }
    friend bool operator==(const TnuvRowRefs& a, const std::vector<TnuvRecord*>& rows)
    {
        if (a.size() != rows.size())
            return false;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (a[i] != rows[i])
                return false;
        return true;
    }

private:
    std::vector<TnuvValueHandle> handles_;
};

// Rows to walk in order: the store's row list or an index's references.
class TnuvRowSequence {
public:
    TnuvRowSequence(const std::vector<TnuvRecord*>& rows) : rows_(&rows) {}
    TnuvRowSequence(const TnuvRowRefs& refs) : refs_(&refs) {}
    std::size_t size() const { return rows_ ? rows_->size() : refs_->size(); }
    TnuvRecord* operator[](std::size_t i) const { return rows_ ? (*rows_)[i] : (*refs_)[i]; }

private:
    const std::vector<TnuvRecord*>* rows_ = nullptr;
    const TnuvRowRefs* refs_ = nullptr;
};

} // namespace memtable
