// The document files of the current archive: names, reads and writes.
#include "archive/FileDocumenti.h"

#include "Support/GestioneEccezioni.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "documents/CalcolaImporti.h"
#include "documents/DocumentoFile.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <cstdio>

namespace archive {

// Percorso is const but still goes through nomi_, which is declared mutable. PercorsoDocumento
// builds the path from the current archive code and the document's key.
std::string FileDocumenti::Percorso(int numero, const std::string& modificatore, const std::string& nome,
                                    rtl::TDateTime data) const
{
    const std::string percorso = c_.dc.PercorsoDocumento(c_.CodiceArchivio(), numero, modificatore, nome, data);
    // The path is split into folder and file name so that nomi_ can resolve the name within that
    // folder.
    return nomi_.Resolve(rtl::ExtractFilePath(percorso), rtl::ExtractFileName(percorso));
}

std::string FileDocumenti::PercorsoRiga(const db::TDataSet& riga) const
{
    // Reads the key from the row the dataset is on now, so the caller must first position it on
    // the document's row.
    return Percorso(riga.FieldByName("Fattura")->AsInteger(), riga.FieldByName("Modificatore")->AsString(),
                    riga.FieldByName("Denominazione")->AsString(), riga.FieldByName("Data")->AsDateTime());
}

// The open error is caught first, so a missing file gets its own message. Any other std::exception
// gets the damaged-file message with its text appended. Exceptions not derived from std::exception
// pass through.
bool FileDocumenti::Leggi(const std::function<void()>& leggi)
{
    try {
        leggi();
        return true;
    } catch (const rtl::EFOpenError& e) {
        support::GestisciEccezione("Impossibile trovare il file relativo alla fattura selezionata\n"
                                   "Il file potrebbe essere stato eliminato",
                                   e, "CaricaFattura", __LINE__, "CaricaFattura", 1);
    } catch (const std::exception& e) {
        // Why it could not be read: a damaged file, or none at all at its
        // name (a FIFO, a device, a link).
        support::GestisciEccezione(std::string("Impossibile caricare il file relativo alla fattura selezionata.\n"
                                               "Il file potrebbe essere danneggiato\n") +
                                       e.what(),
                                   e, "CaricaFattura", __LINE__, "CaricaFattura", 1);
    }
    // Reached only after one of the two handlers has reported the error.
    return false;
}

bool FileDocumenti::CaricaFattura(const std::string& nome)
{
    return Leggi([&] {
        // The name comes without an extension and ".pnt" is added here. The lambda captures by
        // reference and runs inside Leggi.
        const std::string file = rtl::SafeFilePath(c_.dc.CartellaArchivio(c_.CodiceArchivio()), nome + ".pnt");
        documents::LeggiDocumentoFile(file, c_.dc.TabellaArticoliInFattura, c_.dc.TabellaClienteInFattura,
                                      c_.dc.SaveFormat);
    });
}

bool FileDocumenti::CaricaDocumento(int numero, const std::string& modificatore, const std::string& nome,
                                    rtl::TDateTime data)
{
    // When the load fails, false is returned before the header row is edited.
    if (!CaricaFattura(data::TDC::NomeDocumento(numero, modificatore, nome, data)))
        return false;
    memtable::TnuvMemTable& testata = c_.dc.TabellaClienteInFattura;
    testata.First();
    testata.Edit();
    // Numero is set to the requested number whatever the file itself held.
    testata.FieldByName("Numero")->SetAsInteger(numero);
    // When the index lists the key, its current row is then read as this document's index row.
    const bool trovato = documents::TrovaDocumento(c_.dc.TabellaFatture, numero, modificatore);
    if (trovato) {
        const db::TDataSet& riga = c_.dc.TabellaFatture;
        testata.FieldByName("Pagato")->SetAsBoolean(riga.FieldByName("Pagato")->AsBoolean());
        // A null payment date in the index leaves the date that came from the file.
        if (!riga.FieldByName("DataPagamento")->IsNull())
            testata.FieldByName("DataPagamento")->SetAsDateTime(riga.FieldByName("DataPagamento")->AsDateTime());
    }
    // Posted first, so the Denominazione read below is the saved value.
    testata.Post();
    if (trovato) {
        memtable::TnuvMemTable& fiscale = c_.dc.TabellaFiscaleClienti;
        const std::string denominazione = testata.FieldByName("Denominazione")->AsString();
        // The second lookup runs only when the name is missing. A single "$Bogus$" row is appended
        // only when neither the name nor a "$Bogus$" row is found.
        if (!data::LocalizzaRecord(fiscale, "Denominazione", denominazione) &&
            !data::LocalizzaRecord(fiscale, "Denominazione", "$Bogus$")) {
            fiscale.Append();
            fiscale.FieldByName("Denominazione")->SetAsString("$Bogus$");
            fiscale.Post();
        }
    }
    // Runs whether or not the index lists the document.
    documents::EliminaRigheVuote(c_.dc.TabellaArticoliInFattura);
    return true;
}

void FileDocumenti::SalvaInData(rtl::TDateTime data, int numero, const std::string& modificatore,
                                const std::string& nome)
{
    // The lock is held in a local until the function returns, so the path lookup and the write
    // both happen under it.
    const BloccoDitta blocco = c_.Blocca();
    documents::ScriviDocumentoFile(Percorso(numero, modificatore, nome, data), c_.dc.TabellaArticoliInFattura,
                                   c_.dc.TabellaClienteInFattura, c_.dc.SaveFormat);
}

void FileDocumenti::Elimina(int numero, const std::string& modificatore)
{
    const BloccoDitta blocco = c_.Blocca();
    // The path comes from the index row that TrovaDocumento found. The result of remove is
    // ignored.
    if (documents::TrovaDocumento(c_.dc.TabellaFatture, numero, modificatore))
        std::remove(PercorsoRiga(c_.dc.TabellaFatture).c_str());
}

} // namespace archive
