#include "platform/zip/ReadAhead.h"

#include "platform/zip/MappedFile.h"

namespace zip {

ReadAhead::ReadAhead(std::vector<std::string> paths, std::size_t ahead)
    : paths_(std::move(paths)), ahead_(ahead == 0 ? 1 : ahead), read_(paths_.size()),
      thread_([this](std::stop_token stop) { Read(stop); })
{
}

// The thread, the last member, is stopped and joined first.
ReadAhead::~ReadAhead() = default;

void ReadAhead::Read(std::stop_token stop)
{
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        {
            std::unique_lock lock(mutex_);
            readerWaits_ = true;
            if (!changed_.wait(lock, stop, [&] { return i < taken_ + ahead_; }))
                return;
            readerWaits_ = false;
        }
        std::unique_ptr<detail::MappedFile> file;
        try {
            file = std::make_unique<detail::MappedFile>();
            if (!file->Open(paths_[i]))
                file.reset();
        } catch (...) {
            file.reset();  // the taker opens it again and reports why
        }
        std::lock_guard lock(mutex_);
        read_[i] = std::move(file);
        done_ = i + 1;
        if (takerWaits_)
            changed_.notify_all();
    }
}

std::unique_ptr<detail::MappedFile> ReadAhead::Take(const std::string& path)
{
    std::unique_lock lock(mutex_);
    if (taken_ >= paths_.size() || paths_[taken_] != path)
        return nullptr;
    takerWaits_ = true;
    changed_.wait(lock, [&] { return done_ > taken_; });
    takerWaits_ = false;
    std::unique_ptr<detail::MappedFile> file = std::move(read_[taken_++]);
    // The reader is woken when half its room is free, not at every file.
    if (readerWaits_ && done_ - taken_ <= ahead_ / 2)
        changed_.notify_all();
    return file;
}

} // namespace zip
