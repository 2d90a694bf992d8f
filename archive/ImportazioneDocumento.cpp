// Storing a document handed over by another program as two table files. Both
// files are checked (they exist, are table files, carry the fields of the two
// in-document tables, the header has its row) before anything is stored; the
// document then goes through the one transactional save with the next number.
#include "archive/ArchivioDocumenti.h"

#include "archive/PassaggioDocumento.h"
#include "Support/FunzioniData.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "data/DataModule.h"
#include "documents/CalcolaImporti.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"

#include <filesystem>

namespace archive {
namespace {

const std::string TitoloRifiuto = "Impossibile importare";

// Reads a table file into a scratch table and checks its fields; raises with
// the reason for the user.
void Verifica(const std::string& file, const char* cosa, std::initializer_list<const char*> campi,
              memtable::TnuvStreamFormatSteps& formato)
{
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec))
        throw rtl::EFOpenError(std::string("Il file ") + cosa + " \"" + file + "\" non esiste.");
    memtable::TnuvMemTable prova;
    try {
        prova.LoadFromFileViaFormat(file, &formato);
    } catch (const std::exception& e) {
        throw rtl::EReadError(std::string("Il file ") + cosa + " \"" + file + "\" non è una tabella leggibile (" +
                              e.what() + ").");
    }
    for (const char* campo : campi)
        if (!prova.FindField(campo))
            throw rtl::EReadError(std::string("Il file ") + cosa + " \"" + file +
                                  "\" non contiene il campo \"" + campo + "\".");
    if (std::string(cosa) == "della testata" && prova.IsEmpty())
        throw rtl::EReadError("Il file della testata \"" + file + "\" non contiene il documento.");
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
                 dc_.SaveFormat);
        Verifica(files.righe, "delle righe", {"Nome", "Descrizione", "Quantita", "Misura", "Prezzo"}, dc_.SaveFormat);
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
        const int numero = ProssimoNumero(support::AnnoData(data));
        testata.Edit();
        testata.FieldByName("Numero")->SetAsInteger(numero);
        testata.FieldByName("Modificatore")->SetAsString("");
        testata.Post();
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        return ApriDocumento(numero, "", nome, data);
    } catch (const std::exception& e) {
        support::GestisciEccezione("Il documento non è stato importato.", e, "ImportaFattura", __LINE__,
                                   "CaricaFattura", 1);
        return false;
    }
}

} // namespace archive
