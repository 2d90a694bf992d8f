// The stream format framework: the flag sets that say what a save or load takes,
// the preparation of the table before and its restoration after, the choice of
// the fields that take part, and the fixed order of the format's own steps.
// The concrete formats (the binary table file, CSV) supply the steps that write
// and read. A table runs a format through SaveTo / LoadFrom below.
#pragma once

#include "memtable/TnuvRowRefs.h"
#include "memtable/TnuvStreamFormatSteps.h"
#include "memtable/formats/TnuvFormatTable.h"

#include "platform/db/Bookmark.h"
#include "platform/db/FieldType.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rtl {
class TStream;
class TMemoryStream;
} // namespace rtl

namespace memtable {

// Every flag of every format, one bit each; a property is a set of them.
enum class TnuvStreamFormatFlag : int {
    sfSaveData, sfLoadData,
    sfSaveCalculated, sfLoadCalculated,
    sfSaveLookup, sfLoadLookup,
    sfSaveNonVisible, sfLoadNonVisible,
    sfSaveBlobs, sfLoadBlobs,
    sfSaveDef, sfLoadDef,
    sfSaveIndexDef, sfLoadIndexDef,
    sfSaveFiltered,
    sfSaveIgnoreRange,
    sfSaveIgnoreMasterDetail,
    sfSaveDeltas, sfLoadDeltas,
    sfSaveDontFilterDeltas,
    sfSaveAppend, sfSaveInsert,
    sfSaveFieldKind, sfLoadFieldKind,
    sfLoadFromStart,
    // Binary table file.
    sfSaveUsingIndex,
    // CSV.
    sfSaveLocalFormat, sfLoadLocalFormat,
    sfSaveQuoteOnlyStrings,
    sfSaveNoHeader, sfLoadNoHeader,
    sfSavePlaceholders,
};
using enum TnuvStreamFormatFlag;
using TnuvStreamFormatFlags = db::TSet<TnuvStreamFormatFlag>;

enum class TnuvDetermineLoadFieldsSituation { dlfBeforeLoad, dlfAfterLoadDef };
using enum TnuvDetermineLoadFieldsSituation;

class TnuvCustomStreamFormat;
using TnuvFormatNotifyEvent = std::function<void(TnuvCustomStreamFormat&)>;
// (table, source stream, target stream)
using TnuvOnCompress = std::function<void(TnuvFormatTable&, rtl::TStream&, rtl::TStream&)>;
using TnuvOnDeCompress = std::function<void(TnuvFormatTable&, rtl::TStream&, rtl::TStream&)>;

// Blob types: ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary.
bool IsNuvBlobType(db::TFieldType type);

class TnuvCustomStreamFormat : public TnuvStreamFormatSteps {
public:
    TnuvCustomStreamFormat();
    ~TnuvCustomStreamFormat() override;
    TnuvCustomStreamFormat(const TnuvCustomStreamFormat&) = delete;
    TnuvCustomStreamFormat& operator=(const TnuvCustomStreamFormat&) = delete;

    // Copies the fifteen flag sets below and nothing else.
    virtual void Assign(const TnuvCustomStreamFormat& source);

    TnuvStreamFormatFlags sfData{sfSaveData, sfLoadData};
    TnuvStreamFormatFlags sfCalculated;
    TnuvStreamFormatFlags sfLookup;
    TnuvStreamFormatFlags sfNonVisible{sfSaveNonVisible, sfLoadNonVisible};
    TnuvStreamFormatFlags sfBlobs{sfSaveBlobs, sfLoadBlobs};
    TnuvStreamFormatFlags sfDef{sfSaveDef, sfLoadDef};
    TnuvStreamFormatFlags sfIndexDef{sfSaveIndexDef, sfLoadIndexDef};
    TnuvStreamFormatFlags sfFiltered{sfSaveFiltered};
    TnuvStreamFormatFlags sfIgnoreRange{sfSaveIgnoreRange};
    TnuvStreamFormatFlags sfIgnoreMasterDetail{sfSaveIgnoreMasterDetail};
    TnuvStreamFormatFlags sfDeltas;
    TnuvStreamFormatFlags sfDontFilterDeltas;
    TnuvStreamFormatFlags sfAppend;
    TnuvStreamFormatFlags sfFieldKind{sfSaveFieldKind};
    TnuvStreamFormatFlags sfFromStart{sfLoadFromStart};

    std::string Version() const { return GetVersion(); }
    void SetVersion(const std::string&) {} // accepted and ignored

    TnuvFormatNotifyEvent OnBeforeSave, OnAfterSave, OnBeforeLoad, OnAfterLoad;
    TnuvOnCompress OnCompress;
    TnuvOnDeCompress OnDeCompress;

    // A whole save or load as the table runs it: the caller's stream is set,
    // then Before*, Save/Load, After*; the after-step runs also when a step
    // failed (and after a failed before-step, to put the table back), and the
    // first error goes on to the caller.
    void SaveTo(TnuvFormatTable& table, rtl::TStream& stream);
    void LoadFrom(TnuvFormatTable& table, rtl::TStream& stream);

    // The memory table's entry points: a save, or an all-or-nothing load
    // (the stream is read into a scratch table first, see TnuvTableFile.h).
    bool SaveAppends() const override { return sfAppend.Contains(sfSaveAppend); }
    void SaveTable(TnuvCustomMemTable& table, rtl::TStream& stream) override;
    void LoadTable(TnuvCustomMemTable& table, rtl::TStream& stream) override;
    void LoadTableFile(TnuvCustomMemTable& table, const std::string& fileName) override;

    // The steps, in slot order.
    virtual std::string GetVersion() const { return "1.00"; }
    virtual void DetermineSaveFields(TnuvFormatTable& table);
    virtual void BeforeSave(TnuvFormatTable& table);
    virtual void SaveDef(TnuvFormatTable&) {}
    virtual void SaveData(TnuvFormatTable&) {}
    virtual void Save(TnuvFormatTable& table);
    virtual void AfterSave(TnuvFormatTable& table);
    virtual void DetermineLoadFieldIDs(TnuvFormatTable& table, std::vector<std::string>& ids,
                                       TnuvDetermineLoadFieldsSituation situation);
    virtual void DetermineLoadFields(TnuvFormatTable& table, TnuvDetermineLoadFieldsSituation situation);
    virtual void DetermineLoadFieldIndex(TnuvFormatTable&, const std::string&, int, int, int&,
                                         TnuvDetermineLoadFieldsSituation)
    {
    }
    virtual void BeforeLoad(TnuvFormatTable& table);
    virtual void LoadDef(TnuvFormatTable&) {}
    virtual void LoadData(TnuvFormatTable&) {}
    virtual void Load(TnuvFormatTable& table);
    virtual void AfterLoad(TnuvFormatTable& table);

    static void SetIgnoreAutoIncPopulation(TnuvFormatTable& table, bool on);

protected:
    rtl::TStream& WorkStream() { return *workStream_; }
    // Walks the rows a save takes, in the given order: the limit, progress,
    // empty slots, the row as forced active record with its calculated fields,
    // the table's row filter and OnSaveRecord; write tells whether it wrote the
    // row. Keeps the table's save count and SavedCompletely; returns the count.
    int SaveRows(TnuvFormatTable& table, TnuvRowSequence rows,
                 const std::function<bool(TnuvRecord*)>& write);
    // The field's index when it takes part in the save, else -1.
    int SavePosition(int fieldIndex) const { return savePositions_[std::size_t(fieldIndex)]; }
    int SaveFieldCount() const { return saveFieldCount_; }
    int LoadPosition(int entry) const { return loadPositions_[std::size_t(entry)]; }
    int LoadFieldCount() const { return loadFieldCount_; }
    // For a format whose stream says which field each entry is: count entries,
    // none matched to a field by name.
    void SetUnmatchedLoadFields(int count)
    {
        loadFieldCount_ = count;
        loadPositions_.assign(std::size_t(count), -1);
    }

private:
    void Prepare(TnuvFormatTable& table, TnuvState state);
    using Step = void (TnuvCustomStreamFormat::*)(TnuvFormatTable&);
    void RunSteps(TnuvFormatTable& table, rtl::TStream& stream, Step before, Step main, Step after);
    void FreeOwnStream();
    // Frees the format's own work stream when an after-step ends, however it ends.
    struct OwnStreamRelease {
        TnuvCustomStreamFormat& format;
        ~OwnStreamRelease() { format.FreeOwnStream(); }
    };

    // Set once a before-step has disabled the controls and locked the store.
    bool prepared_ = false;
    rtl::TStream* stream_ = nullptr;
    rtl::TStream* workStream_ = nullptr;
    std::unique_ptr<rtl::TMemoryStream> ownStream_;
    // Noted before a save.
    bool savedFiltered_ = false, savedRangeActive_ = false, savedMasterDetail_ = true;
    // Noted before a load.
    bool savedPersistent_ = false, savedEnableIndexes_ = true;
    std::optional<db::TBookmark> savedBookmark_;
    std::vector<int> savePositions_;
    int saveFieldCount_ = 0;
    std::vector<int> loadPositions_;
    int loadFieldCount_ = 0;
};

// Publishes the framework's properties; no behaviour of its own.
class TnuvStreamFormat : public TnuvCustomStreamFormat {};

} // namespace memtable
