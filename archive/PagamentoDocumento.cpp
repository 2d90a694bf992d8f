// The payment of a listed document: the date typed is checked, the archive
// stores the paid flag and date in the index row and the document file as one
// journaled save (the row found again in the index as its file holds it now),
// then the list row follows.
#include "archive/PagamentoDocumento.h"

#include "archive/ArchivioDocumenti.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "data/DataModule.h"
#include "documents/DocumentoFile.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"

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

bool TArchivioDocumenti::RegistraPagamento(int numero, const std::string& modificatore, bool pagato,
                                           std::optional<double> dataPagamento)
{
    const BloccoDitta blocco = Blocca();
    if (!TrovaDocumento(numero, modificatore)) {
        support::MessaggioErroreChiaveTitolo("MsgErr.CantSaveDoc",
                                             "Non è stato possibile salvare i dati del documento indicato",
                                             "Errore accesso documento");
        return false;
    }
    const RigaNota riga = RigaCorrente();
    if (!RitrovaRiga(riga))
        return false;
    memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
    const std::string file = PercorsoRiga(elenco);
    const bool letto = LeggiFattura([&] {
        documents::LeggiDocumentoFile(file, dc_.TabellaArticoliInFattura, dc_.TabellaClienteInFattura,
                                      dc_.SaveFormat);
    });
    try {
        TrovaDocumento(numero, modificatore);
        Imposta(elenco, pagato, dataPagamento);
        if (!letto) {
            SalvaElencoDocumenti(riga.anno);
            return true;
        }
        dc_.TabellaClienteInFattura.First();
        Imposta(dc_.TabellaClienteInFattura, pagato, dataPagamento);
        // The document file is written again in its own place, with the index
        // row, as a save of the same document.
        ScriviDocumentoRegistrato(file, {file}, {memtable::CurrentRow(elenco)}, riga.anno);
    } catch (...) {
        elenco_ = {};
        try {
            CaricaElencoDocumenti(riga.anno);
        } catch (const std::exception&) {
        }
        throw;
    }
    return true;
}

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

    if (!archivio.RegistraPagamento(numero, modificatore, pagato, data))
        return false;
    Imposta(elenco, pagato, data);
    return true;
}

} // namespace archive
