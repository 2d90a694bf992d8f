// Atomic saves and all-or-nothing loads of a table through a stream format.
#include "memtable/formats/TnuvTableFile.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvPagesAtHand.h"
#include "memtable/TnuvTableCore.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvBytesStream.h"
#include "memtable/formats/TnuvCustomStreamFormat.h"
#include "memtable/formats/TnuvTableFileRows.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

namespace memtable {

namespace {

// A table seen through another: every step goes to the table itself.
class ForwardingTable : public TnuvFormatTable {
public:
    explicit ForwardingTable(TnuvFormatTable& table) : t_(table) {}

    db::TDataSet& DataSet() override { return t_.DataSet(); }
    TnuvTableCore& Core() override { return t_.Core(); }
    bool RangeActive() const override { return t_.RangeActive(); }
    void SetRangeActive(bool on) override { t_.SetRangeActive(on); }
    bool MasterDetailFiltering() const override { return t_.MasterDetailFiltering(); }
    void SetMasterDetailFiltering(bool on) override { t_.SetMasterDetailFiltering(on); }
    bool Persistent() const override { return t_.Persistent(); }
    void SetPersistent(bool on) override { t_.SetPersistent(on); }
    void SetEnableIndexes(bool on) override { t_.SetEnableIndexes(on); }
    void SetIgnoreReadOnly(bool on) override { t_.SetIgnoreReadOnly(on); }
    void SetIgnoreAutoIncPopulation(bool on) override { t_.SetIgnoreAutoIncPopulation(on); }
    bool AutoReposition() const override { return t_.AutoReposition(); }
    void DeleteTable() override { t_.DeleteTable(); }
    void DestroyIndexes() override { t_.DestroyIndexes(); }
    void CreateIndexes() override { t_.CreateIndexes(); }
    void ResetAutoInc() override { t_.ResetAutoInc(); }
    void SetLoadingRecords(bool on) override { t_.SetLoadingRecords(on); }
    void ClearBuffers() override { t_.ClearBuffers(); }
    int SaveLimit() const override { return t_.SaveLimit(); }
    int LoadLimit() const override { return t_.LoadLimit(); }
    void SetSaveCount(int n) override { t_.SetSaveCount(n); }
    void SetLoadCount(int n) override { t_.SetLoadCount(n); }
    void SetSavedCompletely(bool on) override { t_.SetSavedCompletely(on); }
    void SetLoadedCompletely(bool on) override { t_.SetLoadedCompletely(on); }
    bool DoSaveRecord() override { return t_.DoSaveRecord(); }
    void DoSaveField(int i, db::TField& f) override { t_.DoSaveField(i, f); }
    void DoLoadField(int i, db::TField& f) override { t_.DoLoadField(i, f); }
    bool DoLoadRecord() override { return t_.DoLoadRecord(); }
    bool HasLoadEvents() const override { return t_.HasLoadEvents(); }
    std::unique_ptr<TnuvFormatTable> NewScratchTable() override { return t_.NewScratchTable(); }

protected:
    TnuvFormatTable& t_;
};

// From this size the heap hands out fresh pages from the system.
constexpr std::int64_t LargeFile = std::int64_t(128) << 10;

bool HasUniqueIndex(TnuvFormatTable& table)
{
    const db::TIndexDefs& defs = table.DataSet().IndexDefs();
    for (int i = 0; i < defs.Count(); ++i)
        if (defs[i].Options.Contains(db::ixUnique))
            return true;
    return false;
}

// The scratch table of a load that first proves the stream readable: a row is
// read whole and then let go, unless it is to be handed over to the table, or a
// unique index needs the rows to check that no two share a key.
class CheckingTable : public ForwardingTable {
public:
    CheckingTable(TnuvFormatTable& table, bool keepRows) : ForwardingTable(table), keepRows_(keepRows) {}
    bool DoLoadRecord() override { return keepRows_ || HasUniqueIndex(t_); }

private:
    bool keepRows_;
};

// A table read for a copy of all its rows: no limit, no counters, no events.
class CopiedTable : public ForwardingTable {
public:
    using ForwardingTable::ForwardingTable;
    int SaveLimit() const override { return 0; }
    void SetSaveCount(int) override {}
    void SetSavedCompletely(bool) override {}
    bool DoSaveRecord() override { return true; }
    void DoSaveField(int, db::TField&) override {}
};

// A load that keeps the table's rows (one without definitions) must not break
// a unique index with them either: the scratch starts with a copy of them.
// Whether it does.
bool CopyRowsForCheck(TnuvFormatTable& table, CheckingTable& scratch)
{
    if (!table.DataSet().Active() || table.Core().Common().RecordCount() == 0 || !HasUniqueIndex(table))
        return false;
    TnuvBinaryStreamFormat binary;
    binary.sfUsingIndex = {};
    rtl::TMemoryStream rows;
    CopiedTable copied(table);
    binary.SaveTo(copied, rows);
    rows.SetPosition(0);
    binary.LoadFrom(scratch, rows);
    return true;
}

} // namespace

void SaveTableToFile(TnuvFormatTable& table, TnuvCustomStreamFormat& format, const std::string& fileName)
{
    rtl::AtomicSave(fileName, [&](rtl::TStream& stream) { format.SaveTo(table, stream); });
}

void LoadTableFromStream(TnuvFormatTable& table, TnuvCustomStreamFormat& format, rtl::TStream& stream)
{
    const std::int64_t start = stream.Position();
    // A table file's rows read whole into the scratch table go over to the
    // table, which then reads only what surrounds them.
    auto* binary = dynamic_cast<TnuvCustomBinaryStreamFormat*>(&format);
    bool handOver = binary && !table.HasLoadEvents() && table.LoadLimit() <= 0 && !table.Core().OnProgress;
    const std::unique_ptr<TnuvFormatTable> scratch = table.NewScratchTable();
    {
        db::TDataSet& target = scratch->DataSet();
        // A load that keeps the table's own fields reads the rows into them.
        target.FieldDefs().Assign(table.DataSet().FieldDefs());
        target.IndexDefs().Assign(table.DataSet().IndexDefs());
        if (target.FieldDefs().Count() > 0)
            target.Open();
        CheckingTable copying(*scratch, false);
        if (CopyRowsForCheck(table, copying))
            handOver = false;
        CheckingTable checking(*scratch, handOver);
        // The format's load events belong to the real load only.
        struct QuietEvents {
            TnuvCustomStreamFormat& f;
            TnuvFormatNotifyEvent before = std::exchange(f.OnBeforeLoad, nullptr);
            TnuvFormatNotifyEvent after = std::exchange(f.OnAfterLoad, nullptr);
            ~QuietEvents()
            {
                f.OnBeforeLoad = std::move(before);
                f.OnAfterLoad = std::move(after);
            }
        } quiet{format};
        format.LoadFrom(checking, stream);
    }
    stream.SetPosition(start);
    if (!handOver) {
        format.LoadFrom(table, stream);
        return;
    }
    struct Offer {
        TnuvCustomBinaryStreamFormat& format;
        ~Offer() { format.OfferReadRows(nullptr); }
    } offer{*binary};
    binary->OfferReadRows(scratch.get());
    format.LoadFrom(table, stream);
}

void LoadTableFromFile(TnuvFormatTable& table, TnuvCustomStreamFormat& format, const std::string& fileName)
{
    auto* binary = dynamic_cast<TnuvCustomBinaryStreamFormat*>(&format);
    TnuvRowPlaces* places = binary && binary->KeepsReadBytes() ? binary->NotedRowPlaces() : nullptr;
    TnuvKeptBytes bytes;
    {
        rtl::TFileStream file(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
        const std::int64_t size = file.Size();
        // A large file's pages are made ready at once, where its room is new
        // (a small one fits in pages the heap has at hand already, and the
        // room kept from the last reading is in pages the process holds).
        if (bytes.reserve(places ? TnuvRowPlaces::BytesRoom(std::size_t(size)) : std::size_t(size)) &&
            size >= LargeFile)
            PrepareForWriting(bytes.data(), std::size_t(size));
        bytes.resize_for_overwrite(std::size_t(size));
        const std::function<void(std::string_view)>* watch =
            places && binary->ReadBytesWatch() ? &binary->ReadBytesWatch() : nullptr;
        if (!watch) {
            file.ReadBuffer(bytes.data(), size);
        } else {
            // Read in pieces that stay in the processor's cache for the watch.
            constexpr std::int64_t Piece = std::int64_t(128) << 10;
            for (std::int64_t at = 0; at < size; at += Piece) {
                const std::int64_t n = std::min(Piece, size - at);
                file.ReadBuffer(bytes.data() + at, n);
                (*watch)(std::string_view(bytes.data() + at, std::size_t(n)));
            }
        }
    }
    TnuvBytesStream stream(bytes);
    if (!places) {
        LoadTableFromStream(table, format, stream);
        return;
    }
    // The places noted keep the bytes read here, not a copy of them.
    struct KeepAgain {
        TnuvCustomBinaryStreamFormat& format;
        ~KeepAgain() { format.KeepReadBytes(true); }
    } keepAgain{*binary};
    binary->KeepReadBytes(false);
    LoadTableFromStream(table, format, stream);
    if (places->Known())
        places->bytes = std::move(bytes);
}

} // namespace memtable
