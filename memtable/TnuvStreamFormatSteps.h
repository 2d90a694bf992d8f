// What a memory table needs from a stream format: run a whole save of the table
// into a stream (the format's before, save and after steps) or a whole load
// from one, and say whether a save to an existing file goes to its end. The
// stream format framework (formats/TnuvCustomStreamFormat) implements it.
#pragma once

namespace rtl {
class TStream;
}

namespace memtable {

class TnuvCustomMemTable;

class TnuvStreamFormatSteps {
public:
    virtual ~TnuvStreamFormatSteps() = default;

    // True when the format's append flags ask a file save to add to the file's end.
    virtual bool SaveAppends() const = 0;
    // The after step runs also when the save or load step fails; the error goes on.
    virtual void SaveTable(TnuvCustomMemTable& table, rtl::TStream& stream) = 0;
    virtual void LoadTable(TnuvCustomMemTable& table, rtl::TStream& stream) = 0;
};

} // namespace memtable
