// What a memory table needs from a stream format to save itself into a stream
// or load itself from one: the work streams for the duration, and the before,
// main and after steps of a save and of a load. The stream formats (binary
// table file, CSV) derive from this through TnuvCustomStreamFormat.
#pragma once

namespace rtl {
class TStream;
}

namespace memtable {

class TnuvCustomMemTable;

class TnuvStreamFormatSteps {
public:
    virtual ~TnuvStreamFormatSteps() = default;

    // The stream the steps read or write (and a second one, or none).
    virtual void SetWorkStreams(rtl::TStream* stream, rtl::TStream* second) = 0;
    // True when a save to an existing file is to be added to its end.
    virtual bool SaveAppends() const = 0;

    virtual void BeforeSave(TnuvCustomMemTable& table) = 0;
    virtual void Save(TnuvCustomMemTable& table) = 0;
    virtual void AfterSave(TnuvCustomMemTable& table) = 0;
    virtual void BeforeLoad(TnuvCustomMemTable& table) = 0;
    virtual void Load(TnuvCustomMemTable& table) = 0;
    virtual void AfterLoad(TnuvCustomMemTable& table) = 0;
};

} // namespace memtable
