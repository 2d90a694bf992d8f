// The archive service's front: the selection of the archive, and each
// operation handed to the part that does it.
#include "archive/ArchivioDocumenti.h"

#include "archive/GiornaleSalvataggio.h"
#include "archive/NomiTipologia.h"
#include "Support/FunzioniData.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/CalcolaImporti.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/TextCompare.h"

#include <utility>

namespace archive {

// Set by the constructor and cleared by the destructor only while it still points at that object.
TArchivioDocumenti* ArchivioDocumenti = nullptr;

// Each amount is rounded by ArrotondaTotale before any sum, so the derived totals add rounded
// values: imponibile 100, sconto 10, contributi 4, iva 22, no withholdings give lordo 110 and
// totale 126.
TotaliDocumento TotaliDaImporti(const std::function<double(const char* campo)>& importo)
{
    auto totale = [&](const char* campo) { return static_cast<double>(documents::ArrotondaTotale(importo(campo))); };
    TotaliDocumento t;
    t.imponibile = totale("ImportoTotale");
    t.sconto = totale("ScontoTotale");
    // Lordo is not read from the row but rebuilt as taxable plus discount.
    t.lordo = t.imponibile + t.sconto;
    t.contributi = totale("AliquotaTotale");
    t.iva = totale("IVATotale");
    t.ritenuta = totale("RitenutaTotale");
    t.enasarco = totale("RitenutaEnasarcoTotale");
    // The discount is left out of the grand total; the two withholdings are added as stored,
    // whatever their sign.
    t.totale = t.imponibile + t.contributi + t.iva + t.ritenuta + t.enasarco;
    return t;
}

TotaliDocumento TotaliRigaDocumento(const db::TDataSet& ds)
{
    // Each amount is read by field name from the data set's current row, as a float.
    return TotaliDaImporti([&](const char* campo) { return ds.FieldByName(campo)->AsFloat(); });
}

bool TrovaDocumentoInTabella(db::TDataSet& tabella, int numero, const std::string& modificatore,
                             const std::string& parte, int anno)
{
    // An empty table gives false without moving anything.
    if (tabella.IsEmpty())
        return false;
    // The position is saved so that a miss can put it back.
    const db::TBookmark posizione = tabella.GetBookmark();
    // The scope keeps the table's controls quiet during the scan and restores them on every exit,
    // the early return included.
    const db::TDataSet::ControlsDisabledScope quiete(tabella);
    // A linear scan from the first row; on a match the function returns at once, leaving that row
    // current and not restoring the bookmark.
    for (tabella.First(); !tabella.Eof(); tabella.Next())
        if (tabella.FieldByName("Fattura")->AsInteger() == numero &&
            tabella.FieldByName("Modificatore")->AsString() == modificatore &&
            tabella.FieldByName("Tipologia")->AsString() == parte && tabella.FieldByName("Anno")->AsInteger() == anno)
            return true;
    // The old position comes back only when no row matched.
    tabella.GotoBookmark(posizione);
    return false;
}

// Members are built in their declaration order, which puts contesto_ before every part that takes
// it by reference. elenco_ gets a callback to RecuperaSalvataggioInterrotto, so its loads can
// finish a stopped save first.
TArchivioDocumenti::TArchivioDocumenti(data::TDC& dc)
    : dc_(dc), contesto_{dc, {}, 0, {}, AttesaDitta, OnPasso, MassimaModificaElenco, {}},
      elenco_(contesto_, [this] { return RecuperaSalvataggioInterrotto(); }), documenti_(contesto_),
      copie_(contesto_, elenco_, documenti_), numerazione_(contesto_, elenco_),
      registrazione_(contesto_, elenco_, documenti_, copie_)
{
    // The new object becomes both the global service and the document core's archive.
    ArchivioDocumenti = this;
    documents::ImpostaServizioArchivio(this);
}

TArchivioDocumenti::~TArchivioDocumenti()
{
    // Only the registered object unregisters, so destroying another instance leaves the registered
    // one in place.
    if (ArchivioDocumenti == this) {
        ArchivioDocumenti = nullptr;
        documents::ImpostaServizioArchivio(nullptr);
    }
}

// ---- selection ----

std::string TArchivioDocumenti::SelezionaArchivio(const std::string& nome)
{
    // The name is stored upper-cased as the current archive, and the code is derived from that
    // upper-cased name.
    contesto_.archivio = rtl::UpperCase(nome);
    return CodiceTipologiaDaNome(contesto_.archivio);
}

std::string TArchivioDocumenti::SelezionaArchivioDaTipologia(const std::string& parte)
{
    // The archive codes "FT", "PV" and "DT" are document parts too, so they
    // select their archives.
    contesto_.archivio = rtl::UpperCase(NomeTipologia(parte));
    // It gives back the archive name just selected, not its code.
    return contesto_.archivio;
}

std::string TArchivioDocumenti::TipoArchivioDaNome(const std::string& nome)
{
    const std::string codice = SelezionaArchivio(nome);
    // The code is cut at its first '.', and the whole code is kept when it has none: "FT.xyz"
    // gives "FT".
    return codice.substr(0, codice.find('.'));
}

std::string TArchivioDocumenti::CodiceArchivioCorrente() const
{
    return contesto_.CodiceArchivio();
}

std::string TArchivioDocumenti::CartellaArchivio(const std::string& codice) const
{
    return dc_.CartellaArchivio(codice);
}

// ---- yearly index ----

std::string TArchivioDocumenti::PercorsoElencoDocumenti(int anno, const std::string& codice) const
{
    return contesto_.PercorsoElenco(anno, codice);
}

std::string TArchivioDocumenti::PercorsoElencoArchivio(int anno) const
{
    return contesto_.PercorsoElenco(anno);
}

void TArchivioDocumenti::CaricaElencoDocumenti(int anno)
{
    elenco_.Carica(anno);
}

void TArchivioDocumenti::PreparaElenco(int anno)
{
    elenco_.PreparaPerLeggere(anno);
}

bool TArchivioDocumenti::PreparaElencoOLeggiFile(int anno, const std::function<void(const std::string&)>& leggi)
{
    // The read hold covers both the check and either branch, so the index cannot be rewritten by
    // another program between them.
    const BloccoDitta blocco = Blocca(UsoDitta::Lettura);
    // A loaded year is refreshed in place. Otherwise a stopped save is recovered first, and the
    // caller reads the file itself while TabellaFatture stays untouched.
    if (elenco_.DellAnno(anno)) {
        elenco_.PreparaPerLeggere(anno);
        return true;
    }
    elenco_.Recupera();
    leggi(PercorsoElencoArchivio(anno));
    return false;
}

int TArchivioDocumenti::ProssimoNumero(int anno)
{
    return numerazione_.ProssimoNumero(anno);
}

int TArchivioDocumenti::NumeroProposto(int anno)
{
    return numerazione_.NumeroProposto(anno);
}

bool TArchivioDocumenti::NumeroPreso(int numero, const std::string& modificatore)
{
    return numerazione_.NumeroPreso(numero, modificatore);
}

void TArchivioDocumenti::SalvaElencoDocumenti(int anno)
{
    elenco_.Salva(anno);
}

void TArchivioDocumenti::SalvaTabellaElenco(memtable::TnuvMemTable& tabella, int anno)
{
    elenco_.SalvaTabella(tabella, anno);
}

bool TArchivioDocumenti::RecuperaSalvataggioInterrotto()
{
    // With no current company there is no folder to recover.
    if (DittaCorrente().empty())
        return false;
    // A journal is only ever read by the program that holds the company: one
    // that another living program is writing is never taken for a stopped one.
    // A folder this program cannot write opens as its files stand.
    const BloccoDitta blocco = Blocca(UsoDitta::Lettura);
    // A read-only folder cannot be repaired, so it is never recovered.
    if (blocco.SolaLettura())
        return false;
    // Finishing or undoing a stopped operation changes the company: that hold
    // counts the change.
    const BloccoDitta recupero = Blocca(GiornalePresente(CartellaDitta()) ? UsoDitta::Scrittura : UsoDitta::Lettura);
    std::vector<std::string> ripristinate;
    // ripristinate receives the linked tables' files that an undone delete put back.
    const bool recuperato = RecuperaSalvataggio(CartellaDitta(), &ripristinate);
    // An undone delete put back linked tables that may be loaded as it left them.
    RicaricaTabelleCollegate(ripristinate);
    return recuperato;
}

bool TArchivioDocumenti::RendiModificabile(int numero, const std::string& modificatore, int anno)
{
    // A write hold, since Protetta is changed and the index is written.
    const BloccoDitta blocco = Blocca();
    elenco_.Prepara(anno);
    // The year's index is prepared first, so the lookup and the edit act on its current rows.
    if (!elenco_.Trova(numero, modificatore))
        return false;
    // The shown document unlocked here stays the copy an edit of it starts
    // from.
    copie_.SeguiCopiaMostrata(numero, modificatore, anno, [&] {
        // The edit, the post and the index save all run inside the callback handed to
        // SeguiCopiaMostrata.
        memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
        elenco.Edit();
        elenco.FieldByName("Protetta")->SetAsBoolean(false);
        elenco.Post();
        try {
            elenco_.Salva(anno);
        } catch (...) {
            // The table goes back to what its file holds.
            try {
                // A failed reload is swallowed, so the caller sees the save's own error rather
                // than the reload's.
                elenco_.Carica(anno);
            } catch (const std::exception&) {
            }
            // The original exception is rethrown after the table is reloaded from its file.
            throw;
        }
    });
    return true;
}

bool TArchivioDocumenti::TrovaDocumento(int numero, const std::string& modificatore)
{
    return elenco_.Trova(numero, modificatore);
}

bool TArchivioDocumenti::TrovaAltroFattura(int numero, const std::string& modificatore, const std::string& parte,
                                           int anno)
{
    // The same keyed scan as for TabellaRiba, on the other-invoices table.
    return TrovaDocumentoInTabella(dc_.TabellaAltroFatture, numero, modificatore, parte, anno);
}

bool TArchivioDocumenti::TrovaRiba(int numero, const std::string& modificatore, const std::string& parte, int anno)
{
    return TrovaDocumentoInTabella(dc_.TabellaRiba, numero, modificatore, parte, anno);
}

// ---- opening ----

bool TArchivioDocumenti::CaricaFattura(const std::string& nome)
{
    return documenti_.CaricaFattura(nome);
}

bool TArchivioDocumenti::CaricaDocumento(int numero, const std::string& modificatore, const std::string& nome,
                                         rtl::TDateTime data)
{
    return documenti_.CaricaDocumento(numero, modificatore, nome, data);
}

bool TArchivioDocumenti::ApriDocumento(int numero, const std::string& modificatore, const std::string& nome,
                                       rtl::TDateTime data)
{
    // The file's digest is taken before the tables are filled from it: a
    // change by another program in between leaves a copy that differs from
    // both, which an edit then refuses to store over.
    const std::optional<support::TSecHash::Digest> file = copie_.Impronta(numero, modificatore, nome, data);
    const bool aperto = CaricaDocumento(numero, modificatore, nome, data);
    // The copy is noted and the document shown only when the load succeeded; a failure shows an
    // empty document instead.
    if (aperto) {
        copie_.Mostrata(copie_.CopiaDelDocumento(numero, modificatore, nome, data, file));
        documents::MostraDocumento(numero, modificatore, nome, data);
    } else {
        documents::MostraDocumentoVuoto();
    }
    return aperto;
}

void TArchivioDocumenti::SeguiDocumentoInVista(int eliminato, const std::string& modificatore, int anno, bool rinumera)
{
    const std::optional<documents::DocumentoInVista> vista = documents::LeggiDocumentoInVista();
    // Nothing happens when no document is shown, when it lies in another archive, suffix or year,
    // or when its number is below the deleted one, since those are not touched by the delete.
    if (!vista || ArchivioDaParte(vista->parte) != CodiceArchivioCorrente() || vista->modificatore != modificatore ||
        support::AnnoData(vista->data) != anno || vista->numero < eliminato)
        return;
    // The deleted document itself is cleared. With rinumera a later one reopens one number down,
    // so deleting 5 while 7 is shown opens 6. Without rinumera the later one stays as shown.
    if (vista->numero == eliminato)
        documents::MostraDocumentoVuoto();
    else if (rinumera)
        ApriDocumento(vista->numero - 1, modificatore, vista->nome, vista->data);
}

// ---- document files ----

std::string TArchivioDocumenti::PercorsoDocumento(int numero, const std::string& modificatore, const std::string& nome,
                                                  rtl::TDateTime data) const
{
    return documenti_.Percorso(numero, modificatore, nome, data);
}

void TArchivioDocumenti::EliminaRigheVuote()
{
    documents::EliminaRigheVuote(dc_.TabellaArticoliInFattura);
}

void TArchivioDocumenti::SalvaFileDocumento(int anno, int mese, int giorno, int numero, const std::string& modificatore,
                                            const std::string& nome)
{
    // The day, month and year are encoded into one date before the save by date.
    SalvaFileDocumentoInData(rtl::EncodeDate(anno, mese, giorno), numero, modificatore, nome);
}

void TArchivioDocumenti::SalvaFileDocumentoInData(rtl::TDateTime data, int numero, const std::string& modificatore,
                                                  const std::string& nome)
{
    documenti_.SalvaInData(data, numero, modificatore, nome);
}

void TArchivioDocumenti::EliminaFileDocumento(int numero, const std::string& modificatore)
{
    documenti_.Elimina(numero, modificatore);
}

// ---- saving ----

void TArchivioDocumenti::IniziaModifica(int anno)
{
    copie_.IniziaModifica(anno);
}

void TArchivioDocumenti::AmmettiDittaRipristinata(bool ammessa)
{
    // An empty string means no restored folder is admitted.
    contesto_.ripristinoAmmesso = ammessa ? CartellaDitta() : std::string();
    // Everything read from the old folder is forgotten, and -1 withdraws any agreement to
    // overwrite a row.
    elenco_.Dimentica();
    documenti_.DimenticaNomi();
    registrazione_.ConfermaSovrascrittura(-1, {});
    copie_.Dimentica();
}

void TArchivioDocumenti::ConfermaSovrascrittura(int numero, const std::string& modificatore)
{
    registrazione_.ConfermaSovrascrittura(numero, modificatore);
}

void TArchivioDocumenti::RegistraDocumento(int vecchioNumero, const std::string& vecchioModificatore,
                                           const documents::TAggregazioneImporti& totali, bool protetta)
{
    registrazione_.Registra(vecchioNumero, vecchioModificatore, totali, protetta);
}

// ---- date order ----

int TArchivioDocumenti::PrimoDocumentoPosteriore(int numero, const std::string& modificatore, rtl::TDateTime data)
{
    return numerazione_.PrimoDocumentoPosteriore(numero, modificatore, data);
}

bool TArchivioDocumenti::VerificaProgressivita(int numero, const std::string& modificatore, rtl::TDateTime data)
{
    return numerazione_.VerificaProgressivita(numero, modificatore, data);
}

} // namespace archive
