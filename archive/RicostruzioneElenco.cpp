// Rebuilding a yearly index from the document files of its archive: the key
// comes from each file's name, the rest from the header stored inside it.
// Nothing is written unless the user confirms; the old index then stays.
#include "archive/RicostruzioneElenco.h"

#include "archive/ArchivioDocumenti.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/Supportstring.h"
#include "Support/UserDialogs.h"
#include "data/DataModule.h"
#include "data/SupportDB.h"
#include "memtable/TnuvCopy.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"

namespace archive {
namespace {

const std::string InizioErrore = "Errore nel trattamento in ricostruzione archivio della fattura: '";

int InteroOppure(const std::string& testo, int predefinito)
{
    int valore = 0;
    return rtl::TryStrToInt(testo, valore) ? valore : predefinito;
}

} // namespace

int NumeroDaNomeFile(const std::string& nomeFile, std::string& modificatore)
{
    const std::string t = support::TestoDopoDi(support::TestoPrimaDiOIntero(nomeFile, " - "), "Doc");
    modificatore = support::TestoDopoDi(t, ".");
    return rtl::StrToInt(support::TestoPrimaDiOIntero(t, "."));
}

rtl::TDateTime DataDaNomeFile(const std::string& testo, int anno)
{
    const std::size_t primo = testo.find('-');
    const std::size_t ultimo = testo.rfind('-');
    const int giorno = InteroOppure(testo.substr(0, primo), 1);
    const int mese = primo == std::string::npos || ultimo == primo
                         ? 1
                         : InteroOppure(testo.substr(primo + 1, ultimo - primo - 1), 1);
    const int annoData = ultimo == std::string::npos ? anno : InteroOppure(testo.substr(ultimo + 1), anno);
    rtl::TDateTime data = 0;
    if (!rtl::TryEncodeDate(annoData, mese, giorno, data))
        throw rtl::EConvertError("'" + testo + "' non è una data valida");
    return data;
}

bool TArchivioDocumenti::RicostruisciElencoDocumenti(const std::string& codice, int anno)
{
    const std::string archivioPrima = archivioCorrente_;
    SelezionaArchivioDaTipologia(codice);
    rtl::TStringList* files = support::ElencoFiles(CartellaArchivio(codice) + "*" + std::to_string(anno) + ").pnt");
    rtl::TStringList errori;
    memtable::TnuvMemTable temporanea;
    bool risultato = false;
    try {
        memtable::CreateTableAs(temporanea, &dc_.TabellaFatture, {});
        if (!temporanea.Active())
            temporanea.Open();
        for (int i = 0; i < files->Count(); ++i) {
            const std::string nome = rtl::ExtractFileName(files->Strings(i));
            try {
                std::string modificatore;
                const int numero = NumeroDaNomeFile(nome, modificatore);
                if (numero < 0) {
                    errori.Add(InizioErrore + nome + "' (non è stato possibile ricostruire il numero fattura)");
                    continue;
                }
                const std::string resto = support::TestoDopoDi(nome, " - ");
                const std::size_t aperta = resto.rfind('(');
                const std::size_t chiusa = resto.rfind(')');
                if (aperta == std::string::npos || chiusa == std::string::npos || chiusa < aperta || aperta < 1)
                    throw rtl::EConvertError("nome del file non valido");
                const std::string denominazione = resto.substr(0, aperta - 1);
                const rtl::TDateTime data = DataDaNomeFile(resto.substr(aperta + 1, chiusa - aperta - 1), anno);
                // A file that cannot be read is reported by the loading and
                // listed here too, so the rebuild does not claim success.
                if (!CaricaFattura(rtl::ChangeFileExt(nome, ""))) {
                    errori.Add(InizioErrore + nome + "' ( il documento non può essere letto )");
                    continue;
                }
                if (!data::AppendRecordByFieldName(dc_.TabellaClienteInFattura, temporanea)) {
                    temporanea.Cancel();
                    errori.Add(InizioErrore + nome + "' ( i dati del documento non possono essere copiati )");
                    continue;
                }
                temporanea.Edit();
                temporanea.FieldByName("Fattura")->SetAsInteger(numero);
                temporanea.FieldByName("Modificatore")->SetAsString(modificatore);
                temporanea.FieldByName("Data")->SetAsDateTime(data);
                temporanea.FieldByName("Denominazione")->SetAsString(denominazione);
                temporanea.Post();
            } catch (const std::exception& e) {
                if (temporanea.State() != db::dsBrowse)
                    temporanea.Cancel();
                support::GestisciEccezione("", e, "RicostruisciElencoDocumenti", __LINE__, "CaricaFattura", 2);
                errori.Add(InizioErrore + nome + "' ( " + e.what() + " )");
            }
        }
        risultato = ConfermaRicostruzione(errori);
        if (risultato)
            SalvaTabellaElenco(temporanea, anno);
    } catch (...) {
        archivioCorrente_ = archivioPrima;
        delete files;
        throw;
    }
    archivioCorrente_ = archivioPrima;
    delete files;
    return risultato;
}

bool TArchivioDocumenti::ConfermaRicostruzione(const rtl::TStringList& errori)
{
    if (errori.Count() == 0) {
        support::MessaggioInformazioneChiaveTitolo("MsgInfo.DbRebuildOk",
                                                   "La ricostruzione dell'archivio fatture è andata a buon fine.",
                                                   "Ricostruzione completata");
        return true;
    }
    const std::string testo = "Non è stato possibile ricostruire i dati di " + std::to_string(errori.Count()) +
                              " documenti. Si desidera salvare l'elenco degli errori in modo da poterlo "
                              "sottoporre all'assistenza?";
    if (support::MostraMessaggio(testo, "Errore ricostruzione", support::MB_YESNO | support::MB_ICONERROR) ==
        support::IDYES) {
        const std::string file = support::UserDialogs::Current().SaveFileName("", "", "");
        try {
            if (!file.empty())
                errori.SaveToFile(file);
        } catch (const std::exception& e) {
            support::GestisciEccezione("Impossibile salvare l'elenco degli errori.", e, "ConfermaRicostruzione",
                                       __LINE__, "CaricaFattura", 1);
        }
    }
    return support::MessaggioDomandaChiave("MsgQst.IgnoreDocErrors",
                                           "Si desidera confermare comunque l'archivio fatture, non comprendente le "
                                           "fatture che hanno generato errore?") == support::IDYES;
}

} // namespace archive
