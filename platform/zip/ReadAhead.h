// Reading a list of archives ahead of their decoding: a thread of its own opens
// and reads each file of the list in order, a bounded number of files ahead of
// the one taking them, so that a walk over many small archives (the rebuild of
// a year's index) decodes one document while the next ones come from disk.
// Each file is opened as TUnZip opens it, its stamp taken from the open file.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zip {

namespace detail {
class MappedFile;
}

class ReadAhead {
public:
    // paths: the files in the order they will be taken.
    explicit ReadAhead(std::vector<std::string> paths, std::size_t ahead = 32);
    // Stops the reading; what was read and not taken is dropped.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next file of the list, opened and read, when it is path; nothing
    // when the next file is another one (the list is then left where it is),
    // or when it could not be opened or read: the taker then opens it itself
    // and learns why.
    std::unique_ptr<detail::MappedFile> Take(const std::string& path);

private:
    void Read(std::stop_token stop);

    const std::vector<std::string> paths_;
    const std::size_t ahead_;
    std::vector<std::unique_ptr<detail::MappedFile>> read_;  // by place in the list
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::size_t done_ = 0;   // files the thread has dealt with
    std::size_t taken_ = 0;  // files handed out (or passed over)
    bool takerWaits_ = false, readerWaits_ = false;
    std::jthread thread_;  // last: it starts once everything above is there
};

} // namespace zip
