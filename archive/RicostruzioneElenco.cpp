// Rebuilding a yearly index from the document files of its archive: the key
// comes from each file's name, the rest from the header stored inside it, and
// each row is filled as a save fills it. The files are read once each, in one
// pass with progress; files that share a number are listed and left out, never
// indexed twice. Nothing is written unless the user confirms and every file
// read is still as it was read, and a stopped rebuild writes nothing: the old
// index then stays.
#include "archive/RicostruzioneElenco.h"

#include "archive/ArchivioDocumenti.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/RapportoErrore.h"
#include "Support/Supportstring.h"
#include "Support/UserDialogs.h"
#include "data/DataModule.h"
#include "documents/DocumentoFile.h"
#include "documents/RigaElenco.h"
#include "memtable/TnuvCopy.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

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

namespace {

// A listed document file with the key and date its name gives.
struct FileElencato {
    std::string nome;  // without folder, with extension
    int numero = -1;
    std::string modificatore, denominazione;
    rtl::TDateTime data = 0;
    std::string errore;  // why the name cannot be read; empty when it can
};

FileElencato LeggiNome(const std::string& nome, int anno)
{
    FileElencato f;
    f.nome = nome;
    try {
        f.numero = NumeroDaNomeFile(nome, f.modificatore);
        if (f.numero < 0) {
            f.errore = "(non è stato possibile ricostruire il numero fattura)";
            return f;
        }
        const std::string resto = support::TestoDopoDi(nome, " - ");
        const std::size_t aperta = resto.rfind('(');
        const std::size_t chiusa = resto.rfind(')');
        if (aperta == std::string::npos || chiusa == std::string::npos || chiusa < aperta || aperta < 1)
            throw rtl::EConvertError("nome del file non valido");
        f.denominazione = resto.substr(0, aperta - 1);
        f.data = DataDaNomeFile(resto.substr(aperta + 1, chiusa - aperta - 1), anno);
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "RicostruisciElencoDocumenti", __LINE__, "CaricaFattura", 2);
        f.numero = -1;
        f.errore = std::string("( ") + e.what() + " )";
    }
    return f;
}

// The files that share their number and suffix with another file: a killed
// save or a copied file leaves two documents under one number, and the index
// must not give that number twice. Marks them with their error and gives their
// names in list order.
std::vector<std::string> SegnaNumeriRipetuti(std::vector<FileElencato>& files)
{
    std::map<std::pair<int, std::string>, std::vector<FileElencato*>> perChiave;
    for (FileElencato& f : files)
        if (f.errore.empty())
            perChiave[{f.numero, f.modificatore}].push_back(&f);
    for (auto& [chiave, stessi] : perChiave)
        if (stessi.size() > 1)
            for (FileElencato* f : stessi)
                f->errore = "( il numero " + std::to_string(chiave.first) + chiave.second +
                            " è dato anche ad altri documenti )";
    std::vector<std::string> ripetuti;
    for (const FileElencato& f : files)
        if (f.numero >= 0 && !f.errore.empty())
            ripetuti.push_back(f.nome);
    return ripetuti;
}

// Lists the files that share a number and asks whether to go on without them.
bool ProcediSenzaRipetuti(const std::vector<std::string>& ripetuti)
{
    constexpr std::size_t Mostrati = 20;
    std::string elenco;
    for (std::size_t i = 0; i < ripetuti.size() && i < Mostrati; ++i)
        elenco += ripetuti[i] + "\n";
    if (ripetuti.size() > Mostrati)
        elenco += "... e altri " + std::to_string(ripetuti.size() - Mostrati) + " documenti\n";
    return support::MostraMessaggio("Più documenti hanno lo stesso numero:\n\n" + elenco +
                                        "\nNessuno di questi documenti verrà inserito nell'elenco: eliminare o "
                                        "rinominare i file sbagliati e ripetere poi la ricostruzione. Si desidera "
                                        "continuare la ricostruzione senza di essi?",
                                    "Numeri ripetuti",
                                    support::MB_YESNO | support::MB_ICONWARNING | support::MB_DEFBUTTON2) ==
           support::IDYES;
}

// The names of the year's document files in the folder, in order.
std::vector<std::string> ElencaDocumenti(const std::string& cartella, int anno)
{
    const std::unique_ptr<rtl::TStringList> elenco(
        support::ElencoFilesFiltrato(cartella + "*" + std::to_string(anno) + ").pnt", false, false));
    std::vector<std::string> nomi;
    nomi.reserve(static_cast<std::size_t>(elenco->Count()));
    for (int i = 0; i < elenco->Count(); ++i)
        nomi.push_back(elenco->Strings(i));
    return nomi;
}

// The year's document files of the folder by name, each with its stamp: the
// folder as the rebuild read it, found again before its index is written.
using FotoDocumenti = std::vector<std::pair<std::string, rtl::FileStamp>>;

FotoDocumenti FotografaDocumenti(const std::string& cartella, int anno)
{
    FotoDocumenti foto;
    for (std::string& nome : ElencaDocumenti(cartella, anno)) {
        rtl::FileStamp stato = rtl::StampOf(cartella + nome);
        foto.emplace_back(std::move(nome), stato);
    }
    return foto;
}

} // namespace

bool TArchivioDocumenti::RicostruisciElencoDocumenti(const std::string& codice, int anno)
{
    const std::string archivioPrima = contesto_.archivio;
    SelezionaArchivioDaTipologia(codice);
    const std::string titolo = "Ricostruzione archivio";
    const auto chiudiProgresso = [&] {
        if (Progresso)
            Progresso(titolo, "", -1, 0);
    };
    bool risultato = false;
    try {
        // A save stopped half way is finished or undone first, so the folder
        // listed below holds the documents the index will name. The company
        // is released while the user answers, and its folder found again as
        // it was read before the index is written.
        std::optional<BloccoDitta> blocco;
        blocco.emplace(CartellaDitta(), DittaCorrente(), AttesaDitta);
        RecuperaSalvataggioInterrotto();
        // Anything at the index's name but a regular file (a FIFO, a device,
        // a link) is refused before any document is read, naming it: it is
        // no index to replace.
        rtl::RegularFileExists(PercorsoElencoArchivio(anno));
        const std::string cartella = CartellaArchivio(codice);
        const std::vector<std::string> nomi = ElencaDocumenti(cartella, anno);
        std::vector<FileElencato> files;
        files.reserve(nomi.size());
        for (const std::string& nome : nomi)
            files.push_back(LeggiNome(nome, anno));
        const std::vector<std::string> ripetuti = SegnaNumeriRipetuti(files);
        // Each file's stamp as it was read, from the file opened for reading
        // where it could be.
        FotoDocumenti foto;
        foto.reserve(files.size());

        memtable::TnuvMemTable temporanea;
        memtable::CreateTableAs(temporanea, &dc_.TabellaFatture, {});
        // The index definitions too: the file begins as the save writes it.
        temporanea.IndexDefs().Assign(dc_.TabellaFatture.IndexDefs());
        if (!temporanea.Active())
            temporanea.Open();
        // Each document is read into these two, once; the in-document tables
        // are left alone. The index takes the header alone, but a document
        // whose lines do not load is listed as unreadable: it would not open.
        documents::ScorsaDocumenti scorsa(dc_.SaveFormat);
        std::vector<std::string> daLeggere;
        for (const FileElencato& f : files)
            if (f.errore.empty())
                daLeggere.push_back(cartella + f.nome);
        scorsa.LeggiInAnticipo(std::move(daLeggere));
        memtable::TnuvMemTable& testata = scorsa.Testata();
        db::TField& fattura = *temporanea.FieldByName("Fattura");
        db::TField& modificatore = *temporanea.FieldByName("Modificatore");
        db::TField& dataDocumento = *temporanea.FieldByName("Data");
        db::TField& denominazione = *temporanea.FieldByName("Denominazione");
        // The header's fields stay from one document to the next while their
        // definitions are the same.
        std::optional<documents::RigaElenco> riga;
        rtl::TStringList errori;
        const int totale = static_cast<int>(files.size());
        const int passoProgresso = std::max(1, totale / 100);
        for (int i = 0; i < totale; ++i) {
            if (i % passoProgresso == 0) {
                if (Interrotto && Interrotto()) {
                    chiudiProgresso();
                    contesto_.archivio = archivioPrima;
                    return false;
                }
                if (Progresso)
                    Progresso(titolo, "Documento " + std::to_string(i + 1) + " di " + std::to_string(totale), i,
                              totale);
            }
            const FileElencato& f = files[static_cast<std::size_t>(i)];
            const std::string file = cartella + f.nome;
            if (!f.errore.empty()) {
                foto.emplace_back(f.nome, rtl::StampOf(file));
                errori.Add(InizioErrore + f.nome + "' " + f.errore);
                continue;
            }
            // A file that cannot be read is reported by the loading and
            // listed here too, so the rebuild does not claim success.
            bool letto = true;
            try {
                scorsa.Leggi(file);
            } catch (const std::exception& e) {
                support::GestisciEccezione("", e, "RicostruisciElencoDocumenti", __LINE__, "CaricaFattura", 2);
                letto = false;
            }
            foto.emplace_back(f.nome, scorsa.StatoLetto().exists ? scorsa.StatoLetto() : rtl::StampOf(file));
            if (!letto) {
                errori.Add(InizioErrore + f.nome + "' ( il documento non può essere letto )");
                continue;
            }
            try {
                // The row as the save writes it, with the key, the date and
                // the recipient that the file's name gives.
                testata.First();
                temporanea.Append();
                if (!riga || !riga->Valida())
                    riga.emplace(testata, temporanea);
                riga->ScriviDati(riga->TotaliTestata(), false);
                fattura.SetAsInteger(f.numero);
                modificatore.SetAsString(f.modificatore);
                dataDocumento.SetAsDateTime(f.data);
                denominazione.SetAsString(f.denominazione);
                temporanea.Post();
            } catch (const std::exception& e) {
                if (temporanea.State() != db::dsBrowse)
                    temporanea.Cancel();
                support::GestisciEccezione("", e, "RicostruisciElencoDocumenti", __LINE__, "CaricaFattura", 2);
                errori.Add(InizioErrore + f.nome + "' ( " + e.what() + " )");
            }
        }
        chiudiProgresso();
        // The company is released only while the user has something to answer.
        const bool domande = !ripetuti.empty() || errori.Count() != 0;
        if (domande)
            blocco.reset();
        if (!ripetuti.empty() && !ProcediSenzaRipetuti(ripetuti)) {
            contesto_.archivio = archivioPrima;
            return false;
        }
        risultato = ConfermaRicostruzione(errori);
        if (risultato && domande) {
            blocco.emplace(CartellaDitta(), DittaCorrente(), AttesaDitta);
            RecuperaSalvataggioInterrotto();
        }
        // Each file read, read ahead ones included, must still be as it was
        // read: a program that ignores the lock may have deleted, emptied or
        // replaced one meanwhile, and the index would name what is not there.
        if (risultato) {
            if (FotografaDocumenti(cartella, anno) != foto) {
                blocco.reset();
                contesto_.archivio = archivioPrima;
                support::MessaggioAvviso(std::string(domande ? "Mentre si rispondeva" : "Durante la ricostruzione") +
                                         ", un altro programma ha cambiato i documenti dell'archivio: l'elenco "
                                         "non è stato scritto. Ripetere la ricostruzione.");
                return false;
            }
        }
        if (risultato) {
            SalvaTabellaElenco(temporanea, anno);
            // The loaded index of this year is read again, so the next save
            // finds it in step with its file; should that fail, the save
            // reads it and reports why. One the rebuild left in step (the
            // file kept the bytes it was loaded from) stays as it is.
            if (elenco_.Stato().codice == CodiceArchivioCorrente() && elenco_.Stato().anno == anno &&
                elenco_.Stato().ditta == DittaCorrente() && !elenco_.Allineato(anno)) {
                try {
                    CaricaElencoDocumenti(anno);
                } catch (const std::exception&) {
                }
            }
            blocco.reset();
            if (errori.Count() == 0)
                support::MessaggioInformazioneChiaveTitolo(
                    "MsgInfo.DbRebuildOk", "La ricostruzione dell'archivio fatture è andata a buon fine.",
                    "Ricostruzione completata");
        }
    } catch (...) {
        chiudiProgresso();
        contesto_.archivio = archivioPrima;
        throw;
    }
    contesto_.archivio = archivioPrima;
    return risultato;
}

bool TArchivioDocumenti::ConfermaRicostruzione(const rtl::TStringList& errori)
{
    if (errori.Count() == 0)
        return true;
    const std::string testo = "Non è stato possibile ricostruire i dati di " + std::to_string(errori.Count()) +
                              " documenti. Si desidera salvare l'elenco degli errori in modo da poterlo "
                              "sottoporre all'assistenza?";
    if (support::MostraMessaggio(testo, "Errore ricostruzione", support::MB_YESNO | support::MB_ICONERROR) ==
        support::IDYES) {
        // The list goes beside the program's logs, where the error reports are.
        try {
            const std::string file = support::CartellaRapportoErrore() + FileErroriRicostruzione;
            errori.SaveToFile(file);
            support::MessaggioInformazioneTitolo("L'elenco degli errori è stato salvato nel file \"" + file + "\".",
                                                 "Errore ricostruzione");
        } catch (const std::exception& e) {
            support::GestisciEccezione("Impossibile salvare l'elenco degli errori.", e, "ConfermaRicostruzione",
                                       __LINE__, "CaricaFattura", 1);
        }
    }
    return support::MessaggioDomandaChiave("MsgQst.IgnoreDocErrors",
                                           "Si desidera confermare comunque l'archivio fatture, non comprendente le "
                                           "fatture che hanno generato errore?",
                                           support::MB_DEFBUTTON2) == support::IDYES;
}

} // namespace archive
