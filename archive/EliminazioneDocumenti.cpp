// Deleting a stored document, with or without moving the later documents of
// its series down by one number. The whole run is one journal: a failed rename
// or write puts every file and table back as it was.
#include "archive/ArchivioDocumenti.h"

#include "archive/NomiTipologia.h"
#include "archive/TransazioneFile.h"
#include "Support/FunzioniData.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "data/DataModule.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <algorithm>
#include <vector>

namespace archive {
namespace {

// A rename of a later document's file that failed: the user sees the keyed
// message of a failed renumbering.
class ErroreRinumerazione : public rtl::EWriteError {
public:
    using rtl::EWriteError::EWriteError;
};

} // namespace

bool TArchivioDocumenti::SpostaRigheCollegate(memtable::TnuvMemTable& tabella, int da, int a,
                                              const std::string& modificatore, int anno, bool elimina)
{
    const std::string codice = CodiceArchivioCorrente();
    bool cambiata = false;
    const db::TDataSet::ControlsDisabledScope quiete(tabella);
    tabella.First();
    while (!tabella.Eof()) {
        const bool stessa = tabella.FieldByName("Fattura")->AsInteger() == da &&
                            tabella.FieldByName("Modificatore")->AsString() == modificatore &&
                            tabella.FieldByName("Anno")->AsInteger() == anno &&
                            ArchivioDaParte(tabella.FieldByName("Tipologia")->AsString()) == codice;
        if (stessa && elimina) {
            tabella.Delete();
            cambiata = true;
            continue;
        }
        if (stessa) {
            tabella.Edit();
            tabella.FieldByName("Fattura")->SetAsInteger(a);
            tabella.Post();
            cambiata = true;
        }
        tabella.Next();
    }
    return cambiata;
}

void TArchivioDocumenti::RinumeraSeguenti(TransazioneFile& transazione, int numero, const std::string& modificatore,
                                          int anno, bool& collegateCambiate)
{
    memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
    // The rows to move, found first: changing Fattura may reorder the walk.
    std::vector<db::TBookmark> righe;
    {
        const db::TDataSet::ControlsDisabledScope quiete(elenco);
        for (elenco.First(); !elenco.Eof(); elenco.Next())
            if (elenco.FieldByName("Fattura")->AsInteger() >= numero &&
                elenco.FieldByName("Modificatore")->AsString() == modificatore)
                righe.push_back(elenco.GetBookmark());
    }
    std::vector<std::pair<int, db::TBookmark>> ordinate;
    for (const db::TBookmark& b : righe) {
        elenco.GotoBookmark(b);
        ordinate.emplace_back(elenco.FieldByName("Fattura")->AsInteger(), b);
    }
    std::stable_sort(ordinate.begin(), ordinate.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [fattura, b] : ordinate) {
        elenco.GotoBookmark(b);
        const std::string nome = elenco.FieldByName("Denominazione")->AsString();
        const rtl::TDateTime data = elenco.FieldByName("Data")->AsDateTime();
        Passo("rinumerazione");
        try {
            transazione.Rinomina(PercorsoDocumento(fattura, modificatore, nome, data),
                                 PercorsoDocumento(fattura - 1, modificatore, nome, data));
        } catch (const rtl::Exception& e) {
            throw ErroreRinumerazione(e.Message());
        }
        elenco.Edit();
        elenco.FieldByName("Fattura")->SetAsInteger(fattura - 1);
        elenco.Post();
        collegateCambiate |= SpostaRigheCollegate(dc_.TabellaAltroFatture, fattura, fattura - 1, modificatore, anno,
                                                  false);
        collegateCambiate |= SpostaRigheCollegate(dc_.TabellaRiba, fattura, fattura - 1, modificatore, anno, false);
    }
}

bool TArchivioDocumenti::EliminaFattura(int numero, const std::string& modificatore, bool rinumera)
{
    memtable::TnuvMemTable& elenco = dc_.TabellaFatture;
    if (!TrovaDocumento(numero, modificatore)) {
        support::MessaggioErroreChiave("MsgErr.NoDocFind", "Impossibile trovare la fattura.");
        return false;
    }
    const int anno = support::AnnoData(elenco.FieldByName("Data")->AsDateTime());
    TransazioneFile transazione;
    try {
        transazione.ProteggiTabella(elenco, dc_.SaveFormat);
        transazione.ProteggiTabella(dc_.TabellaAltroFatture, dc_.SaveFormat);
        transazione.ProteggiTabella(dc_.TabellaRiba, dc_.SaveFormat);
        // Keeping the rows walked the index: back to the document's row.
        TrovaDocumento(numero, modificatore);
        Passo("inizio");
        transazione.Elimina(PercorsoRiga(elenco));
        Passo("file documento");
        elenco.Delete();
        bool collegateCambiate = false;
        if (rinumera) {
            // The deleted document's mailing date and receipts would pass to
            // the document that takes its number.
            collegateCambiate |= SpostaRigheCollegate(dc_.TabellaAltroFatture, numero, 0, modificatore, anno, true);
            collegateCambiate |= SpostaRigheCollegate(dc_.TabellaRiba, numero, 0, modificatore, anno, true);
            RinumeraSeguenti(transazione, numero, modificatore, anno, collegateCambiate);
        }
        Passo("elenco");
        transazione.Proteggi(PercorsoElencoArchivio(anno));
        SalvaElencoDocumenti(anno);
        if (collegateCambiate) {
            Passo("date di invio");
            transazione.Proteggi(dc_.PercorsoTabella(false, "AltroFatture"));
            dc_.SalvaTabella(dc_.TabellaAltroFatture, "Data", "AltroFatture", 1);
            Passo("ricevute bancarie");
            transazione.Proteggi(dc_.PercorsoTabella(false, "Riba"));
            dc_.SalvaTabella(dc_.TabellaRiba, "Data", "Riba", 1);
        }
        transazione.Conferma();
        return true;
    } catch (const ErroreRinumerazione& e) {
        transazione.AnnullaESegnala("EliminaFattura", __LINE__);
        elenco.SortOn("Fattura", elenco.SortOptions());
        support::GestisciEccezione("", e, "EliminaFattura", __LINE__, "CaricaFattura", 2);
        support::MessaggioErroreChiave("MsgErr.NumberUpdate", "Errore nella ridefinizione dei numeri di fattura.");
    } catch (const std::exception& e) {
        transazione.AnnullaESegnala("EliminaFattura", __LINE__);
        elenco.SortOn("Fattura", elenco.SortOptions());
        support::GestisciEccezione("Problema nell'eliminazione della fattura.", e, "EliminaFattura", __LINE__,
                                   "CaricaFattura", 1);
    }
    return false;
}

} // namespace archive
