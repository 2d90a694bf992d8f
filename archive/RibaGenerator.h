// TRibaGenerator: one bank-receipt run over the documents ticked in the
// document list (column Selezione of TabellaDocumentiFiltrati). It writes the
// CBI file (GeneraTracciato, EsportaTracciatoRiba) or fills the paper-receipt
// tables TabellaRibaDebitore and TabellaRibaCreditore (GeneraDistinta), and with
// the run's "Salva in tabella riba" records each document in TabellaRiba.
//
// Documents that cannot be collected (a negative amount, no bank codes of the
// debtor, no due date) refuse the run with one message listing them. A
// document is recorded in TabellaRiba only once its file was written or its
// paper run prepared.
#pragma once

#include "archive/DatiRiba.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace data {
class TDC;
}

namespace archive {

class TRibaGenerator {
public:
    explicit TRibaGenerator(data::TDC& dc);

    void ImpostaAzienda(std::unique_ptr<TDatiAziendaCBI> azienda);
    void AggiungiDisposizione(std::unique_ptr<TDisposizioneCBI> disposizione);
    // The current company and one disposition per ticked row of
    // TabellaDocumentiFiltrati, in the table's order.
    void CaricaDocumentiSelezionati();

    const std::vector<std::unique_ptr<TDisposizioneCBI>>& Disposizioni() const { return disposizioni_; }
    const TDatiAziendaCBI* Azienda() const { return azienda_.get(); }

    // The data dialog: the run data, or nothing when the user cancelled. Set
    // by the program to its window (archive/ui/FormDatiRiba.h).
    std::function<std::optional<TDatiRibaCBI>()> ChiediDatiRiba;

    // One line per disposition that cannot be collected, with the reason;
    // empty when all can.
    std::vector<std::string> DocumentiRifiutati() const;
    // Shows the refusal when any disposition cannot be collected; true when
    // the run may go on.
    bool VerificaDisposizioni() const;

    // Asks the run data and builds the file's records (IB, 7 per receipt, EF);
    // empty when the dialog was cancelled. Nothing is recorded yet: see
    // RegistraRicevute.
    std::vector<std::string> GeneraTracciato();
    // Records in TabellaRiba the receipts of the last GeneraTracciato or
    // GeneraDistinta when its run asked for it, and saves TabellaRiba.
    void RegistraRicevute();
    // The paper run: asks the run data, refills TabellaRibaDebitore and
    // appends the run's TabellaRibaCreditore row (left current); false when
    // the dialog was cancelled. Nothing is recorded yet: the caller calls
    // RegistraRicevute once the receipts' report is prepared.
    bool GeneraDistinta();
    // Writes the RiBa row of one receipt into TabellaRiba (not saved).
    void RegistraRicevuta(const TDatiRicevutaCBI& ricevuta, const TDatiRibaCBI& run);

private:
    void SalvaTabellaRiba();

    data::TDC& dc_;
    std::vector<std::unique_ptr<TDisposizioneCBI>> disposizioni_;
    std::unique_ptr<TDatiAziendaCBI> azienda_;
    std::optional<TDatiRibaCBI> run_;
};

// The electronic command on the ticked documents: checks them, asks the run
// data, asks where to save the file (".txt" added when the name has no
// extension; the dialog opens in the user's documents folder) and
// writes it atomically; then records the receipts. A cancelled dialog shows
// "MsgErr.NoRowForRiba"; a file that cannot be written is reported and records
// nothing. True when the file was written.
bool EsportaTracciatoRiba(data::TDC& dc, const std::function<std::optional<TDatiRibaCBI>()>& chiediDati);

// The file's bytes: each record followed by CR LF.
std::string TestoTracciato(const std::vector<std::string>& record);

} // namespace archive
