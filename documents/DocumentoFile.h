// The document file (".pnt"): one zip archive holding the two in-document
// tables, each a complete table file written through the data module's format.
// Stored documents and templates share it.
//
//   entry           content                                    order
//   "Articoli.aft"  the lines table TabellaArticoliInFattura   first
//   "Cliente.cft"   the header table TabellaClienteInFattura   second
//
// Entries carry no folder, are shrunk (stored when shrinking does not gain),
// version needed 1.0, flags 0. Writing packs the entries' bytes; reading
// decodes the two entries into memory (names compared without case) and
// ignores anything else the archive holds.
#pragma once

#include "platform/rtl/FolderNames.h"

#include <memory>
#include <string>
#include <vector>

namespace zip {
class ReadAhead;
}

namespace memtable {
class TnuvCustomBinaryStreamFormat;
class TnuvCustomStreamFormat;
class TnuvMemTable;
class TnuvStreamFormatSteps;
} // namespace memtable

namespace documents {

inline constexpr const char* EntrataArticoli = "Articoli.aft";
inline constexpr const char* EntrataCliente = "Cliente.cft";

// Writes the two tables into the document file, replacing it only once the new
// archive is whole. Raises (EWriteError and the like, with the reason) when
// anything fails: the document file is then as it was.
void ScriviDocumentoFile(const std::string& file, memtable::TnuvMemTable& righe, memtable::TnuvMemTable& testata,
                         memtable::TnuvStreamFormatSteps& formato);

// Unpacks and loads both tables, all or nothing: a failure leaves the two
// tables as they were and raises with the reason (EFOpenError for a missing
// file, EReadError for a damaged one: bad CRC, broken data, an entry missing or
// there twice). Nothing is written to disk.
void LeggiDocumentoFile(const std::string& file, memtable::TnuvMemTable& righe, memtable::TnuvMemTable& testata,
                        memtable::TnuvStreamFormatSteps& formato);

// For a walk over many documents (the index rebuild): two scratch tables that
// each document is read into in turn, decoded and checked as
// LeggiDocumentoFile does, in one pass, without keeping the tables' previous
// content for a failure (after one they hold nothing to rely on). An entry
// whose definitions are the bytes the previous one into the same table had
// replaces only the table's rows: the fields made for those stay. The lines
// are loaded also for a walk that needs only the headers: a lines entry whose
// checksum is right but whose rows do not load is damage like any other.
class ScorsaDocumenti {
public:
    explicit ScorsaDocumenti(memtable::TnuvCustomBinaryStreamFormat& formato);
    ~ScorsaDocumenti();
    ScorsaDocumenti(const ScorsaDocumenti&) = delete;
    ScorsaDocumenti& operator=(const ScorsaDocumenti&) = delete;

    // The files the walk will read, in its order: a thread of their own reads
    // them from disk a few ahead while the walk decodes. A file read under
    // another name or out of order is simply read when asked for.
    void LeggiInAnticipo(std::vector<std::string> files);
    // Raises as LeggiDocumentoFile.
    void Leggi(const std::string& file);
    // The stamp of the file the last Leggi opened under its name as given,
    // taken from the open file, also when its content was damaged; not
    // existing when it could not be opened.
    const rtl::FileStamp& StatoLetto() const { return stato_; }
    memtable::TnuvMemTable& Righe() { return *righe_; }
    memtable::TnuvMemTable& Testata() { return *testata_; }

private:
    void Carica(memtable::TnuvMemTable& tabella, std::string& definizioni, const std::string& entrata);

    memtable::TnuvCustomBinaryStreamFormat& formato_;
    std::unique_ptr<memtable::TnuvMemTable> righe_, testata_;
    // The definition bytes of the entry last read into each table; empty
    // after a failure.
    std::string definizioniRighe_, definizioniTestata_;
    rtl::FileStamp stato_;
    std::unique_ptr<zip::ReadAhead> anticipo_;
};

// The main window's operations on the data module's in-document tables. They
// report a failure through the error entry (level 1, "Impossibile salvare i
// dati della fattura." / "Impossibile caricare i dati della fattura.") and
// return false. Extracting does not load: the caller loads the work folder's
// "Cliente.cft" and "Articoli.aft", the only files it writes there. A missing
// document file extracts nothing and returns true, so that the caller's load
// fails and says the file is gone.
bool ComprimiFileFattura(const std::string& file, const std::string& cartellaLavoro);
bool ComprimiFileFatturaDaTemp(const std::string& file);
bool EstraiFileFattura(const std::string& file, const std::string& cartellaLavoro);
bool EstraiFileFatturaInTemp(const std::string& file);

} // namespace documents
