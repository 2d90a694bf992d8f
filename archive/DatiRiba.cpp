// The creditor, debtor and receipt of a bank-receipt run read from the data
// module's tables, and the run data of the data dialog with its settings
// (user configuration, section "Riba").
#include "archive/DatiRiba.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"

#include <cmath>

namespace archive {

namespace {

// The field's value as text; a field name the dataset lacks is left to FieldByName.
std::string Testo(const db::TDataSet& t, const char* campo) { return t.FieldByName(campo)->AsString(); }

// A bank code: the text as a whole number, 0 when it is not one.
int Codice(const db::TDataSet& t, const char* campo) { return rtl::StrToIntDef(Testo(t, campo), 0); }

// ValoriInizialiDatiRiba reads and ConfermaDatiRiba writes this section, so one run's values
// become the next run's defaults.
const char* const Sezione = "Riba";

} // namespace

// Bank codes go through Codice, so "03069" becomes 3069 and a non-numeric text becomes 0;
// Riservato stays 0.
TDatiAziendaCBI::TDatiAziendaCBI(const db::TDataSet& ditta)
    : Abi(Codice(ditta, "Abi")), Cab(Codice(ditta, "Cab")), CodiceSIA(Testo(ditta, "CodiceSIA")),
      CodiceFiscale(Testo(ditta, "CodiceFiscale")), Conto(Testo(ditta, "Conto")),
      Denominazione(Testo(ditta, "Denominazione"))
{
}

TDatiDebitoreCBI::TDatiDebitoreCBI(data::TDC& dc, const db::TDataSet& riga)
{
    const std::string nome = Testo(riga, "Denominazione");
    // A recipient with no customer of that name leaves every member at its default, including
    // TipoCodice 4.
    if (!data::LocalizzaRecord(dc.TabellaClienti, "Denominazione", nome))
        return;
    const db::TDataSet& cliente = dc.TabellaClienti;
    // Both the debtor's code and its description are the customer's name.
    CodiceDebitore = DescrizioneDebitore = Testo(cliente, "Denominazione");
    CodiceFiscale = Testo(cliente, "CodiceFiscale");
    Indirizzo = Testo(cliente, "Indirizzo");
    CAP = Testo(cliente, "CAP");
    Citta = Testo(cliente, "Citta");
    Provincia = Testo(cliente, "Provincia");
    // Without bank data the address members are already filled while the bank members stay empty
    // or 0.
    if (!data::LocalizzaRecord(dc.TabellaFiscaleClienti, "Denominazione", nome))
        return;
    const db::TDataSet& banca = dc.TabellaFiscaleClienti;
    Abi = Codice(banca, "Abi");
    Cab = Codice(banca, "Cab");
    Conto = Testo(banca, "Conto");
    Banca = Testo(banca, "Banca");
    // Both the branch and the bank-branch description are the Filiale field.
    Filiale = DescrizioneBancaFiliale = Testo(banca, "Filiale");
}

TDatiRicevutaCBI::TDatiRicevutaCBI(const db::TDataSet& riga)
    : Tipologia(Testo(riga, "Tipologia")), Numero(riga.FieldByName("Fattura")->AsInteger()),
      Modificatore(Testo(riga, "Modificatore")), DataIndice(riga.FieldByName("Data")->AsDateTime()),
      Denominazione(riga.FieldByName("Denominazione")->AsString()),
      DataScadenza(riga.FieldByName("DataScadenza")->AsDateTime()),
      Importo(riga.FieldByName("ImportoComplessivo")->AsFloat())
{
    // Number 15 with modifier "bis" gives "15.bis"; an empty modifier gives "15".
    NumeroTesto = std::to_string(Numero);
    if (!Modificatore.empty())
        NumeroTesto += "." + Modificatore;
    // DataDocumento keeps only the whole day, while DataIndice keeps the time of day too.
    DataDocumento = std::trunc(DataIndice);
}

std::string NomeSupportoData(rtl::TDateTime data)
{
    return "INVIO DEL " + rtl::DateToStr(data, rtl::FormatSettings::Italian());
}

std::string RegolaNomeSupporto(const std::string& nome, rtl::TDateTime dataCreazione)
{
    // The prefix test means a name made earlier by NomeSupportoData follows a new creation date,
    // while a name the user typed is kept.
    if (nome.empty() || nome.rfind("INVIO DEL ", 0) == 0)
        return NomeSupportoData(dataCreazione);
    return nome;
}

ValoriDatiRiba ValoriInizialiDatiRiba(rtl::TDateTime oggi)
{
    ValoriDatiRiba v;
    // Truncation drops the time of day from today.
    v.DataCreazione = std::trunc(oggi);
    v.NomeSupporto = RegolaNomeSupporto("", v.DataCreazione);
    // With no user configuration the province stays empty and the authorisation date and number
    // stay 0.
    if (const support::TConfigurazione* c = support::ConfigurazioneUtente()) {
        v.ProvinciaFinanza = c->ReadString(Sezione, "ProvinciaFinanza", "");
        v.DataAutorizzazione = c->ReadDate(Sezione, "DataAutorizzazioneFinanza", 0);
        v.NumeroAutorizzazione = c->ReadInteger(Sezione, "NumeroAutorizzazioneFinanza", 0);
    }
    return v;
}

TDatiRibaCBI ConfermaDatiRiba(const ValoriDatiRiba& valori)
{
    TDatiRibaCBI dati;
    dati.ProvinciaFinanza = valori.ProvinciaFinanza;
    // The spin edit's value is truncated toward zero, so 12.9 becomes 12, and that number is what
    // the settings keep.
    dati.NumeroAutorizzazione = static_cast<int>(std::trunc(valori.NumeroAutorizzazione));
    dati.DataAutorizzazione = valori.DataAutorizzazione;
    dati.DataCreazione = valori.DataCreazione;
    // Only an empty name is replaced here; a name beginning "INVIO DEL " is kept as given.
    dati.NomeSupporto = valori.NomeSupporto.empty() ? NomeSupportoData(valori.DataCreazione) : valori.NomeSupporto;
    dati.SalvaInTabella = valori.SalvaInTabella;
    // Without a user configuration, nothing is saved for the next run.
    if (support::TConfigurazione* c = support::ConfigurazioneUtente()) {
        c->WriteString(Sezione, "ProvinciaFinanza", dati.ProvinciaFinanza);
        c->WriteDate(Sezione, "DataAutorizzazioneFinanza", dati.DataAutorizzazione);
        c->WriteInteger(Sezione, "NumeroAutorizzazioneFinanza", dati.NumeroAutorizzazione);
    }
    return dati;
}

} // namespace archive
