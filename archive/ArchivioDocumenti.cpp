// The archive service: selection, yearly indexes, finding and opening stored
// documents, their files, the date-order check and the transactional save.
#include "archive/ArchivioDocumenti.h"

#include "archive/GiornaleSalvataggio.h"
#include "archive/NomiTipologia.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/FunzioniData.h"
#include "Support/GestioneEccezioni.h"
#include "Support/Lingua.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/CalcolaImporti.h"
#include "documents/DocumentoFile.h"
#include "memtable/formats/TnuvTableFileReload.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/RenameNoReplace.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace archive {

TArchivioDocumenti* ArchivioDocumenti = nullptr;

namespace {

std::string Anno4(int anno)
{
    char testo[16];
    std::snprintf(testo, sizeof testo, "%04d", anno);
    return testo;
}

// Another program took the name of the document being stored, before
// anything else moved.
class ENomePreso : public rtl::EWriteError {
public:
    using rtl::EWriteError::EWriteError;
};

void NumeroInTestata(memtable::TnuvMemTable& testata, int numero)
{
    testata.First();
    testata.Edit();
    testata.FieldByName("Numero")->SetAsInteger(numero);
    testata.Post();
}

double Totale(const db::TDataSet& ds, const char* campo)
{
    return static_cast<double>(documents::ArrotondaTotale(ds.FieldByName(campo)->AsFloat()));
}

} // namespace

TotaliDocumento TotaliRigaDocumento(const db::TDataSet& ds)
{
    TotaliDocumento t;
    t.imponibile = Totale(ds, "ImportoTotale");
    t.sconto = Totale(ds, "ScontoTotale");
    t.lordo = t.imponibile + t.sconto;
    t.contributi = Totale(ds, "AliquotaTotale");
    t.iva = Totale(ds, "IVATotale");
    t.ritenuta = Totale(ds, "RitenutaTotale");
    t.enasarco = Totale(ds, "RitenutaEnasarcoTotale");
    t.totale = t.imponibile + t.contributi + t.iva + t.ritenuta + t.enasarco;
    return t;
}

bool TrovaDocumentoInTabella(db::TDataSet& tabella, int numero, const std::string& modificatore,
                             const std::string& parte, int anno)
{
    if (tabella.IsEmpty())
        return false;
    const db::TBookmark posizione = tabella.GetBookmark();
    const db::TDataSet::ControlsDisabledScope quiete(tabella);
    for (tabella.First(); !tabella.Eof(); tabella.Next())
        if (tabella.FieldByName("Fattura")->AsInteger() == numero &&
            tabella.FieldByName("Modificatore")->AsString() == modificatore &&
            tabella.FieldByName("Tipologia")->AsString() == parte && tabella.FieldByName("Anno")->AsInteger() == anno)
            return true;
    tabella.GotoBookmark(posizione);
    return false;
}

TArchivioDocumenti::TArchivioDocumenti(data::TDC& dc) : dc_(dc)
{
    ArchivioDocumenti = this;
    documents::ImpostaServizioArchivio(this);
}

TArchivioDocumenti::~TArchivioDocumenti()
{
    if (ArchivioDocumenti == this) {
        ArchivioDocumenti = nullptr;
        documents::ImpostaServizioArchivio(nullptr);
    }
}

void TArchivioDocumenti::Passo(const std::string& nome) const
{
    if (OnPasso)
        OnPasso(nome);
}

// ---- selection ----

std::string TArchivioDocumenti::SelezionaArchivio(const std::string& nome)
{
    archivioCorrente_ = rtl::UpperCase(nome);
    return CodiceTipologiaDaNome(archivioCorrente_);
}

std::string TArchivioDocumenti::SelezionaArchivioDaTipologia(const std::string& parte)
{
    // The archive codes "FT", "PV" and "DT" are document parts too, so they
    // select their archives.
    archivioCorrente_ = rtl::UpperCase(NomeTipologia(parte));
    return archivioCorrente_;
}

std::string TArchivioDocumenti::TipoArchivioDaNome(const std::string& nome)
{
    const std::string codice = SelezionaArchivio(nome);
    return codice.substr(0, codice.find('.'));
}

std::string TArchivioDocumenti::CodiceArchivioCorrente() const
{
    const std::string codice = CodiceTipologiaDaNome(archivioCorrente_);
    return codice.substr(0, codice.find('.'));
}

std::string TArchivioDocumenti::CartellaArchivio(const std::string& codice) const
{
    return dc_.CartellaArchivio(codice);
}

// ---- yearly index ----

std::string TArchivioDocumenti::PercorsoElencoDocumenti(int anno, const std::string& codice) const
{
    return rtl::ResolvePathCase(dc_.CartellaTabelle(false, "Data") + codice + Anno4(anno) + ".DAT");
}

std::string TArchivioDocumenti::PercorsoElencoArchivio(int anno) const
{
    return PercorsoElencoDocumenti(anno, CodiceArchivioCorrente());
}

void TArchivioDocumenti::CaricaElencoDocumenti(int anno)
{
    const BloccoDitta blocco = Blocca(UsoDitta::Lettura);
    RecuperaSalvataggioInterrotto();
    memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
    elenco_ = {};
    elenco.EmptyTable();
    const std::string percorso = PercorsoElencoArchivio(anno);
    const rtl::FileStamp file = rtl::StampOf(percorso);
    // The load notes where each row lies, so that the first save changes only
    // the rows it touches.
    memtable::TnuvRowPlaces posti;
    dc_.SaveFormat.NoteRowPlaces(&posti);
    try {
        // The data module's load keeps the index's display formats.
        dc_.CaricaTabellaOrdinata(false, elenco, "Data", CodiceArchivioCorrente() + Anno4(anno), "Fattura");
    } catch (...) {
        dc_.SaveFormat.NoteRowPlaces(nullptr);
        throw;
    }
    dc_.SaveFormat.NoteRowPlaces(nullptr);
    elenco_ = {DittaCorrente(), CodiceArchivioCorrente(), anno, file, elenco.RecordCount(), std::move(posti)};
}

bool TArchivioDocumenti::ElencoDellAnno(int anno) const
{
    return !elenco_.codice.empty() && elenco_.anno == anno && elenco_.codice == CodiceArchivioCorrente() &&
           elenco_.ditta == DittaCorrente() && dc_.TabellaFatture.RecordCount() == elenco_.righe;
}

bool TArchivioDocumenti::ElencoAllineato(int anno) const
{
    return ElencoDellAnno(anno) && rtl::StampOf(PercorsoElencoArchivio(anno)) == elenco_.file;
}

bool TArchivioDocumenti::RileggiRigheCambiate(int anno)
{
    if (!ElencoDellAnno(anno))
        return false;
    const std::string percorso = PercorsoElencoArchivio(anno);
    const rtl::FileStamp file = rtl::StampOf(percorso);
    try {
        if (!memtable::ReloadChangedRows(dc_.TabellaFatture, dc_.SaveFormat, percorso, elenco_.posti))
            return false;
    } catch (const std::exception&) {
        // The whole load that follows reports what is wrong with the file.
        return false;
    }
    elenco_.file = file;
    elenco_.righe = dc_.TabellaFatture.RecordCount();
    return true;
}

void TArchivioDocumenti::PreparaElenco(int anno)
{
    const BloccoDitta blocco = Blocca(UsoDitta::Lettura);
    RecuperaSalvataggioInterrotto();
    if (!ElencoAllineato(anno) && !RileggiRigheCambiate(anno))
        CaricaElencoDocumenti(anno);
}

int TArchivioDocumenti::ProssimoNumero(int anno)
{
    annoCorrente_ = anno;
    PreparaElenco(anno);
    return NumeroDopoUltimo();
}

int TArchivioDocumenti::NumeroProposto(int anno)
{
    if (ElencoDellAnno(anno))
        return ProssimoNumero(anno);
    const BloccoDitta blocco = Blocca(UsoDitta::Lettura);
    if (const std::optional<SommarioElenco> sommario = SommarioAttuale(anno)) {
        annoCorrente_ = anno;
        propostaDaSommario_ = ElencoProposto{DittaCorrente(), CodiceArchivioCorrente(), anno};
        return sommario->ultimo + 1;
    }
    const int numero = ProssimoNumero(anno);
    // The index was read whole: the next program started finds its summary.
    if (elenco_.posti.Known())
        SommarioDopoLettura(CartellaDitta(), PercorsoElencoArchivio(anno), dc_.TabellaFatture, elenco_.posti.end);
    return numero;
}

bool TArchivioDocumenti::NumeroPreso(int numero, const std::string& modificatore)
{
    const int anno = annoCorrente_;
    if (propostaDaSommario_ == ElencoProposto{DittaCorrente(), CodiceArchivioCorrente(), anno} &&
        !ElencoDellAnno(anno)) {
        const std::optional<SommarioElenco> sommario = SommarioAttuale(anno);
        if (sommario && numero > sommario->ultimo)
            return false;
        PreparaElenco(anno);
    }
    return TrovaDocumento(numero, modificatore);
}

std::optional<SommarioElenco> TArchivioDocumenti::SommarioAttuale(int anno)
{
    const BloccoDitta blocco = Blocca(UsoDitta::Lettura);
    return SommarioValido(CartellaDitta(), PercorsoElencoArchivio(anno));
}

int TArchivioDocumenti::NumeroDopoUltimo()
{
    memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
    if (elenco.IsEmpty())
        return 1;
    elenco.Last();
    return elenco.FieldByName("Fattura")->AsInteger() + 1;
}

TArchivioDocumenti::RigaNota TArchivioDocumenti::RigaCorrente() const
{
    const db::TDataSet& elenco = dc_.TabellaFatture;
    RigaNota riga{DittaCorrente(),
                  CodiceArchivioCorrente(),
                  support::AnnoData(elenco.FieldByName("Data")->AsDateTime()),
                  elenco.FieldByName("Fattura")->AsInteger(),
                  elenco.FieldByName("Modificatore")->AsString(),
                  elenco.FieldByName("Denominazione")->AsString(),
                  {}};
    // Every value but the number, which the row holds apart: a row renumbered
    // by another program keeps these.
    for (int i = 0; i < elenco.FieldCount(); ++i)
        if (elenco.Fields()[i]->FieldName() != "Fattura")
            riga.valori += elenco.Fields()[i]->AsString() + '\x1f';
    return riga;
}

std::string TArchivioDocumenti::CambiamentoDellaRiga(const RigaNota& riga) const
{
    const db::TDataSet& elenco = dc_.TabellaFatture;
    const std::string valori = RigaCorrente().valori;
    // The fields whose values differ, in the order RigaCorrente writes them.
    bool soloPagamento = !riga.valori.empty() && valori != riga.valori;
    std::size_t prima = 0, ora = 0;
    for (int i = 0; i < elenco.FieldCount() && soloPagamento; ++i) {
        const std::string nome = elenco.Fields()[i]->FieldName();
        if (nome == "Fattura")
            continue;
        const std::size_t finePrima = riga.valori.find('\x1f', prima), fineOra = valori.find('\x1f', ora);
        if (finePrima == std::string::npos || fineOra == std::string::npos)
            break;
        if (riga.valori.compare(prima, finePrima - prima, valori, ora, fineOra - ora) != 0 && nome != "Pagato" &&
            nome != "DataPagamento")
            soloPagamento = false;
        prima = finePrima + 1;
        ora = fineOra + 1;
    }
    if (!soloPagamento)
        return " è stato modificato da un altro programma.";
    return elenco.FieldByName("Pagato")->AsBoolean() ? " è stato segnato come pagato da un altro programma."
                                                     : " è stato segnato come non pagato da un altro programma.";
}

std::optional<support::TSecHash::Digest> TArchivioDocumenti::ImprontaDocumento(const std::string& percorso)
{
    try {
        return support::TSecHash().HashFile(percorso);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string TArchivioDocumenti::CopiaCambiata(const CopiaLetta& copia, int* numeroAttuale)
{
    const RigaNota& riga = copia.riga;
    const auto esito = [&](int numero, std::string testo) {
        if (numeroAttuale)
            *numeroAttuale = numero;
        return testo;
    };
    const BloccoDitta blocco = Blocca();
    PreparaElenco(riga.anno);
    memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
    const std::string documento = "Il documento " + std::to_string(riga.numero) + riga.modificatore +
                                  " intestato a \"" + riga.nome + "\"";
    // A row holds the copy's document when it holds the values the copy was
    // read with (only its recipient, when none were read) and its file the
    // same bytes: a row of the same recipient and date under the number, a
    // replica another program renumbered there, is another document.
    const auto stessoDocumento = [&] {
        RigaNota altra = RigaCorrente();
        altra.numero = riga.numero;
        const bool valori = riga.valori.empty()
                                ? altra.nome == riga.nome && altra.modificatore == riga.modificatore
                                : altra == riga;
        return valori && (!copia.file || ImprontaDocumento(PercorsoRiga(elenco)) == copia.file);
    };
    // What another program changed in the document at its number, when it
    // is still there.
    std::string cambiamento;
    if (TrovaDocumento(riga.numero, riga.modificatore) &&
        elenco.FieldByName("Denominazione")->AsString() == riga.nome) {
        if (stessoDocumento())
            return esito(riga.numero, {});
        cambiamento = CambiamentoDellaRiga(riga);
    }
    // The document under another number: a delete renumbered it.
    if (!riga.valori.empty() || copia.file) {
        const db::TDataSet::ControlsDisabledScope quiete(elenco);
        for (elenco.First(); !elenco.Eof(); elenco.Next()) {
            const int numero = elenco.FieldByName("Fattura")->AsInteger();
            if (numero != riga.numero && elenco.FieldByName("Denominazione")->AsString() == riga.nome &&
                stessoDocumento())
                return esito(numero, documento + " è stato rinumerato da un altro programma: ora è il documento " +
                                         std::to_string(numero) + riga.modificatore + ".");
        }
    }
    if (!cambiamento.empty())
        return esito(riga.numero, documento + cambiamento);
    return esito(-1, documento + " non è più nell'archivio: un altro programma lo ha eliminato o rinumerato.");
}

TArchivioDocumenti::CopiaLetta TArchivioDocumenti::CopiaDelDocumento(int numero, const std::string& modificatore,
                                                                     const std::string& nome, rtl::TDateTime data,
                                                                     std::optional<support::TSecHash::Digest> file)
{
    const int anno = support::AnnoData(data);
    const db::TDataSet& elenco = dc_.TabellaFatture;
    if (ElencoDellAnno(anno) && TrovaDocumento(numero, modificatore) &&
        elenco.FieldByName("Denominazione")->AsString() == nome && elenco.FieldByName("Data")->AsDateTime() == data)
        return {RigaCorrente(), file};
    return {{DittaCorrente(), CodiceArchivioCorrente(), anno, numero, modificatore, nome, {}}, file};
}

bool TArchivioDocumenti::DiQuestaChiave(const RigaNota& riga, int numero, const std::string& modificatore,
                                        int anno) const
{
    return riga.ditta == DittaCorrente() && riga.codice == CodiceArchivioCorrente() && riga.anno == anno &&
           riga.numero == numero && riga.modificatore == modificatore;
}

std::optional<support::TSecHash::Digest> TArchivioDocumenti::ImprontaDocumento(int numero,
                                                                                const std::string& modificatore,
                                                                                const std::string& nome,
                                                                                rtl::TDateTime data) const
{
    try {
        return ImprontaDocumento(PercorsoDocumento(numero, modificatore, nome, data));
    } catch (const std::exception&) {
        // A name that cannot be a file's: no stored document has it.
        return std::nullopt;
    }
}

void TArchivioDocumenti::IniziaModifica(int anno)
{
    modifica_.reset();
    CaricaElencoDocumenti(anno);
    const db::TDataSet& testata = dc_.TabellaClienteInFattura;
    const int numero = testata.FieldByName("Numero")->AsInteger();
    const std::string modificatore = testata.FieldByName("Modificatore")->AsString();
    // The document as the user saw it; what the index holds now may already
    // be another program's work. A document the tables hold without having
    // been shown from the archive starts from the archive as it is now.
    if (mostrata_ && DiQuestaChiave(mostrata_->riga, numero, modificatore, anno)) {
        modifica_ = mostrata_;
        return;
    }
    const std::string nome = testata.FieldByName("Denominazione")->AsString();
    const rtl::TDateTime data = testata.FieldByName("Data")->AsDateTime();
    modifica_ = CopiaDelDocumento(numero, modificatore, nome, data, ImprontaDocumento(numero, modificatore, nome, data));
}

TArchivioDocumenti::CopiaLetta TArchivioDocumenti::CopiaInModifica(int numero, const std::string& modificatore,
                                                                   int anno)
{
    if (modifica_ && DiQuestaChiave(modifica_->riga, numero, modificatore, anno))
        return *modifica_;
    // No edit noted: the row as the loaded index lists it, that index read
    // first when it is not the year's.
    if (elenco_.ditta != DittaCorrente() || elenco_.codice != CodiceArchivioCorrente() || elenco_.anno != anno)
        CaricaElencoDocumenti(anno);
    if (TrovaDocumento(numero, modificatore))
        return {RigaCorrente(), std::nullopt};
    return {{DittaCorrente(), CodiceArchivioCorrente(), anno, numero, modificatore,
             dc_.TabellaClienteInFattura.FieldByName("Denominazione")->AsString(), {}},
            std::nullopt};
}

void TArchivioDocumenti::SeguiCopiaMostrata(int numero, const std::string& modificatore, int anno,
                                            const std::function<void()>& scrivi)
{
    const BloccoDitta blocco = Blocca();
    const bool segue =
        mostrata_ && DiQuestaChiave(mostrata_->riga, numero, modificatore, anno) && CopiaCambiata(*mostrata_).empty();
    TrovaDocumento(numero, modificatore);
    scrivi();
    if (segue && TrovaDocumento(numero, modificatore))
        mostrata_ = CopiaLetta{RigaCorrente(), ImprontaDocumento(PercorsoRiga(dc_.TabellaFatture))};
}

void TArchivioDocumenti::SalvaElencoDocumenti(int anno)
{
    const BloccoDitta blocco = Blocca();
    RecuperaSalvataggioInterrotto();
    if (elenco_.codice.empty()) {
        SalvaTabellaElenco(dc_.TabellaFatture, anno);
        return;
    }
    ScriviElenco(FileElencoCaricato(anno));
}

std::string TArchivioDocumenti::FileElencoCaricato(int anno) const
{
    if (elenco_.codice.empty())
        return PercorsoElencoArchivio(anno);
    return rtl::ResolvePathCase(dc_.CartellaDatiDitta(false, "Data", elenco_.ditta) + elenco_.codice +
                                Anno4(elenco_.anno) + ".DAT");
}

void TArchivioDocumenti::ScriviElenco(const std::string& percorso)
{
    memtable::TnuvRowPlaces posti;
    dc_.SaveFormat.NoteRowPlaces(&posti);
    try {
        // The bytes written are kept with the places, to tell later what
        // another program changed.
        rtl::TMemoryStream bytes;
        dc_.TabellaFatture.SaveToStreamViaFormat(bytes, &dc_.SaveFormat);
        posti.ReserveBytes(std::size_t(bytes.Size()));
        posti.bytes.assign(static_cast<const char*>(bytes.Memory()), std::size_t(bytes.Size()));
        rtl::AtomicSave(percorso, posti.bytes);
    } catch (...) {
        dc_.SaveFormat.NoteRowPlaces(nullptr);
        elenco_ = {};
        throw;
    }
    dc_.SaveFormat.NoteRowPlaces(nullptr);
    elenco_.file = rtl::StampOf(percorso);
    elenco_.righe = dc_.TabellaFatture.RecordCount();
    elenco_.posti = std::move(posti);
}

std::string TArchivioDocumenti::DittaCorrente() const
{
    const memtable::TnuvMemTable& ditte = dc_.TabellaDitta;
    return ditte.Active() && !ditte.IsEmpty() ? ditte.FieldByName("DenominazioneBreve")->AsString() : std::string();
}

std::string TArchivioDocumenti::CartellaDitta() const
{
    return dc_.CartellaTabelle(false, "Data");
}

std::string TArchivioDocumenti::Relativo(const std::string& percorso) const
{
    const std::string ditta = CartellaDitta();
    if (percorso.compare(0, ditta.size(), ditta) != 0)
        throw rtl::Exception("Il file \"" + percorso + "\" non è nella cartella della ditta.");
    return percorso.substr(ditta.size());
}

BloccoDitta TArchivioDocumenti::Blocca(UsoDitta uso) const
{
    const std::string cartella = CartellaDitta();
    return BloccoDitta(cartella, DittaCorrente(), AttesaDitta, uso, ripristinoAmmesso_ == cartella);
}

bool TArchivioDocumenti::RecuperaSalvataggioInterrotto()
{
    if (DittaCorrente().empty())
        return false;
    // A journal is only ever read by the program that holds the company: one
    // that another living program is writing is never taken for a stopped one.
    // A folder this program cannot write opens as its files stand.
    const BloccoDitta blocco = Blocca(UsoDitta::Lettura);
    if (blocco.SolaLettura())
        return false;
    // Finishing or undoing a stopped operation changes the company: that hold
    // counts the change.
    const BloccoDitta recupero = Blocca(GiornalePresente(CartellaDitta()) ? UsoDitta::Scrittura : UsoDitta::Lettura);
    std::vector<std::string> ripristinate;
    const bool recuperato = RecuperaSalvataggio(CartellaDitta(), &ripristinate);
    // An undone delete put back linked tables that may be loaded as it left them.
    RicaricaTabelleCollegate(ripristinate);
    return recuperato;
}

void TArchivioDocumenti::SalvaTabellaElenco(memtable::TnuvMemTable& tabella, int anno)
{
    const BloccoDitta blocco = Blocca();
    RecuperaSalvataggioInterrotto();
    const std::string percorso = PercorsoElencoArchivio(anno);
    const std::string byte = tabella.SaveToStringViaFormat(&dc_.SaveFormat);
    // An index that already holds these bytes (one rebuilt from the documents
    // the saves listed in it) is left as it is: nothing to write or flush, and
    // another program has nothing to read again.
    const rtl::FileStamp stato = rtl::StampOf(percorso);
    if (stato.exists && stato.size == byte.size() && memtable::FileHoldsBytes(percorso, byte))
        return;
    support::CreaCartella(rtl::ExtractFilePath(percorso));
    rtl::AtomicSave(percorso, byte);
}

bool TArchivioDocumenti::RendiModificabile(int numero, const std::string& modificatore, int anno)
{
    const BloccoDitta blocco = Blocca();
    PreparaElenco(anno);
    if (!TrovaDocumento(numero, modificatore))
        return false;
    // The shown document unlocked here stays the copy an edit of it starts
    // from.
    SeguiCopiaMostrata(numero, modificatore, anno, [&] {
        memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
        elenco.Edit();
        elenco.FieldByName("Protetta")->SetAsBoolean(false);
        elenco.Post();
        try {
            SalvaElencoDocumenti(anno);
        } catch (...) {
            // The table goes back to what its file holds.
            try {
                CaricaElencoDocumenti(anno);
            } catch (const std::exception&) {
            }
            throw;
        }
    });
    return true;
}

bool TArchivioDocumenti::TrovaDocumento(int numero, const std::string& modificatore)
{
    return documents::TrovaDocumento(dc_.TabellaFatture, numero, modificatore);
}

bool TArchivioDocumenti::TrovaAltroFattura(int numero, const std::string& modificatore, const std::string& parte,
                                           int anno)
{
    return TrovaDocumentoInTabella(dc_.TabellaAltroFatture, numero, modificatore, parte, anno);
}

bool TArchivioDocumenti::TrovaRiba(int numero, const std::string& modificatore, const std::string& parte, int anno)
{
    return TrovaDocumentoInTabella(dc_.TabellaRiba, numero, modificatore, parte, anno);
}

// ---- opening ----

bool TArchivioDocumenti::CaricaFattura(const std::string& nome)
{
    return LeggiFattura([&] {
        const std::string file = rtl::SafeFilePath(CartellaArchivio(CodiceArchivioCorrente()), nome + ".pnt");
        documents::LeggiDocumentoFile(file, dc_.TabellaArticoliInFattura, dc_.TabellaClienteInFattura,
                                      dc_.SaveFormat);
    });
}

bool TArchivioDocumenti::LeggiFattura(const std::function<void()>& leggi)
{
    try {
        leggi();
        return true;
    } catch (const rtl::EFOpenError& e) {
        support::GestisciEccezione("Impossibile trovare il file relativo alla fattura selezionata\n"
                                   "Il file potrebbe essere stato eliminato",
                                   e, "CaricaFattura", __LINE__, "CaricaFattura", 1);
    } catch (const std::exception& e) {
        support::GestisciEccezione("Impossibile caricare il file relativo alla fattura selezionata.\n"
                                   "Il file potrebbe essere danneggiato",
                                   e, "CaricaFattura", __LINE__, "CaricaFattura", 1);
    }
    return false;
}

bool TArchivioDocumenti::CaricaDocumento(int numero, const std::string& modificatore, const std::string& nome,
                                         rtl::TDateTime data)
{
    if (!CaricaFattura(data::TDC::NomeDocumento(numero, modificatore, nome, data)))
        return false;
    memtable::TnuvMemTable& testata = dc_.TabellaClienteInFattura;
    testata.First();
    testata.Edit();
    testata.FieldByName("Numero")->SetAsInteger(numero);
    const bool trovato = TrovaDocumento(numero, modificatore);
    if (trovato) {
        const db::TDataSet& riga = dc_.TabellaFatture;
        testata.FieldByName("Pagato")->SetAsBoolean(riga.FieldByName("Pagato")->AsBoolean());
        if (!riga.FieldByName("DataPagamento")->IsNull())
            testata.FieldByName("DataPagamento")->SetAsDateTime(riga.FieldByName("DataPagamento")->AsDateTime());
    }
    testata.Post();
    if (trovato) {
        memtable::TnuvMemTable& fiscale = dc_.TabellaFiscaleClienti;
        const std::string denominazione = testata.FieldByName("Denominazione")->AsString();
        if (!data::LocalizzaRecord(fiscale, "Denominazione", denominazione) &&
            !data::LocalizzaRecord(fiscale, "Denominazione", "$Bogus$")) {
            fiscale.Append();
            fiscale.FieldByName("Denominazione")->SetAsString("$Bogus$");
            fiscale.Post();
        }
    }
    EliminaRigheVuote();
    return true;
}

bool TArchivioDocumenti::ApriDocumento(int numero, const std::string& modificatore, const std::string& nome,
                                       rtl::TDateTime data)
{
    // The file's digest is taken before the tables are filled from it: a
    // change by another program in between leaves a copy that differs from
    // both, which an edit then refuses to store over.
    const std::optional<support::TSecHash::Digest> file = ImprontaDocumento(numero, modificatore, nome, data);
    const bool aperto = CaricaDocumento(numero, modificatore, nome, data);
    if (aperto) {
        mostrata_ = CopiaDelDocumento(numero, modificatore, nome, data, file);
        documents::MostraDocumento(numero, modificatore, nome, data);
    } else {
        documents::MostraDocumentoVuoto();
    }
    return aperto;
}

void TArchivioDocumenti::SeguiDocumentoInVista(int eliminato, const std::string& modificatore, int anno,
                                               bool rinumera)
{
    const std::optional<documents::DocumentoInVista> vista = documents::LeggiDocumentoInVista();
    if (!vista || ArchivioDaParte(vista->parte) != CodiceArchivioCorrente() || vista->modificatore != modificatore ||
        support::AnnoData(vista->data) != anno || vista->numero < eliminato)
        return;
    if (vista->numero == eliminato)
        documents::MostraDocumentoVuoto();
    else if (rinumera)
        ApriDocumento(vista->numero - 1, modificatore, vista->nome, vista->data);
}

// ---- document files ----

std::string TArchivioDocumenti::PercorsoDocumento(int numero, const std::string& modificatore,
                                                  const std::string& nome, rtl::TDateTime data) const
{
    const std::string percorso = dc_.PercorsoDocumento(CodiceArchivioCorrente(), numero, modificatore, nome, data);
    return nomiArchivio_.Resolve(rtl::ExtractFilePath(percorso), rtl::ExtractFileName(percorso));
}

std::string TArchivioDocumenti::PercorsoRiga(const db::TDataSet& riga) const
{
    return PercorsoDocumento(riga.FieldByName("Fattura")->AsInteger(), riga.FieldByName("Modificatore")->AsString(),
                             riga.FieldByName("Denominazione")->AsString(), riga.FieldByName("Data")->AsDateTime());
}

void TArchivioDocumenti::EliminaRigheVuote()
{
    documents::EliminaRigheVuote(dc_.TabellaArticoliInFattura);
}

void TArchivioDocumenti::SalvaFileDocumento(int anno, int mese, int giorno, int numero,
                                            const std::string& modificatore, const std::string& nome)
{
    SalvaFileDocumentoInData(rtl::EncodeDate(anno, mese, giorno), numero, modificatore, nome);
}

void TArchivioDocumenti::SalvaFileDocumentoInData(rtl::TDateTime data, int numero, const std::string& modificatore,
                                                  const std::string& nome)
{
    const BloccoDitta blocco = Blocca();
    documents::ScriviDocumentoFile(PercorsoDocumento(numero, modificatore, nome, data), dc_.TabellaArticoliInFattura,
                                   dc_.TabellaClienteInFattura, dc_.SaveFormat);
}

void TArchivioDocumenti::EliminaFileDocumento(int numero, const std::string& modificatore)
{
    const BloccoDitta blocco = Blocca();
    if (TrovaDocumento(numero, modificatore))
        std::remove(PercorsoRiga(dc_.TabellaFatture).c_str());
}

// ---- saving ----

void TArchivioDocumenti::AmmettiDittaRipristinata(bool ammessa)
{
    ripristinoAmmesso_ = ammessa ? CartellaDitta() : std::string();
    elenco_ = {};
    nomiArchivio_ = {};
    sovrascrittura_.reset();
    modifica_.reset();
    mostrata_.reset();
}

void TArchivioDocumenti::ConfermaSovrascrittura(int numero, const std::string& modificatore)
{
    sovrascrittura_.reset();
    if (numero >= 0 && TrovaDocumento(numero, modificatore))
        sovrascrittura_ = RigaCorrente();
}

void TArchivioDocumenti::RegistraDocumento(int vecchioNumero, const std::string& vecchioModificatore,
                                           const documents::TAggregazioneImporti& totali, bool protetta)
{
    const std::optional<RigaNota> confermata = std::exchange(sovrascrittura_, std::nullopt);
    // A restored company admitted for this save is for this save only.
    struct FineAmmissione {
        std::string& cartella;
        ~FineAmmissione() { cartella.clear(); }
    } fineAmmissione{ripristinoAmmesso_};
    memtable::TnuvMemTable& testata = dc_.TabellaClienteInFattura;
    const int numeroScelto = testata.FieldByName("Numero")->AsInteger();
    int numero = numeroScelto;
    const std::string modificatore = testata.FieldByName("Modificatore")->AsString();
    const rtl::TDateTime data = testata.FieldByName("Data")->IsNull() ? 0 : testata.FieldByName("Data")->AsDateTime();
    // Day 0 is no date: the document would be filed in a year 1899 index.
    if (!(data >= 1))
        throw rtl::Exception("Il documento non ha una data valida: non è stato salvato.");
    const int anno = support::AnnoData(data);
    std::function<void()> avviso;
    try {
        avviso = RegistraSottoBlocco(vecchioNumero, vecchioModificatore, numero, totali, protetta, confermata);
    } catch (...) {
        if (numero != numeroScelto)
            NumeroInTestata(testata, numeroScelto);
        // The index as its file holds it again; should that read fail too, the
        // table stays empty and the caller hears of the first failure.
        elenco_ = {};
        try {
            CaricaElencoDocumenti(anno);
        } catch (const std::exception&) {
        }
        throw;
    }
    // The edit is stored: the next one notes its row again.
    modifica_.reset();
    if (avviso)
        avviso();
}

std::function<void()> TArchivioDocumenti::RegistraSottoBlocco(int vecchioNumero,
                                                              const std::string& vecchioModificatore, int& numero,
                                                              const documents::TAggregazioneImporti& totali,
                                                              bool protetta, const std::optional<RigaNota>& confermata)
{
    memtable::TnuvMemTable& testata = dc_.TabellaClienteInFattura;
    const std::string modificatore = testata.FieldByName("Modificatore")->AsString();
    const std::string nome = testata.FieldByName("Denominazione")->AsString();
    const rtl::TDateTime data = testata.FieldByName("Data")->AsDateTime();
    const int anno = support::AnnoData(data);
    // The name is checked before anything is touched. The new file is made
    // as spelled; the files it replaces are found through their index rows,
    // whatever their case, so the save never waits for the folder's listing.
    const auto percorsoNuovo = [&](int n) {
        return dc_.PercorsoDocumento(CodiceArchivioCorrente(), n, modificatore, nome, data);
    };
    percorsoNuovo(numero);
    const std::optional<CopiaLetta> modificata =
        vecchioNumero >= 0 ? std::optional(CopiaInModifica(vecchioNumero, vecchioModificatore, anno)) : std::nullopt;
    // A new document whose save begins this program's holds of the company
    // reads the index's summary before the hold for writing counts its
    // change: when it holds, the document may go at the end of an index not
    // read, and the summary follows the row added.
    const bool primaPresa = !modificata && !os::BloccoCartella::Tenuta(CartellaDitta());
    const std::string indice = PercorsoElencoArchivio(anno);
    const BloccoDitta lettura = Blocca(UsoDitta::Lettura);
    std::optional<SommarioElenco> sommario = primaPresa ? SommarioValido(CartellaDitta(), indice) : std::nullopt;
    const BloccoDitta blocco = Blocca();
    memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
    bool inCodaPossibile = sommario && !ElencoDellAnno(anno);
    // Once more when another program takes the document's name while it is
    // being stored.
    for (int prova = 1;;) {
        // A number past the highest whose name no file holds goes at the end
        // of the index, which TabellaFatture does not hold then: it holds the
        // new row alone, and the index is never taken for loaded.
        const bool inCoda = std::exchange(inCodaPossibile, false) && numero > sommario->ultimo &&
                            !rtl::StampOf(percorsoNuovo(numero)).exists;
        if (inCoda) {
            elenco_ = {};
            elenco.EmptyTable();
        } else {
            // A stored document keeps its year (the composition refuses
            // another), so the replaced row lies in the index of the header's
            // year, whichever index was loaded last.
            PreparaElenco(anno);
        }
        std::vector<std::string> sostituiti;
        const auto sostituisci = [&](const std::string& file) {
            if (rtl::StampOf(file).exists && std::find(sostituiti.begin(), sostituiti.end(), file) == sostituiti.end())
                sostituiti.push_back(file);
        };
        std::vector<memtable::TnuvRowRef> cambiate;
        if (modificata) {
            // The edited document as the edit found it, or nothing is stored:
            // stored over another row, the edit would replace another document.
            int numeroAttuale = -1;
            const std::string cambiata = CopiaCambiata(*modificata, &numeroAttuale);
            if (!cambiata.empty())
                throw documents::EDocumentoCambiato(cambiata, NumeroDopoUltimo(), numeroAttuale);
            sostituisci(PercorsoRiga(elenco));
            cambiate.push_back(memtable::CurrentRow(elenco));
            elenco.Delete();
        }
        // Another document under the new key (another program may have
        // stored it since the number was chosen) is replaced only when the
        // user agreed to replace that very row; otherwise this one takes the
        // next free number.
        std::string avviso;
        const bool nuovaChiave = vecchioNumero != numero || vecchioModificatore != modificatore;
        if (nuovaChiave && TrovaDocumento(numero, modificatore) && !(confermata && RigaCorrente() == *confermata)) {
            avviso = "Il numero " + std::to_string(numero) + modificatore + " è del documento intestato a \"" +
                     elenco.FieldByName("Denominazione")->AsString() +
                     "\", salvato nel frattempo da un altro programma, che resta com'è";
            numero = NumeroDopoUltimo();
        }
        // A document already stored under the new key loses its file: its name
        // may differ from the new one.
        if (TrovaDocumento(numero, modificatore))
            sostituisci(PercorsoRiga(elenco));
        // A file under the new name that no replaced row names is none of the
        // archive's to write over: a new document takes a number whose name is
        // free (the numbers after the highest have no row); an edited one
        // keeps its number, or its number would stay empty, and nothing is
        // stored.
        const auto nomePreso = [&](const std::string& file) {
            return rtl::StampOf(file).exists &&
                   std::find(sostituiti.begin(), sostituiti.end(), file) == sostituiti.end();
        };
        while (nomePreso(percorsoNuovo(numero))) {
            const std::string preso = "Il file \"" + rtl::ExtractFileName(percorsoNuovo(numero)) +
                                      "\" c'era già, senza essere un documento dell'elenco, e resta com'è";
            if (modificata && !nuovaChiave)
                throw rtl::EWriteError(preso + ": la modifica non è stata salvata, perché il documento " +
                                       std::to_string(numero) + modificatore +
                                       " non può cambiare numero. Spostare o rinominare quel file e salvare di "
                                       "nuovo.");
            if (avviso.empty())
                avviso = preso;
            numero = std::max(numero + 1, NumeroDopoUltimo());
        }
        if (numero != testata.FieldByName("Numero")->AsInteger())
            NumeroInTestata(testata, numero);
        documents::IstanzaCalcolaImporti().AggiornaElencoDocumenti(totali, protetta);
        cambiate.push_back(memtable::CurrentRow(elenco));
        const rtl::TDateTime dataRiga = elenco.FieldByName("Data")->AsDateTime();
        std::optional<memtable::TnuvTableFileChange> inCodaAlFile;
        if (inCoda) {
            inCodaAlFile = ModificaInCoda(indice, sommario->fine, cambiate);
            if (!inCodaAlFile) {
                // The index is read whole and stored as a save from it does.
                elenco_ = {};
                continue;
            }
        }
        std::string avvisoDisco;
        try {
            avvisoDisco = inCoda ? ScriviConModificaElenco(percorsoNuovo(numero), sostituiti, inCodaAlFile, anno)
                                 : ScriviDocumentoRegistrato(percorsoNuovo(numero), sostituiti, cambiate, anno);
        } catch (const ENomePreso&) {
            if (prova++ == 3)
                throw;
            // Nothing was stored: the index is read again as its file holds it.
            elenco_ = {};
            continue;
        }
        const std::int64_t fine = inCoda ? inCodaAlFile->end : elenco_.posti.end;
        if (inCoda)
            elenco_ = {};
        // A row added past the highest, nothing replaced, to the index the
        // summary held for: the summary follows it.
        if (sommario && numero > sommario->ultimo && sostituiti.empty() && avvisoDisco.empty() && fine >= 0) {
            Passo("sommario");
            sommario->Aggiungi(numero, modificatore, dataRiga, fine);
            SommarioDopoAggiunta(CartellaDitta(), indice, *sommario);
        }
        // The in-document tables hold the document as it was stored.
        if (TrovaDocumento(numero, modificatore))
            mostrata_ = CopiaLetta{RigaCorrente(), ImprontaDocumento(percorsoNuovo(numero))};
        if (!avviso.empty())
            avviso += ": questo documento è stato salvato con il numero " + std::to_string(numero) +
                      modificatore + ".";
        return [avviso, avvisoDisco] {
            if (!avviso.empty())
                support::MessaggioInformazione(avviso);
            if (!avvisoDisco.empty())
                support::MessaggioAvviso(avvisoDisco);
        };
    }
}

std::string TArchivioDocumenti::ScriviDocumentoRegistrato(const std::string& nuovoFile,
                                                          const std::vector<std::string>& sostituiti,
                                                          const std::vector<memtable::TnuvRowRef>& cambiate, int anno)
{
    const std::string indice = PercorsoElencoArchivio(anno);
    const rtl::FileStamp elencoPrima = rtl::StampOf(indice);
    // The index file as the service read or wrote it last changes in place:
    // the row the save replaced, when its bytes keep their length, or moved
    // to the end, or the rows from the first one the save touched; a change
    // writing out many rows, or an index whose rows' places are not known, is
    // written whole.
    std::optional<memtable::TnuvTableFileChange> modifica;
    if (elencoPrima.exists && elencoPrima.size == std::uint64_t(elenco_.posti.end + 1))
        // The index is read back sorted on the number: the order of its rows
        // in the file does not count.
        modifica = memtable::TableFileChange(dc_.TabellaFatture, dc_.SaveFormat, indice, elenco_.posti, cambiate,
                                             MassimaModificaElenco, true);
    return ScriviConModificaElenco(nuovoFile, sostituiti, std::move(modifica), anno);
}

std::optional<memtable::TnuvTableFileChange>
TArchivioDocumenti::ModificaInCoda(const std::string& indice, std::int64_t fine,
                                   const std::vector<memtable::TnuvRowRef>& cambiate)
{
    memtable::TnuvRowPlaces posti;
    posti.SetEnd(fine);
    posti.head = memtable::TableFileHead(dc_.TabellaFatture, dc_.SaveFormat);
    try {
        if (memtable::ReadFileBytes(indice, 0, std::int64_t(posti.head.size())) != posti.head)
            return std::nullopt;
        return memtable::TableFileChange(dc_.TabellaFatture, dc_.SaveFormat, indice, posti, cambiate,
                                         MassimaModificaElenco, true);
    } catch (const rtl::EReadError&) {
        return std::nullopt;
    }
}

std::string TArchivioDocumenti::ScriviConModificaElenco(const std::string& nuovoFile,
                                                        const std::vector<std::string>& sostituiti,
                                                        std::optional<memtable::TnuvTableFileChange> modifica, int anno)
{
    std::string avviso;
    const std::string ditta = CartellaDitta();
    const std::string indice = PercorsoElencoArchivio(anno);
    const std::string cartella = rtl::ExtractFilePath(nuovoFile);
    GiornaleSalvataggio giornale{Relativo(indice), {}, Relativo(nuovoFile), {}, -1, {}, {}};
    for (const std::string& file : sostituiti)
        giornale.sostituiti.push_back(Relativo(file));
    if (modifica) {
        giornale.da = modifica->offset;
        giornale.prima = modifica->before;
        giornale.dopo = modifica->bytes;
        giornale.sovrascrive = modifica->overwriting;
        giornale.spostataDa = modifica->moved.offset;
        giornale.spostataPrima = modifica->moved.before;
        giornale.spostataDopo = modifica->moved.bytes;
    }
    try {
        ScriviGiornale(ditta, giornale);
        Passo("giornale");
        documents::ScriviDocumentoFile(FileNuovo(ditta), dc_.TabellaArticoliInFattura, dc_.TabellaClienteInFattura,
                                       dc_.SaveFormat);
        Passo("file documento");
        // The new document takes its name without ever writing over a file:
        // a name no replaced file holds is taken first, while nothing else
        // moved, so that a name another program took meanwhile leaves the
        // archive as it was and the save can take another.
        const bool nomeLibero = std::find(sostituiti.begin(), sostituiti.end(), nuovoFile) == sostituiti.end();
        const auto mettiAlSuoNome = [&](bool primo) {
            if (!rtl::RenameNoReplace(FileNuovo(ditta), nuovoFile)) {
                const int codice = errno;
                const std::string motivo =
                    "Impossibile scrivere il file \"" + nuovoFile + "\". " + std::strerror(codice);
                if (primo && codice == EEXIST)
                    throw ENomePreso(motivo);
                throw rtl::EWriteError(motivo);
            }
            nomiArchivio_.Created(cartella, rtl::ExtractFileName(nuovoFile));
            Passo("nome documento");
        };
        if (nomeLibero)
            mettiAlSuoNome(true);
        for (std::size_t i = 0; i < sostituiti.size(); ++i) {
            if (std::rename(sostituiti[i].c_str(), FileSostituito(ditta, i).c_str()) != 0)
                throw rtl::EWriteError("Impossibile spostare il file \"" + sostituiti[i] + "\". " +
                                       std::strerror(errno));
            nomiArchivio_.Removed(rtl::ExtractFilePath(sostituiti[i]), rtl::ExtractFileName(sostituiti[i]));
            Passo("file precedente");
        }
        if (!nomeLibero)
            mettiAlSuoNome(false);
        // Every move is on disk before the index makes the save complete.
        SincronizzaCartella(cartella);
        if (!sostituiti.empty())
            SincronizzaCartella(CartellaSalvataggio(ditta));
        if (modifica) {
            memtable::WriteFileChange(indice, *modifica);
            elenco_.file = rtl::StampOf(indice);
            elenco_.righe = dc_.TabellaFatture.RecordCount();
            modifica->ApplyTo(elenco_.posti);
        } else {
            support::CreaCartella(rtl::ExtractFilePath(indice));
            ScriviElenco(indice);
        }
    } catch (const ENomePreso&) {
        // Only the journal and the new file were written: they go, and
        // nothing else was touched.
        ConcludiSalvataggio(ditta);
        throw;
    } catch (const std::exception& errore) {
        bool concluso = false;
        try {
            RecuperaSalvataggio(ditta, nullptr, &concluso);
        } catch (const std::exception& e) {
            support::GestisciEccezione("Non è stato possibile rimettere l'archivio com'era.", e,
                                       "RegistraDocumento", __LINE__, "CaricaFattura", 1);
        }
        // Names moved back are not known to the folder's listing.
        nomiArchivio_ = {};
        if (!concluso)
            throw;
        // The index's bytes were written and the save stands complete, but
        // the disk failed to flush them: the document is stored, and the user
        // should look at the disk.
        elenco_ = {};
        const std::string testo = "Il documento è stato salvato, ma il disco ha segnalato un errore mentre "
                                  "scriveva l'elenco dei documenti: controllare il disco prima di proseguire.";
        support::GestisciEccezione(testo, errore, "RegistraDocumento", __LINE__, "CaricaFattura", 2);
        avviso = testo + "\n" + errore.what();
    }
    // The save is complete: the journal and the replaced files go. What a
    // failure here leaves behind, the next opening of the archive removes.
    try {
        ConcludiSalvataggio(ditta);
    } catch (const std::exception&) {
    }
    return avviso;
}

// ---- date order ----

int TArchivioDocumenti::PrimoDocumentoPosteriore(int numero, const std::string& modificatore, rtl::TDateTime data)
{
    memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
    if (elenco.IsEmpty())
        return -1;
    const db::TBookmark posizione = elenco.GetBookmark();
    const db::TDataSet::ControlsDisabledScope quiete(elenco);
    for (elenco.First(); !elenco.Eof(); elenco.Next()) {
        const int fattura = elenco.FieldByName("Fattura")->AsInteger();
        if (elenco.FieldByName("Modificatore")->AsString() == modificatore && fattura < numero &&
            elenco.FieldByName("Data")->AsDateTime() > data)
            return fattura;
    }
    elenco.GotoBookmark(posizione);
    return -1;
}

bool TArchivioDocumenti::VerificaProgressivita(int numero, const std::string& modificatore, rtl::TDateTime data)
{
    const int anno = support::AnnoData(data);
    if (!ElencoDellAnno(anno)) {
        // A number past the highest, dated no earlier than the latest of its
        // suffix, keeps the order.
        const std::optional<SommarioElenco> sommario = SommarioAttuale(anno);
        if (sommario && numero > sommario->ultimo && !(sommario->UltimaData(modificatore) > data))
            return true;
        PreparaElenco(anno);
    }
    const int posteriore = PrimoDocumentoPosteriore(numero, modificatore, data);
    if (posteriore < 0)
        return true;
    const std::string testo = "Esistono fatture con data posteriore a quella indicata (fattura " +
                              std::to_string(posteriore) + modificatore +
                              "). La progressività delle fatture non risulta pertanto garantita. "
                              "Si desidera procedere comunque?";
    return support::MostraMessaggio(testo, "Attenzione!",
                                    support::MB_YESNO | support::MB_ICONWARNING | support::MB_DEFBUTTON2) ==
           support::IDYES;
}

} // namespace archive
