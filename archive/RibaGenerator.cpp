// The bank-receipt generator: the dispositions of the ticked documents, the
// refusal of those that cannot be collected, the CBI file's records, the paper
// run's tables and the RiBa rows of TabellaRiba.
#include "archive/RibaGenerator.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/TracciatoRiba.h"

#include "Support/FunzioniData.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "data/DataModule.h"
#include "documents/EsportazioneDocumento.h"
#include "platform/db/Field.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"


namespace archive {

namespace {

// The first characters of a text, as many as a text field holds.
std::string PrimiCaratteri(const std::string& utf8, int quanti)
{
    // Counts characters, not bytes: quanti 5 on "città" keeps all six bytes. A text shorter than
    // quanti comes back whole.
    std::size_t pos = 0;
    char32_t c = 0;
    for (int n = 0; n < quanti && pos < utf8.size(); ++n)
        rtl::NextUtf8(utf8, pos, c);
    return utf8.substr(0, pos);
}

std::string DataBreve(rtl::TDateTime data) { return rtl::DateToStr(data, rtl::FormatSettings::Italian()); }

} // namespace

TRibaGenerator::TRibaGenerator(data::TDC& dc) : dc_(dc) {}

void TRibaGenerator::ImpostaAzienda(std::unique_ptr<TDatiAziendaCBI> azienda) { azienda_ = std::move(azienda); }

void TRibaGenerator::AggiungiDisposizione(std::unique_ptr<TDisposizioneCBI> disposizione)
{
    disposizioni_.push_back(std::move(disposizione));
}

// Takes the company data from TabellaDitta and appends one disposition for each ticked row of
// TabellaDocumentiFiltrati. Dispositions from earlier calls are kept, so a second call adds each
// ticked document again.
void TRibaGenerator::CaricaDocumentiSelezionati()
{
    ImpostaAzienda(std::make_unique<TDatiAziendaCBI>(dc_.TabellaDitta));
    auto& righe = dc_.TabellaDocumentiFiltrati;
    for (righe.First(); !righe.Eof(); righe.Next()) {
        if (!righe.FieldByName("Selezione")->AsBoolean())
            continue;
        auto d = std::make_unique<TDisposizioneCBI>();
        d->Debitore = TDatiDebitoreCBI(dc_, righe);
        d->Ricevuta = TDatiRicevutaCBI(righe);
        AggiungiDisposizione(std::move(d));
    }
}

// Lists each disposition that has a negative amount, a missing ABI or CAB, or a zero due date.
// Each entry takes the form "Kind Number del date (customer): reasons". When the debtor's
// description is empty, the customer part says the recipient is not among the customers.
std::vector<std::string> TRibaGenerator::DocumentiRifiutati() const
{
    std::vector<std::string> rifiutati;
    for (const auto& d : disposizioni_) {
        std::vector<std::string> motivi;
        if (d->Ricevuta.Importo < 0)
            motivi.emplace_back("importo negativo");
        if (d->Debitore.Abi <= 0 || d->Debitore.Cab <= 0)
            motivi.emplace_back("mancano le coordinate bancarie (ABI e CAB) del cliente");
        if (d->Ricevuta.DataScadenza == 0)
            motivi.emplace_back("manca la data di scadenza");
        if (motivi.empty())
            continue;
        const std::string& nome = d->Debitore.DescrizioneDebitore;
        std::string riga = d->Ricevuta.Tipologia + " " + d->Ricevuta.NumeroTesto + " del " +
                           DataBreve(d->Ricevuta.DataDocumento) + " (" +
                           (nome.empty() ? "destinatario non presente tra i clienti" : nome) + "): ";
        for (std::size_t i = 0; i < motivi.size(); ++i)
            riga += (i ? ", " : "") + motivi[i];
        rifiutati.push_back(std::move(riga));
    }
    return rifiutati;
}

// Shows the rejected documents in one error message and gives false; an empty list lets the run go
// on.
bool TRibaGenerator::VerificaDisposizioni() const
{
    const std::vector<std::string> rifiutati = DocumentiRifiutati();
    if (rifiutati.empty())
        return true;
    std::string testo = "I seguenti documenti non possono essere inclusi nelle Ri.Ba.:\n";
    for (const std::string& r : rifiutati)
        testo += "\n- " + r;
    testo += "\n\nTogliere la selezione da questi documenti o completarne i dati, poi ripetere l'operazione.";
    support::MessaggioErroreTitolo(testo, "Operazione non eseguita");
    return false;
}

// Gives no records when no data callback is set or the user gives no run data. Otherwise it writes
// seven records per disposition, framed by the IB record first and the EF record last: two
// dispositions make sixteen records. run_ is cleared first and set only after the records are
// built, so RegistraRicevute does nothing after a cancelled run.
std::vector<std::string> TRibaGenerator::GeneraTracciato()
{
    std::vector<std::string> record;
    run_.reset();
    std::optional<TDatiRibaCBI> run = ChiediDatiRiba ? ChiediDatiRiba() : std::nullopt;
    if (!run)
        return record;
    // With no company data loaded, the records are built from default company values.
    const TDatiAziendaCBI azienda = azienda_ ? *azienda_ : TDatiAziendaCBI{};
    for (std::size_t i = 0; i < disposizioni_.size(); ++i) {
        TDisposizioneCBI& d = *disposizioni_[i];
        d.Ricevuta.Posizione = int(i);
        d.Ricevuta.Progressivo = run->NumeroRicevute + 1;
        record.push_back(Record14(azienda, d, *run));
        record.push_back(Record20(azienda, d, *run));
        record.push_back(Record30(d, *run));
        record.push_back(Record40(d, *run));
        record.push_back(Record50(azienda, d, *run));
        record.push_back(Record51(azienda, d, *run));
        record.push_back(Record70(d, *run));
    }
    record.insert(record.begin(), RecordIB(azienda, *run));
    record.push_back(RecordEF(azienda, *run));
    run_ = std::move(run);
    return record;
}

// Writes one TabellaRiba row per disposition only when the run asked to save to the table. The
// table is saved in any case, and nothing happens unless a run's data were accepted.
void TRibaGenerator::RegistraRicevute()
{
    if (!run_)
        return;
    if (run_->SalvaInTabella)
        for (const auto& d : disposizioni_)
            RegistraRicevuta(d->Ricevuta, *run_);
    SalvaTabellaRiba();
}

// Fills the paper run's tables. The debtor table is emptied and gets one row per disposition. One
// creditor row is then appended, carrying the run's count and total. The receipts are numbered on
// from the run's NumeroRicevute: starting from 5, three receipts get 6, 7 and 8, and their amounts
// are summed into ImportoTotale.
bool TRibaGenerator::GeneraDistinta()
{
    run_.reset();
    std::optional<TDatiRibaCBI> run = ChiediDatiRiba ? ChiediDatiRiba() : std::nullopt;
    if (!run)
        return false;
    const TDatiAziendaCBI azienda = azienda_ ? *azienda_ : TDatiAziendaCBI{};
    auto& debitori = dc_.TabellaRibaDebitore;
    debitori.EmptyTable();
    // Cuts each text to the field's size in characters, so a long name fits the field instead of
    // being refused.
    const auto metti = [](db::TDataSet& t, const char* campo, const std::string& valore) {
        db::TFieldRef f = t.FieldByName(campo);
        f->SetAsString(PrimiCaratteri(valore, f->Size()));
    };
    for (std::size_t i = 0; i < disposizioni_.size(); ++i) {
        TDisposizioneCBI& d = *disposizioni_[i];
        const TDatiDebitoreCBI& deb = d.Debitore;
        TDatiRicevutaCBI& ric = d.Ricevuta;
        ric.Posizione = int(i);
        ++run->NumeroRicevute;
        run->ImportoTotale += ric.Importo;
        ric.Progressivo = run->NumeroRicevute;
        debitori.Append();
        debitori.FieldByName("ProgressivoDisposizione")->SetAsInteger(ric.Progressivo);
        debitori.FieldByName("DataScadenza")->SetAsDateTime(ric.DataScadenza);
        debitori.FieldByName("Importo")->SetAsFloat(ric.Importo);
        metti(debitori, "NumeroDocumento", ric.NumeroTesto);
        debitori.FieldByName("DataDocumento")->SetAsDateTime(ric.DataDocumento);
        metti(debitori, "RiferimentoDebito", "Documento " + ric.NumeroTesto + " del " + DataBreve(ric.DataDocumento));
        debitori.FieldByName("AbiDebitore")->SetAsInteger(deb.Abi);
        debitori.FieldByName("CabDebitore")->SetAsInteger(deb.Cab);
        metti(debitori, "ContoDebitore", deb.Conto);
        metti(debitori, "BancaDebitore", deb.Banca);
        metti(debitori, "FilialeDebitore", deb.Filiale);
        metti(debitori, "CodiceDebitore", deb.CodiceDebitore);
        metti(debitori, "DescrizioneDebitore", deb.DescrizioneDebitore);
        metti(debitori, "CodiceFiscaleDebitore", deb.CodiceFiscale);
        metti(debitori, "IndirizzoDebitore", deb.Indirizzo);
        metti(debitori, "CapDebitore", deb.CAP);
        metti(debitori, "LocalitaDebitore", deb.Citta);
        metti(debitori, "SportelloDebitore", deb.DescrizioneBancaFiliale);
        metti(debitori, "TipoDocDebitore", std::to_string(deb.TipoDocumento));
        metti(debitori, "RichiestaEsito", "");
        metti(debitori, "StampaAvviso", "");
        metti(debitori, "ChiaveControllo", deb.ChiaveControllo);
        debitori.Post();
    }

    auto& creditore = dc_.TabellaRibaCreditore;
    creditore.Append();
    creditore.FieldByName("AbiAzienda")->SetAsInteger(azienda.Abi);
    creditore.FieldByName("CabAzienda")->SetAsInteger(azienda.Cab);
    metti(creditore, "ContoAzienda", azienda.Conto);
    metti(creditore, "CodiceSia", azienda.CodiceSIA);
    metti(creditore, "DescrizioneAzienda", azienda.Denominazione);
    creditore.FieldByName("NumeroAutorizzazione")->SetAsInteger(run->NumeroAutorizzazione);
    creditore.FieldByName("DataAutorizzazione")->SetAsDateTime(run->DataAutorizzazione);
    metti(creditore, "ProvinciaFinanza", run->ProvinciaFinanza);
    creditore.FieldByName("DataCreazione")->SetAsDateTime(run->DataCreazione);
    metti(creditore, "NomeSupporto", run->NomeSupporto);
    creditore.FieldByName("NumeroRecord")->SetAsInteger(0);
    creditore.FieldByName("NumeroDisposizioni")->SetAsInteger(run->NumeroRicevute);
    creditore.FieldByName("ImportoDisposizioni")->SetAsFloat(run->ImportoTotale);
    creditore.Post();
    run_ = std::move(run);
    return true;
}

// Edits the TabellaRiba row of the same number, suffix, kind and year when one exists, otherwise
// appends one. A second run over a document therefore replaces its authorization number and run
// date instead of adding a row.
void TRibaGenerator::RegistraRicevuta(const TDatiRicevutaCBI& ricevuta, const TDatiRibaCBI& run)
{
    auto& riba = dc_.TabellaRiba;
    const int anno = support::AnnoData(ricevuta.DataDocumento);
    if (TrovaDocumentoInTabella(riba, ricevuta.Numero, ricevuta.Modificatore, ricevuta.Tipologia, anno))
        riba.Edit();
    else
        riba.Append();
    riba.FieldByName("NumeroAutorizzazione")->SetAsInteger(run.NumeroAutorizzazione);
    riba.FieldByName("Fattura")->SetAsInteger(ricevuta.Numero);
    riba.FieldByName("Modificatore")->SetAsString(ricevuta.Modificatore);
    riba.FieldByName("Tipologia")->SetAsString(ricevuta.Tipologia);
    riba.FieldByName("Data")->SetAsDateTime(ricevuta.DataIndice);
    riba.FieldByName("DataRiba")->SetAsDateTime(run.DataCreazione);
    riba.FieldByName("Anno")->SetAsInteger(anno);
    riba.Post();
    dc_.NotaDocumentoVisto(riba, {ricevuta.Tipologia, ricevuta.Numero, ricevuta.Modificatore, anno,
                                  ricevuta.DataIndice, ricevuta.Denominazione});
}

void TRibaGenerator::SalvaTabellaRiba() { dc_.SalvaTabella(dc_.TabellaRiba, "Data", "Riba", 1); }

// Ends every record, the last one included, with CRLF.
std::string TestoTracciato(const std::vector<std::string>& record)
{
    std::string testo;
    testo.reserve(record.size() * 122);
    for (const std::string& r : record)
        testo += r + "\r\n";
    return testo;
}

// Checks the selection before asking anything, then asks the run data, builds the records and asks
// where to save them. The receipts are registered only after the file is written, so a cancelled
// dialog or a failed write leaves TabellaRiba unchanged.
bool EsportaTracciatoRiba(data::TDC& dc, const std::function<std::optional<TDatiRibaCBI>()>& chiediDati)
{
    TRibaGenerator generatore(dc);
    generatore.CaricaDocumentiSelezionati();
    if (!generatore.VerificaDisposizioni())
        return false;
    generatore.ChiediDatiRiba = chiediDati;
    const std::vector<std::string> record = generatore.GeneraTracciato();
    // Empty records here mean the run data were not given, since even a run without dispositions
    // yields the IB and EF records.
    if (record.empty()) {
        support::MessaggioErroreChiaveTitolo("MsgErr.NoRowForRiba",
                                             "Non è stata prodotta alcuna riga per il tracciato RI.BA.",
                                             "Operazione non eseguita");
        return false;
    }
    const std::string file = support::UserDialogs::Current().SaveFileName(
        "Salva tracciato Ri.Ba.", documents::CartellaDocumentiUtente(),
        "File di testo (*.txt *.TXT);;Tutti i file (*)", ".txt");
    if (file.empty())
        return false;
    try {
        rtl::AtomicSave(file, TestoTracciato(record));
    } catch (const std::exception& e) {
        support::MessaggioErroreTitolo("Impossibile scrivere il file del tracciato RI.BA.\n" + file + "\n" + e.what(),
                                       "Operazione non eseguita");
        return false;
    }
    generatore.RegistraRicevute();
    support::MessaggioInformazioneChiaveTitolo("MsgInfo.RibaOK", "Tracciato RI.BA. generato con successo.",
                                               "Operazione conclusa");
    return true;
}

} // namespace archive
