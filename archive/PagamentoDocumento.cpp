// The payment of a listed document: the date typed is checked, the archive
// stores the paid flag and date in the index row and the document file as one
// journaled save (the row found again in the index as its file holds it now),
// then the list row follows.
#include "archive/PagamentoDocumento.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/NomiTipologia.h"
#include "archive/TransazioneFile.h"
#include "Support/FunzioniData.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "data/DataModule.h"
#include "documents/DocumentoFile.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"

#include <exception>
#include <functional>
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

// The in-document header holds the document of that archive, number, suffix
// and year.
bool DocumentoMostrato(db::TDataSet& testata, const std::string& archivio, int numero,
                       const std::string& modificatore, int anno)
{
    if (testata.IsEmpty())
        return false;
    testata.First();
    return ArchivioDaParte(testata.FieldByName("Tipologia")->AsString()) == archivio &&
           testata.FieldByName("Numero")->AsInteger() == numero &&
           testata.FieldByName("Modificatore")->AsString() == modificatore &&
           support::AnnoData(testata.FieldByName("Data")->AsDateTime()) == anno;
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
    // What the user is told, once the company is released.
    std::function<void()> avviso;
    bool registrato = false;
    {
        const BloccoDitta blocco = Blocca();
        std::string cambiata;
        if (!TrovaDocumento(numero, modificatore)) {
            avviso = [] {
                support::MessaggioErroreChiaveTitolo("MsgErr.CantSaveDoc",
                                                     "Non è stato possibile salvare i dati del documento indicato",
                                                     "Errore accesso documento");
            };
        } else if (const RigaNota riga = copie_.RigaCorrente();
                   !(cambiata = copie_.CopiaCambiata({riga, std::nullopt})).empty()) {
            avviso = [cambiata] { support::MessaggioErrore(cambiata + " Non è stato cambiato nulla."); };
        } else {
            memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
            const std::string file = documenti_.PercorsoRiga(elenco);
            memtable::TnuvMemTable& mostrata = dc_.TabellaClienteInFattura;
            const bool pagatoIlMostrato =
                DocumentoMostrato(mostrata, CodiceArchivioCorrente(), numero, modificatore, riga.anno);
            const auto paga = [&] {
                {
                    // The document is read through the in-document tables,
                    // which hold the document shown in the main window: they
                    // get it back however the payment ends.
                    TransazioneFile tabelleMostrate;
                    tabelleMostrate.ProteggiTabella(mostrata, dc_.SaveFormat);
                    tabelleMostrate.ProteggiTabella(dc_.TabellaArticoliInFattura, dc_.SaveFormat);
                    avviso = ScriviPagamento(numero, modificatore, pagato, dataPagamento, riga.anno, file);
                }
                if (pagatoIlMostrato) {
                    mostrata.First();
                    Imposta(mostrata, pagato, dataPagamento);
                }
            };
            // The shown document paid here stays the copy an edit of it
            // starts from.
            if (pagatoIlMostrato)
                copie_.SeguiCopiaMostrata(numero, modificatore, riga.anno, paga);
            else
                paga();
            registrato = true;
        }
    }
    if (avviso)
        avviso();
    return registrato;
}

std::function<void()> TArchivioDocumenti::ScriviPagamento(int numero, const std::string& modificatore,
                                                          bool pagato, std::optional<double> dataPagamento, int anno,
                                                          const std::string& file)
{
    memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
    std::exception_ptr illeggibile;
    try {
        documents::LeggiDocumentoFile(file, dc_.TabellaArticoliInFattura, dc_.TabellaClienteInFattura,
                                      dc_.SaveFormat);
    } catch (const std::exception&) {
        illeggibile = std::current_exception();
    }
    try {
        TrovaDocumento(numero, modificatore);
        Imposta(elenco, pagato, dataPagamento);
        if (illeggibile) {
            SalvaElencoDocumenti(anno);
            // Reported as an opening reports it.
            return [this, illeggibile] { documenti_.Leggi([&] { std::rethrow_exception(illeggibile); }); };
        }
        dc_.TabellaClienteInFattura.First();
        Imposta(dc_.TabellaClienteInFattura, pagato, dataPagamento);
        // The document file is written again in its own place, with the index
        // row, as a save of the same document.
        const std::string disco = registrazione_.ScriviDocumento(file, {file}, {memtable::CurrentRow(elenco)}, anno);
        if (!disco.empty())
            return [disco] { support::MessaggioAvviso(disco); };
    } catch (...) {
        elenco_.Dimentica();
        try {
            CaricaElencoDocumenti(anno);
        } catch (const std::exception&) {
        }
        throw;
    }
    return {};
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
