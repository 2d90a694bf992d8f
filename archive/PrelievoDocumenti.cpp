// Picking lines and recipient from stored documents, and merging lines of the
// same article.
#include "archive/PrelievoDocumenti.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/NomiTipologia.h"
#include "Support/GestioneEccezioni.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "documents/DocumentoFile.h"
#include "memtable/TnuvCopy.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Paths.h"

#include <algorithm>
#include <map>

namespace archive {

namespace {

// Both tables of a stored document, read all or nothing.
struct DocumentoLetto {
    memtable::TnuvMemTable righe, testata;
    // Both tables take the shape of the data module's lines and header tables, so a stored
    // document's fields land under the same names.
    DocumentoLetto()
    {
        // The load keeps a table as it was when it fails: it starts open.
        memtable::CreateTableAs(righe, &data::DC->TabellaArticoliInFattura, {});
        memtable::CreateTableAs(testata, &data::DC->TabellaClienteInFattura, {});
        for (memtable::TnuvMemTable* t : {&righe, &testata})
            if (!t->Active())
                t->Open();
    }
};

void Leggi(TArchivioDocumenti& archivio, const DocumentoElencato& d, const std::string& codice,
           DocumentoLetto& letto)
{
    // The stored file sits in the archive folder of the given code, named after the document's
    // number, modifier, name and date, with ".pnt" appended. Its case is resolved against the
    // folder. A read failure propagates to the caller, which reports it.
    const std::string file = rtl::ResolvePathCase(archivio.CartellaArchivio(codice) +
                                                  data::TDC::NomeDocumento(d.Fattura, d.Modificatore,
                                                                           d.Denominazione, d.Data) +
                                                  ".pnt");
    documents::LeggiDocumentoFile(file, letto.righe, letto.testata, data::DC->SaveFormat);
}

std::string TestoErrore(const std::exception& e)
{
    return std::string("Errore nell'importazione dal documento.\nEccezione: '") + e.what() + "'";
}

} // namespace

// raccolta_ starts at the lines target, so RigaRiferimento and ImportaArticoliTabella called
// outside an import write there directly.
TPrelievoDocumenti::TPrelievoDocumenti(TArchivioDocumenti& archivio, memtable::TnuvMemTable& righe,
                                       memtable::TnuvMemTable* testata)
    : RigheDestinazione(righe), TestataDestinazione(testata), archivio_(archivio), raccolta_(&righe)
{
}

std::string TPrelievoDocumenti::ImportaDocumentiSelezionati(const std::vector<DocumentoElencato>& documenti,
                                                            const std::string& codice)
{
    // A new document starts from the picked ones alone; the line editor's
    // lines stay, and the picked lines are merged among themselves only.
    if (TestataDestinazione) {
        RigheDestinazione.EmptyTable();
        TestataDestinazione->EmptyTable();
    }
    // The picked lines are gathered apart so that AggregaArticoli merges them among themselves.
    // Lines already in the target are untouched until the final copy.
    memtable::TnuvMemTable prelevate;
    memtable::CreateTableAs(prelevate, &RigheDestinazione, {});
    if (!prelevate.Active())
        prelevate.Open();
    // During the import, reference lines and article lines go to the scratch table. raccolta_ is
    // pointed back at the target on both the normal path and the rethrow path, because the scratch
    // table dies with this call.
    raccolta_ = &prelevate;
    std::string riferimenti;
    bool primo = true;
    try {
        for (const DocumentoElencato& d : documenti) {
            // Only the first document can fill the header, and only when a header target exists.
            // Each number is followed by ", ".
            riferimenti += ImportaDocumento(d, primo && TestataDestinazione, codice) + ", ";
            primo = false;
        }
        AggregaArticoli(prelevate);
    } catch (...) {
        raccolta_ = &RigheDestinazione;
        throw;
    }
    raccolta_ = &RigheDestinazione;
    data::CopiaTuttiRecord(prelevate, RigheDestinazione, false);
    if (riferimenti.empty())
        return "";
    // The trailing ", " is cut. For example, code "FT" with documents 12 and 15 gives "12, 15, "
    // and then "Rif. FT 12, 15".
    return "Rif. " + codice + " " + riferimenti.substr(0, riferimenti.size() - 2);
}

std::string TPrelievoDocumenti::ImportaDocumento(const DocumentoElencato& d, bool primo, const std::string& codice)
{
    // The reference line is appended before the document's lines, so it precedes them in the
    // picked table.
    if (Scelta.Riferimenti)
        RigaRiferimento(d.Fattura, d.Data, d.Tipologia);
    ImportaArticoliTabella(d, codice);
    if (primo)
        ImportaClienteTabella(d, codice);
    return std::to_string(d.Fattura);
}

std::string TPrelievoDocumenti::RigaRiferimento(int numero, rtl::TDateTime data, const std::string& parte)
{
    std::string tipo = NomeTipologia(parte);
    // Each char is passed to toupper as unsigned char, so characters with negative values stay in
    // the function's valid range.
    std::transform(tipo.begin(), tipo.end(), tipo.begin(), [](unsigned char c) { return std::toupper(c); });
    const std::string descrizione = "Riferimento " + tipo + " n." + std::to_string(numero) + " del " +
                                    rtl::DateToStr(data, rtl::FormatSettings::Italian());
    memtable::TnuvMemTable& righe = *raccolta_;
    // The line has zero price and quantity and is marked descriptive. Descriptive lines are
    // removed only from the document as read, so this line survives IgnoraDescrittive.
    righe.Append();
    righe.FieldByName("Nome")->SetAsString("Rif." + tipo);
    righe.FieldByName("Descrizione")->SetAsString(descrizione);
    righe.FieldByName("Descrittivo")->SetAsBoolean(true);
    righe.FieldByName("Prezzo")->SetAsFloat(0);
    righe.FieldByName("Quantita")->SetAsFloat(0);
    righe.Post();
    return descrizione;
}

void TPrelievoDocumenti::ImportaArticoliTabella(const DocumentoElencato& d, const std::string& codice)
{
    try {
        DocumentoLetto letto;
        Leggi(archivio_, d, codice, letto);
        if (Scelta.IgnoraDescrittive)
            EliminaRigheDescrittive(letto.righe);
        data::CopiaTuttiRecord(letto.righe, *raccolta_, false);
    } catch (const std::exception& e) {
        // Any half-made insert or edit is cancelled so the destination is back in browse state.
        // The exception goes to GestisciEccezione instead of the caller.
        if (raccolta_->State() != db::dsBrowse)
            raccolta_->Cancel();
        support::GestisciEccezione(TestoErrore(e), e, "ImportaArticoliTabella", __LINE__, __FILE__, 1);
    }
}

void TPrelievoDocumenti::ImportaClienteTabella(const DocumentoElencato& d, const std::string& codice)
{
    if (!TestataDestinazione)
        return;
    memtable::TnuvMemTable& testata = *TestataDestinazione;
    try {
        DocumentoLetto letto;
        Leggi(archivio_, d, codice, letto);
        // Only the stored header's first record is appended, with fields matched by name.
        letto.testata.First();
        data::AccodaRecordPerNome(letto.testata, testata);
        // For the first document the header target was emptied beforehand, so the appended record
        // is its first.
        testata.First();
        // The new document has its own date and is not paid yet.
        testata.Edit();
        testata.FieldByName("Data")->Clear();
        testata.FieldByName("Pagato")->SetAsBoolean(false);
        testata.FieldByName("DataPagamento")->Clear();
        testata.Post();
    } catch (const std::exception& e) {
        if (testata.State() != db::dsBrowse)
            testata.Cancel();
        support::GestisciEccezione(TestoErrore(e), e, "ImportaClienteTabella", __LINE__, __FILE__, 1);
    }
}

void TPrelievoDocumenti::AggregaArticoli(memtable::TnuvMemTable& righe)
{
    const int modo = Scelta.Modalita;
    // A cancelled dialog (-1) or mode 0 leaves the lines unmerged.
    if (modo < 1)
        return;
    memtable::TnuvMemTable unite;
    memtable::CreateTableAs(unite, &righe, {});
    if (!unite.Active())
        unite.Open();

    // The merged line of each article code (with its price in mode 1), and
    // how many lines a code's price sums up in mode 4.
    std::map<std::pair<std::string, double>, db::TBookmark> trovate;
    std::map<std::string, int> conteggio;
    for (righe.First(); !righe.Eof(); righe.Next()) {
        const std::string nome = righe.FieldByName("Nome")->AsString();
        const double prezzo = righe.FieldByName("Prezzo")->AsFloat();
        const double quantita = righe.FieldByName("Quantita")->AsFloat();
        // Mode 1 merges only lines with the same code and price. Modes 2 to 4 key on the code
        // alone, using a 0.0 price.
        const auto chiave = std::make_pair(nome, modo == 1 ? prezzo : 0.0);
        // Lines without an article code never merge.
        const auto trovata = nome.empty() ? trovate.end() : trovate.find(chiave);
        if (trovata == trovate.end()) {
            data::AccodaRecordPerNome(righe, unite);
            if (!nome.empty())
                trovate[chiave] = unite.GetBookmark();
            conteggio[nome] = 1;
            continue;
        }
        unite.GotoBookmark(trovata->second);
        unite.Edit();
        const double unito = unite.FieldByName("Prezzo")->AsFloat();
        // Quantities add up in every mode. The price is kept in mode 1, set to the higher in mode
        // 2 and the lower in mode 3, and summed in mode 4 for the average below.
        if (modo == 2)
            unite.FieldByName("Prezzo")->SetAsFloat(std::max(unito, prezzo));
        else if (modo == 3)
            unite.FieldByName("Prezzo")->SetAsFloat(std::min(unito, prezzo));
        else if (modo == 4) {
            unite.FieldByName("Prezzo")->SetAsFloat(unito + prezzo);
            ++conteggio[nome];
        }
        unite.FieldByName("Quantita")->SetAsFloat(unite.FieldByName("Quantita")->AsFloat() + quantita);
        unite.Post();
    }
    // Only codes merged in mode 4 have a count above 1. For example, prices 10 and 20 with
    // quantities 1 and 3 sum to price 30 with count 2, which gives price 15 and quantity 4.
    for (unite.First(); !unite.Eof(); unite.Next()) {
        const int n = conteggio[unite.FieldByName("Nome")->AsString()];
        if (n > 1) {
            unite.Edit();
            unite.FieldByName("Prezzo")->SetAsFloat(unite.FieldByName("Prezzo")->AsFloat() / n);
            unite.Post();
        }
    }
    // The merged lines replace the table's contents entirely.
    righe.EmptyTable();
    data::CopiaTuttiRecord(unite, righe, false);
}

void TPrelievoDocumenti::RiferimentiInCommento(const std::string& riferimenti)
{
    // With no header target, or an empty one, there is no comment to append to.
    if (!TestataDestinazione || TestataDestinazione->IsEmpty())
        return;
    memtable::TnuvMemTable& testata = *TestataDestinazione;
    testata.First();
    testata.Edit();
    // The text is appended right after the existing comment, with no separator added.
    testata.FieldByName("Commenti")->SetAsString(testata.FieldByName("Commenti")->AsString() + riferimenti);
    testata.Post();
}

int EliminaRigheDescrittive(memtable::TnuvMemTable& tabella)
{
    int eliminate = 0;
    tabella.First();
    // Next is called only on kept lines. After Delete the cursor is taken to be on the following
    // line already, so advancing would skip that line.
    while (!tabella.Eof()) {
        if (tabella.FieldByName("Descrittivo")->AsBoolean()) {
            tabella.Delete();
            ++eliminate;
        } else {
            tabella.Next();
        }
    }
    return eliminate;
}

} // namespace archive
