// TZip: writes a list of files (and entries given whole) into one zip archive.
// Each file becomes an entry named after the file without its folder, shrunk (method 1) or stored (method 0)
// when shrinking does not make it smaller; version needed 1.0, no encryption.
// The archive is written whole and then renamed into place, so a failed run
// leaves an existing archive as it was. Failures are reported by Run's result
// and described through OnMessage; nothing is raised.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zip {

class TZip {
public:
    const std::string& ArchiveName() const { return archiveName_; }
    void SetArchiveName(const std::string& name) { archiveName_ = name; }
    // The paths of the files to pack, in order.
    std::vector<std::string>& FileList() { return fileList_; }
    const std::vector<std::string>& FileList() const { return fileList_; }
    // Entries given whole (a name without folder and the bytes), packed after
    // the files, in order, dated when the archive is written.
    struct Entry {
        std::string name, bytes;
    };
    std::vector<Entry>& Entries() { return entries_; }
    // When off, an existing archive is not replaced and Run fails.
    bool Overwrite() const { return overwrite_; }
    void SetOverwrite(bool on) { overwrite_ = on; }

    // Receives each problem met while working, as a text for a warning box.
    std::function<void(const std::string&)> OnMessage;

    // Writes the archive; true when it was written with every listed file.
    bool Run();

private:
    bool Write();
    void Report(const std::string& text) const;

    std::string archiveName_;
    std::vector<std::string> fileList_;
    std::vector<Entry> entries_;
    bool overwrite_ = false;
};

} // namespace zip
