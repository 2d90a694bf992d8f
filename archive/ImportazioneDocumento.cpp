// Storing a document handed over by another program as two table files. Both
// files are checked (they exist and are regular files, are table files, carry
// the fields of the two in-document tables with their types, the header has
// its row, every number and date is one the program can store) before
// anything is stored; the document then goes through the one transactional
// save with the next number. Every refusal tells the user why.
#include "archive/ArchivioDocumenti.h"

#include "archive/PassaggioDocumento.h"
#include "Support/FunzioniData.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "data/DataModule.h"
#include "data/ValoriAmmessi.h"
#include "documents/CalcolaImporti.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OpenFolder.h"

namespace archive {
namespace {

const std::string TitoloRifiuto = "Impossibile importare";

// Reads a table file into a scratch table and checks it against the table it
// is meant for: the fields the import reads (present, of the same type) and
// every value of every row (numbers finite and in range, dates real dates).
// Raises with the reason for the user.
void Verifica(const std::string& file, const char* cosa, std::initializer_list<const char*> campi,
              memtable::TnuvMemTable& destinazione, memtable::TnuvStreamFormatSteps& formato)
{
    const std::string nome = std::string("Il file ") + cosa + " \"" + file + "\"";
    if (file.empty())
        throw rtl::EFOpenError(std::string("Il passaggio del documento non indica il file ") + cosa + ".");
    // Nothing at the name is told apart from what is no file (a folder, a
    // link, a FIFO, a device), which is refused at once, naming it.
    if (!rtl::RegularFileExists(file))
        throw rtl::EFOpenError(nome + " non esiste.");
    memtable::TnuvMemTable prova;
    try {
        prova.LoadFromFileViaFormat(file, &formato);
    } catch (const std::exception& e) {
        throw rtl::EReadError(nome + " non è una tabella leggibile (" + e.what() + ").");
    }
    for (const char* campo : campi) {
        const db::TFieldRef trovato = prova.FindField(campo);
        if (!trovato)
            throw rtl::EReadError(nome + " non contiene il campo \"" + campo + "\".");
        if (trovato->DataType() != destinazione.FieldByName(campo)->DataType())
            throw rtl::EReadError(nome + ": il campo \"" + std::string(campo) + "\" non è del tipo previsto.");
    }
    if (std::string(cosa) == "della testata") {
        if (prova.IsEmpty())
            throw rtl::EReadError(nome + " non contiene il documento.");
        // The date gives the year of the number and of the index.
        prova.First();
        if (prova.FieldByName("Data")->IsNull())
            throw rtl::EReadError(nome + " non contiene la data del documento.");
    }
    int riga = 1;
    for (prova.First(); !prova.Eof(); prova.Next(), ++riga)
        if (const std::string errore = data::ErroreValoriRecord(prova); !errore.empty())
            throw rtl::EConvertError(nome + ", riga " + std::to_string(riga) + ": " + errore);
}

} // namespace

bool TArchivioDocumenti::ImportaFattura(const std::string& argomento)
{
    if (FinestraPrincipaleAttiva && !FinestraPrincipaleAttiva()) {
        support::MessaggioInformazioneChiaveTitolo(
            "MsgInfo.FromMainForm", "Per poter importare delle fatture è necessario tornare nella schermata principale",
            TitoloRifiuto);
        return false;
    }
    const FileDocumentoEsterno files = DividiTestoDocumento(argomento);
    try {
        Verifica(files.testata, "della testata", {"Tipologia", "Numero", "Modificatore", "Data", "Denominazione"},
                 dc_.TabellaClienteInFattura, dc_.SaveFormat);
        Verifica(files.righe, "delle righe", {"Nome", "Descrizione", "Quantita", "Misura", "Prezzo"},
                 dc_.TabellaArticoliInFattura, dc_.SaveFormat);
    } catch (const std::exception& e) {
        support::MessaggioErroreTitolo(std::string("Il documento non è stato importato. ") + e.what(), TitoloRifiuto);
        return false;
    }
    try {
        memtable::TnuvMemTable& testata = dc_.TabellaClienteInFattura;
        testata.LoadFromFileViaFormat(files.testata, &dc_.SaveFormat);
        dc_.TabellaArticoliInFattura.LoadFromFileViaFormat(files.righe, &dc_.SaveFormat);
        testata.First();
        SelezionaArchivioDaTipologia(testata.FieldByName("Tipologia")->AsString());
        const rtl::TDateTime data = testata.FieldByName("Data")->AsDateTime();
        const std::string nome = testata.FieldByName("Denominazione")->AsString();
        int numero = 0;
        {
            // The number stays free until the document takes it; the document
            // is shown once the company is released.
            const BloccoDitta blocco = Blocca();
            numero = ProssimoNumero(support::AnnoData(data));
            testata.Edit();
            testata.FieldByName("Numero")->SetAsInteger(numero);
            testata.FieldByName("Modificatore")->SetAsString("");
            testata.Post();
            documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
            testata.First();
            numero = testata.FieldByName("Numero")->AsInteger();
        }
        return ApriDocumento(numero, "", nome, data);
    } catch (const EDittaInUso& e) {
        support::MessaggioErroreTitolo(std::string("Il documento non è stato importato. ") + e.what(), TitoloRifiuto);
        return false;
    } catch (const std::exception& e) {
        support::GestisciEccezione(std::string("Il documento non è stato importato. ") + e.what(), e, "ImportaFattura",
                                   __LINE__, "CaricaFattura", 1);
        return false;
    }
}

} // namespace archive
