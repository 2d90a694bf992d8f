// What a memory table needs from a stream format: run a whole save of the table
// into a stream (the format's before, save and after steps) or a whole load
// from one (or from a file), and say whether a save to an existing file goes to its end. The
// stream format framework (formats/TnuvCustomStreamFormat) implements it.
#pragma once

#include <string>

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
    // The same load from a whole file, read from the disk once.
    virtual void LoadTableFile(TnuvCustomMemTable& table, const std::string& fileName) = 0;
};

} // namespace memtable
