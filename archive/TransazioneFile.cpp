// The undo journal: file contents are kept in memory (documents and indexes
// are small), tables are reloaded from their bytes, a journal on disk is
// handed to its recovery.
#include "archive/TransazioneFile.h"

#include "archive/GiornaleSalvataggio.h"
#include "Support/GestioneEccezioni.h"
#include "memtable/TnuvMemTable.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>
#include <unistd.h>

namespace archive {

struct TransazioneFile::Passo {
    enum class Tipo { Contenuto, Tabella } tipo;
    std::string percorso;
    std::optional<std::string> byte; // the file's old bytes, none when it did not exist
    // The tabella and formato pointers are set only for table steps and are not owned. The table
    // and its format must outlive the journal.
    memtable::TnuvMemTable* tabella = nullptr;
    memtable::TnuvStreamFormatSteps* formato = nullptr;
};

namespace {

// A file of a data folder as it is, none when nothing is at its name;
// anything there but a regular file is refused, naming it, and never waited on.
std::optional<std::string> LeggiSeEsiste(const std::string& percorso)
{
    if (!rtl::RegularFileExists(percorso))
        return std::nullopt;
    rtl::TFileStream file(percorso, rtl::fmOpenRead);
    // The whole file is read into memory in one buffer.
    std::string byte(std::size_t(file.Size()), '\0');
    file.ReadBuffer(byte.data(), std::int64_t(byte.size()));
    return byte;
}

} // namespace

TransazioneFile::TransazioneFile() = default;

TransazioneFile::~TransazioneFile()
{
    Annulla();
}

void TransazioneFile::Proteggi(const std::string& percorso)
{
    // The path is resolved to its real letter case, so two spellings of one file share a single
    // step. The first call wins, keeping the bytes from before the first write.
    const std::string reale = rtl::ResolvePathCase(percorso);
    for (const auto& p : passi_)
        if (p->tipo == Passo::Tipo::Contenuto && p->percorso == reale)
            return;
    auto passo = std::make_unique<Passo>(Passo{Passo::Tipo::Contenuto, reale, LeggiSeEsiste(reale)});
    passi_.push_back(std::move(passo));
}

void TransazioneFile::ProteggiTabella(memtable::TnuvMemTable& tabella, memtable::TnuvStreamFormatSteps& formato)
{
    // A table is kept only once, matched by its address, so its rows are those from before the
    // first change.
    for (const auto& p : passi_)
        if (p->tipo == Passo::Tipo::Tabella && p->tabella == &tabella)
            return;
    auto passo =
        std::make_unique<Passo>(Passo{Passo::Tipo::Tabella, {}, tabella.SaveToStringViaFormat(&formato)});
    passo->tabella = &tabella;
    passo->formato = &formato;
    passi_.push_back(std::move(passo));
}

void TransazioneFile::AffidaAlGiornale(const std::string& cartellaDitta)
{
    // The company folder is named after the company.
    blocco_.emplace(cartellaDitta, rtl::ExtractFileName(rtl::ExcludeTrailingPathDelimiter(cartellaDitta)));
    cartellaGiornale_ = cartellaDitta;
}

void TransazioneFile::Conferma()
{
    // Steps are dropped and the folder is emptied first, so the destructor's Annulla finds nothing
    // to undo. A failed ConcludiSalvataggio is left for the next opening of the archive.
    passi_.clear();
    const std::string cartella = std::exchange(cartellaGiornale_, std::string());
    if (cartella.empty())
        return;
    try {
        ConcludiSalvataggio(cartella);
    } catch (const std::exception&) {
    }
    blocco_.reset();
}

std::string TransazioneFile::Annulla() noexcept
{
    std::string errori;
    if (!cartellaGiornale_.empty()) {
        try {
            // The disk journal is recovered before the in-memory steps. Emptying the folder keeps
            // a second Annulla from recovering it again.
            RecuperaSalvataggio(std::exchange(cartellaGiornale_, std::string()));
        } catch (const std::exception& e) {
            errori = e.what();
        }
    }
    // Steps are restored in reverse order, each in its own try, so one failure does not stop the
    // rest. Two failures are joined as "A\nB".
    for (auto p = passi_.rbegin(); p != passi_.rend(); ++p) {
        Passo& passo = **p;
        try {
            switch (passo.tipo) {
            case Passo::Tipo::Contenuto:
                if (passo.byte)
                    rtl::AtomicSave(passo.percorso, *passo.byte);
                else if (const rtl::AtPath at = rtl::At(passo.percorso);
                         ::unlinkat(at.dir, at.c_str(), 0) != 0 && errno != ENOENT)
                    throw rtl::EWriteError("Impossibile eliminare il file \"" + passo.percorso + "\".");
                break;
            case Passo::Tipo::Tabella: {
                rtl::TStringStream copia(*passo.byte);
                passo.tabella->LoadFromStreamViaFormat(copia, passo.formato);
                break;
            }
            }
        } catch (const std::exception& e) {
            errori += (errori.empty() ? "" : "\n") + std::string(e.what());
        } catch (...) {
            errori += (errori.empty() ? "" : "\n") + std::string("Errore sconosciuto.");
        }
    }
    // Clearing the steps and releasing the lock makes any later Annulla, including the
    // destructor's, do nothing.
    passi_.clear();
    blocco_.reset();
    return errori;
}

void TransazioneFile::AnnullaESegnala(const char* funzione, int riga) noexcept
{
    SegnalaNonRipristinati(Annulla(), funzione, riga);
}

void TransazioneFile::SegnalaNonRipristinati(const std::string& nonRipristinati, const char* funzione,
                                             int riga) noexcept
{
    // Nothing is reported when everything went back.
    if (!nonRipristinati.empty())
        support::GestisciEccezione("Non è stato possibile rimettere l'archivio com'era.\n" + nonRipristinati,
                                   rtl::EWriteError(nonRipristinati), funzione, riga, "CaricaFattura", 1);
}

} // namespace archive
