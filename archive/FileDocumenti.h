// The document files of the current archive: their names, reading one into
// the in-document tables (a missing or damaged file reported to the user),
// writing and deleting one. The archive folder's names are listed once and
// kept in step by the writes of this program.
#pragma once

#include "archive/ContestoArchivio.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FolderNames.h"

#include <functional>
#include <string>

namespace db {
class TDataSet;
}

namespace archive {

class FileDocumenti {
public:
    explicit FileDocumenti(ContestoArchivio& contesto) : c_(contesto) {}

    // The document file's full path in the current archive, found whatever
    // its case; raises when the recipient's name cannot be part of a file name.
    std::string Percorso(int numero, const std::string& modificatore, const std::string& nome,
                         rtl::TDateTime data) const;
    // The same for the document of an index row.
    std::string PercorsoRiga(const db::TDataSet& riga) const;
    // The names of the archive folders as this program listed and wrote them.
    rtl::FolderNames& Nomi() { return nomi_; }
    // Another program, or a move undone, may have changed the names.
    void DimenticaNomi() { nomi_ = {}; }

    // Runs a read of a document file, reporting a missing or damaged file
    // (level 1); false then.
    bool Leggi(const std::function<void()>& leggi);
    // Archive folder + name + ".pnt" into the two in-document tables.
    bool CaricaFattura(const std::string& nome);
    // The document file of that key, with the number, and the payment of its
    // index row when the loaded index lists it.
    bool CaricaDocumento(int numero, const std::string& modificatore, const std::string& nome, rtl::TDateTime data);
    // Writes the in-document tables as the document file; raises on failure.
    void SalvaInData(rtl::TDateTime data, int numero, const std::string& modificatore, const std::string& nome);
    // Deletes the file of the indexed document of that key; nothing when there
    // is no row, no error when the file is already gone.
    void Elimina(int numero, const std::string& modificatore);

private:
    ContestoArchivio& c_;
    mutable rtl::FolderNames nomi_;
};

} // namespace archive
