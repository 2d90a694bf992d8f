// The payment of a listed document, in the list, the index and the document file.
#include "archive/PagamentoDocumento.h"

#include "archive/ArchivioDocumenti.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "data/DataModule.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"

#include <optional>

namespace archive {

namespace {

void Imposta(db::TDataSet& tabella, bool pagato, const std::optional<double>& data)
{
    tabella.Edit();
    tabella.FieldByName("Pagato")->SetAsBoolean(pagato);
    if (data)
        tabella.FieldByName("DataPagamento")->SetAsDateTime(*data);
    else
        tabella.FieldByName("DataPagamento")->Clear();
    tabella.Post();
}

std::string Spazi(const std::string& testo)
{
    const auto inizio = testo.find_first_not_of(' ');
    if (inizio == std::string::npos)
        return "";
    return testo.substr(inizio, testo.find_last_not_of(' ') - inizio + 1);
}

} // namespace

bool ApplicaStatoPagamento(TArchivioDocumenti& archivio, memtable::TnuvMemTable& elenco, bool pagato,
                           const std::string& testoData)
{
    if (elenco.IsEmpty())
        return false;
    const int numero = elenco.FieldByName("Fattura")->AsInteger();
    const std::string modificatore = elenco.FieldByName("Modificatore")->AsString();

    std::optional<double> data;
    const std::string testo = Spazi(testoData);
    if (!testo.empty() && testo != "/  /") {
        rtl::TDateTime letta = 0;
        if (!rtl::TryStrToDate(testo, letta, rtl::FormatSettings::Italian())) {
            support::MessaggioErrore("La data di pagamento \"" + testo + "\" non è una data valida.");
            return false;
        }
        data = letta;
    }
    if (elenco.FieldByName("Pagato")->AsBoolean() && !pagato &&
        support::MessaggioChiave("MsgQst.ResetPaymentDate", "Si desidera azzerare anche la data di pagamento?",
                                 "Conferma azzeramento data",
                                 support::MB_YESNO | support::MB_ICONQUESTION | support::MB_DEFBUTTON2) ==
            support::IDYES)
        data.reset();

    data::TDC& dc = *data::DC;
    if (!archivio.TrovaDocumento(numero, modificatore)) {
        support::MessaggioErroreChiaveTitolo("MsgErr.CantSaveDoc",
                                             "Non è stato possibile salvare i dati del documento indicato",
                                             "Errore accesso documento");
        return false;
    }
    const int anno = archivio.AnnoCorrente();
    // The document file's name is read from the row found: saving the index
    // moves the table's current row.
    const std::string nome = dc.TabellaFatture.FieldByName("Denominazione")->AsString();
    const double dataDocumento = dc.TabellaFatture.FieldByName("Data")->AsDateTime();
    Imposta(dc.TabellaFatture, pagato, data);
    archivio.SalvaElencoDocumenti(anno);
    Imposta(elenco, pagato, data);

    if (archivio.CaricaDocumento(numero, modificatore, nome, dataDocumento)) {
        dc.TabellaClienteInFattura.First();
        Imposta(dc.TabellaClienteInFattura, pagato, data);
        archivio.SalvaFileDocumentoInData(dataDocumento, numero, modificatore, nome);
    }
    return true;
}

} // namespace archive
