// Packing a list of files into one zip archive and unpacking an archive into a
// folder (the components of platform/zip). Both report failure by their result
// only and never raise; on request they also show the keyed error box.
#pragma once

#include <string>

namespace rtl {
class TStringList;
}

namespace support {

// Writes the listed files into the archive, replacing an existing one. Only once
// the archive is written, and when cancellaSorgenti is set, are the listed files
// deleted. The folder argument is not used.
bool ComprimiFiles(const std::string& archivio, const rtl::TStringList& files, const std::string& cartella,
                   bool cancellaSorgenti, bool mostraErrore);

// Extracts every entry of the archive into the folder (created when missing),
// replacing each file only once its entry was decoded whole and checked. After
// a successful run no listed file survives that the archive did not supply, so
// no stale copy is taken for a fresh one; after a failed run the listed files
// not replaced stay as they were.
bool EstraiFiles(const std::string& archivio, const rtl::TStringList& files, const std::string& cartella,
                 bool mostraErrore);

} // namespace support
