// The data of one bank-receipt run ("Ri.Ba."), electronic or on paper: the
// creditor (the current company), the debtor and the receipt of each ticked
// document, and what the run's data dialog asks (creation date, medium name,
// stamp-duty authorisation, whether to record the run per document). Plain
// values read from the data module's tables; the generator pairs and uses them.
#pragma once

#include "platform/rtl/DateTime.h"

#include <string>

namespace data {
class TDC;
}
namespace db {
class TDataSet;
}

namespace archive {

// The creditor, from the current record of TabellaDitta.
struct TDatiAziendaCBI {
    TDatiAziendaCBI() = default;
    explicit TDatiAziendaCBI(const db::TDataSet& ditta);

    int Abi = 0;
    int Cab = 0;
    std::string CodiceSIA;
    std::string CodiceFiscale;
    std::string Conto;
    rtl::TDateTime Riservato = 0;
    std::string Denominazione;
};

// The debtor of one receipt: the customer whose name is the document's
// recipient, with its bank data from TabellaFiscaleClienti. A recipient that is
// not a customer, or has no bank data, leaves the members concerned empty.
struct TDatiDebitoreCBI {
    TDatiDebitoreCBI() = default;
    // riga: a row of TabellaDocumentiFiltrati; the customer tables are searched
    // (their current rows move).
    TDatiDebitoreCBI(data::TDC& dc, const db::TDataSet& riga);

    int Abi = 0;
    int Cab = 0;
    std::string Conto;
    std::string Banca;
    std::string Filiale;
    std::string ChiaveControllo;
    std::string CodiceDebitore;
    std::string CodiceFiscale;
    std::string DescrizioneDebitore;
    std::string Riservato1;
    int Riservato2 = 0;
    std::string Indirizzo;
    std::string Citta;
    std::string CAP;
    std::string DescrizioneBancaFiliale;
    std::string Riservato3;
    int TipoCodice = 4;
    int TipoDocumento = 0;
    int Riservato4 = 0;
    // The customer's province code, which the bank file writes beside the town.
    std::string Provincia;
};

// One receipt, from a row of TabellaDocumentiFiltrati.
struct TDatiRicevutaCBI {
    TDatiRicevutaCBI() = default;
    explicit TDatiRicevutaCBI(const db::TDataSet& riga);

    std::string Tipologia;
    int Numero = 0;
    std::string Modificatore;
    rtl::TDateTime DataIndice = 0;
    std::string Denominazione; // the customer, as the index names the document
    int Progressivo = 0;
    int Posizione = 0;
    std::string NumeroTesto;
    rtl::TDateTime DataDocumento = 0;
    rtl::TDateTime DataScadenza = 0;
    int RichiestaEsito = 0;
    int StampaAvviso = 0;
    double Importo = 0;
    int Riservato = 0;
};

// One disposition of a run: its debtor and its receipt.
struct TDisposizioneCBI {
    TDatiDebitoreCBI Debitore;
    TDatiRicevutaCBI Ricevuta;
};

// The data of one run, as the data dialog gives them, and its counters.
struct TDatiRibaCBI {
    int NumeroRecord = 0;
    int NumeroRicevute = 0;
    double ImportoTotale = 0;
    rtl::TDateTime DataCreazione = 0;
    std::string NomeSupporto;
    std::string ProvinciaFinanza;
    int NumeroAutorizzazione = 0;
    rtl::TDateTime DataAutorizzazione = 0;
    bool SalvaInTabella = false;
    // The sum of the receipts' amounts as the bank file writes them (whole
    // cents), which the trailer record carries as the run's total.
    long long CentesimiRicevute = 0;
};

// ---- the data dialog without its window ----

// What the dialog shows and gives back.
struct ValoriDatiRiba {
    rtl::TDateTime DataCreazione = 0;
    std::string NomeSupporto;
    double NumeroAutorizzazione = 0; // the spin edit's value
    rtl::TDateTime DataAutorizzazione = 0;
    std::string ProvinciaFinanza;
    bool SalvaInTabella = false;
};

// "INVIO DEL " + the date in the short date format.
std::string NomeSupportoData(rtl::TDateTime data);
// The medium-name rule: an empty name, or one that begins "INVIO DEL ", takes
// the creation date; a name the user typed otherwise is kept.
std::string RegolaNomeSupporto(const std::string& nome, rtl::TDateTime dataCreazione);
// The dialog's values on show: today's date with its medium name and the
// province, authorisation date and number of the settings, section "Riba".
ValoriDatiRiba ValoriInizialiDatiRiba(rtl::TDateTime oggi);
// The run data of a confirmed dialog (an empty medium name takes the creation
// date); the province, authorisation date and number are written to the
// settings for the next run.
TDatiRibaCBI ConfermaDatiRiba(const ValoriDatiRiba& valori);

} // namespace archive
