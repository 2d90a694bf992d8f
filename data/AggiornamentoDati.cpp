// The data module's stored-data version check at start-up and the upgrade of
// every stored table, yearly index and document file to the program's table
// structures, with the payment-mode copy that follows it. The data version is
// kept with the data ("Versione.ini" in the shared "Data" folder), so every
// program on one data folder judges it alike; data written before that file
// existed, and data whose version file cannot be read (which the user is
// told), are judged by their tables' structure. The upgrade holds the lock of
// every company folder, so no other program saves while documents are rewritten.
#include "data/DataModule.h"

#include "data/AggiornamentoStruttura.h"
#include "data/AvvioProgramma.h"
#include "data/ErroreLetturaTabella.h"
#include "data/RinominaDitta.h"
#include "data/StruttureTabelle.h"
#include "data/SupportDB.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/Versioni.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <optional>

namespace data {
namespace {

const char* const Sezione = "Versioning";
const int Si = 6;

// The numeric parts of a dotted version ("3.4.13" -> 3, 4, 13); empty when
// the text holds no digit, which orders it before every version.
std::vector<long> PartiVersione(const std::string& versione)
{
    std::vector<long> parti;
    bool inParte = false;
    for (char c : versione) {
        if (c >= '0' && c <= '9') {
            if (!inParte)
                parti.push_back(0);
            inParte = true;
            parti.back() = parti.back() * 10 + (c - '0');
            if (parti.back() > 1'000'000)
                return {};
        } else {
            inParte = false;
        }
    }
    return parti;
}

// Part by part as numbers; a missing part counts as 0, so "3.10" is later than
// "3.4.13", which a single padded number would not say.
bool VersionePrecedente(const std::string& versione, const std::string& riferimento)
{
    std::vector<long> a = PartiVersione(versione), b = PartiVersione(riferimento);
    if (a.empty())
        return true;
    a.resize(std::max(a.size(), b.size()), 0);
    b.resize(a.size(), 0);
    return a < b;
}

support::TConfigurazione& Configurazione() { return *support::ConfigurazioneUtente(); }

// The data version kept with the data ("Versione.ini" in the shared "Data"
// folder, section "Versioning"): the stored-data version and whether an
// upgrade is running. Read and written whole, with no lock file beside it, so
// that reading it leaves the data folder as it is.
struct VersioneDati {
    bool presente = false;  // something stands under the file's name
    bool leggibile = false; // a file that holds a data version
    std::string database;
    bool inCorso = false;
};

std::string FileVersioneDati()
{
    return support::SottocartellaCondivisa("Data") + "Versione.ini";
}

VersioneDati LeggiVersioneDati()
{
    VersioneDati v;
    std::error_code ec;
    const auto stato = std::filesystem::status(FileVersioneDati(), ec);
    v.presente = std::filesystem::exists(stato);
    std::ifstream in;
    if (std::filesystem::is_regular_file(stato))
        in.open(FileVersioneDati(), std::ios::binary);
    for (std::string riga; in && std::getline(in, riga);) {
        const std::string testo(rtl::Trim(riga));
        if (testo.rfind("Database=", 0) == 0)
            v.database = testo.substr(9);
        else if (testo.rfind("AggiornamentoInCorso=", 0) == 0)
            v.inCorso = testo.substr(21) == "1";
    }
    v.leggibile = !PartiVersione(v.database).empty();
    return v;
}

void ScriviVersioneDati(const VersioneDati& v)
{
    rtl::AtomicSave(FileVersioneDati(), std::string("[Versioning]\r\nDatabase=") + v.database +
                                            "\r\nAggiornamentoInCorso=" + (v.inCorso ? "1" : "0") + "\r\n");
}

// How long the upgrade waits for another program to finish with a company.
constexpr std::chrono::milliseconds AttesaDitta{5000};

// The folders of the shared "Data" folder: the companies.
std::vector<std::filesystem::path> CartelleDitte()
{
    std::vector<std::filesystem::path> ditte;
    std::error_code ec;
    for (const auto& voce : std::filesystem::directory_iterator(support::SottocartellaCondivisa("Data"), ec))
        if (voce.is_directory(ec) && !voce.is_symlink(ec))
            ditte.push_back(voce.path());
    std::sort(ditte.begin(), ditte.end());
    return ditte;
}

// The locks of the company folders, taken in turn; raises, naming the company,
// when another program holds one past the wait.
class BloccoDitteAggiornate {
public:
    explicit BloccoDitteAggiornate(const std::vector<std::filesystem::path>& cartelle)
    {
        for (const auto& cartella : cartelle)
            if (!blocchi_.emplace_back(cartella.string(), AttesaDitta).Preso())
                throw rtl::Exception("Impossibile aggiornare le tabelle: la ditta \"" + cartella.filename().string() +
                                     "\" è in uso da un altro programma. Chiudere Pennaverde sugli altri computer "
                                     "che usano gli stessi dati e riprovare.");
    }

private:
    std::list<os::BloccoCartella> blocchi_;
};

// True when the file lacks a field of the table or holds it with another type
// or size: it was written by an earlier program. A file that cannot be read is
// left to the load, which reports it; one that declares a field of a name no
// structure of the table has is damaged, not older: the user is told so.
bool StrutturaPrecedente(const std::string& percorso, const memtable::TnuvMemTable& tabella,
                         memtable::TnuvStreamFormatSteps& formato)
{
    memtable::TnuvMemTable file;
    try {
        file.LoadFromFileViaFormat(percorso, &formato);
    } catch (const std::exception&) {
        return false;
    }
    try {
        VerificaCampiNoti(file, tabella, percorso);
    } catch (const std::exception& e) {
        support::GestisciEccezione(e.what(), e, "StrutturaPrecedente", __LINE__, "DataModule", 1);
        return false;
    }
    return StrutturaDiversa(file, tabella);
}

} // namespace

bool TDC::VerificaVersioneDatabase()
{
    const VersioneDati dati = LeggiVersioneDati();
    if (dati.leggibile)
        return dati.inCorso || VersionePrecedente(dati.database, support::VersioneArchivi);
    // Data written before their version was kept with them, or whose version
    // file cannot be read: an upgrade this user started and that was cut off,
    // or tables of an earlier structure.
    return Configurazione().ReadBool(Sezione, "AggiornamentoInCorso", false) || StrutturaDatiPrecedente();
}

bool TDC::StrutturaDatiPrecedente()
{
    std::vector<std::string> cartelle{support::SottocartellaCondivisa("Data")};
    for (const auto& ditta : CartelleDitte())
        cartelle.push_back(ditta.string() + "/");
    for (const auto& [nome, tabella] : TabelleAggiornate())
        for (const std::string& cartella : cartelle) {
            std::unique_ptr<rtl::TStringList> files(support::ElencoFiles(cartella + nome + ".DAT"));
            for (int i = 0; i < files->Count(); ++i)
                if (StrutturaPrecedente(files->Strings(i), *tabella, SaveFormat))
                    return true;
        }
    return false;
}

std::vector<std::pair<const char*, memtable::TnuvMemTable*>> TDC::TabelleAggiornate()
{
    return {{"Ditta", &TabellaDitta},
            {"Appunti", &TabellaAppunti},         {"Clienti", &TabellaClienti},
            {"Articoli", &TabellaArticoli},       {"Contributi", &TabellaContributi},
            {"AliquoteIva", &TabellaAliquoteIva}, {"UnitaMisura", &TabellaUnitaMisura},
            {"AltroFatture", &TabellaAltroFatture}, {"Commenti", &TabellaCommenti},
            {"Diciture", &TabellaDiciture},       {"FiscaleClienti", &TabellaFiscaleClienti},
            {"FT*", &TabellaFatture},             {"DT*", &TabellaFatture},
            {"PV*", &TabellaFatture}};
}

bool TDC::ForzaAggiornamentoDati() const
{
    const std::string prefisso = "FORCE_DATA_UPDATE:";
    for (std::size_t i = 1; i < Argomenti.size(); ++i) {
        const std::string argomento(rtl::Trim(Argomenti[i]));
        if (argomento.rfind(prefisso, 0) == 0)
            return rtl::Trim(std::string_view(argomento).substr(prefisso.size())) == "1";
    }
    return false;
}

bool TDC::ConfermaAggiornamento() const
{
    return support::MessaggioDomandaChiaveTitolo(
               "MsgQst.ConfirmDbUpdate",
               "E' stata installata una versione più aggiornata di Pennaverde. Prima di poter utilizzare "
               "Pennaverde è necessario importare le tabelle. Procedere con l'importazione delle tabelle?",
               "Aggiornamento tabelle") == Si;
}

void TDC::DCCreate()
{
    AggiornamentoRifiutato = false;
    const VersioneDati versione = LeggiVersioneDati();
    if (versione.presente && !versione.leggibile)
        support::MessaggioAvvisoTitolo("Il file della versione dei dati \"" + FileVersioneDati() +
                                           "\" non è leggibile: la versione dei dati sarà ricavata dalla struttura "
                                           "delle tabelle.",
                                       "Versione dei dati");
    const bool forzato = ForzaAggiornamentoDati();
    const bool daAggiornare = forzato || (!NessunDatoMemorizzato() && VerificaVersioneDatabase());
    if (!daAggiornare && !versione.leggibile) {
        // A new installation, data written before their version was kept
        // with them and data whose version file cannot be read start at the
        // program's data version.
        try {
            SalvaVersioneDatabase();
        } catch (const std::exception& e) {
            // A data folder this program cannot write keeps no version.
            support::GestisciEccezione("", e, "DCCreate", __LINE__, "DataModule", 2);
        }
    } else if (!daAggiornare &&
               Configurazione().ReadString(Sezione, "Database", "") != support::VersioneArchivi) {
        // The user's settings follow the data they are used with.
        Configurazione().WriteString(Sezione, "Database", support::VersioneArchivi);
    } else if (daAggiornare) {
        const bool confermato =
            ConfermaAggiornamento() &&
            support::MessaggioDomandaChiave(
                "MsgQst.ContinueDbUpdate",
                "Il processo di aggiornamento potrebbe richiedere diversi minuti. Durante questo periodo è "
                "indispensabile evitare l'interruzione forzata del processo fino all'avvio di Pennaverde. "
                "Continuare con il processo di aggiornamento?") == Si;
        if (!confermato) {
            AggiornamentoRifiutato = true;
            return;
        }
        // Every company is held before anything is written: one in use stops
        // the upgrade with nothing changed, and it is offered again next time.
        std::optional<BloccoDitteAggiornate> blocco;
        try {
            blocco.emplace(CartelleDitte());
        } catch (const std::exception& e) {
            support::GestisciEccezione(e.what(), e, "DCCreate", __LINE__, "DataModule", 1);
            AggiornamentoRifiutato = true;
            return;
        }
        ImpostaAggiornamentoInCorso(true);
        AggiornaTabelle();
        try {
            ConvertiModalitaPagamento();
        } catch (const std::exception& e) {
            support::GestisciEccezione("Si è verificato un errore nella conversione delle modalità di pagamento.",
                                       e, "DCCreate", __LINE__, "DataModule", 1);
        }
        ImpostaAggiornamentoInCorso(false);
    }
    try {
        // A company's rename stopped half way is finished or undone before
        // the companies are read.
        RecuperaRinomineInterrotte(CartellaTabelle(true, "Data"), AttesaTabelle);
    } catch (const std::exception& e) {
        support::GestisciEccezione("Non è stato possibile completare la rinomina interrotta di una ditta.\n\n"
                                   "Eccezione: '" + std::string(e.what()) + "'",
                                   e, "DCCreate", __LINE__, "DataModule", 1);
    }
    try {
        CaricaTabellaDat(true, TabellaDitta, "Data", "Ditta");
    } catch (const std::exception& e) {
        TabellaDitta.EmptyTable();
        support::GestisciEccezione("Non è stato possibile leggere la tabella delle aziende.\n\nEccezione: '" +
                                       std::string(e.what()) + "'",
                                   e, "DCCreate", __LINE__, "DataModule", 1);
    }
}

void TDC::AggiornaTabelle()
{
    // The archive failures of every company, kept for the whole run.
    rtl::TStringList errori;
    bool convertiti = false;
    try {
        AggiornaStrutturaFiles(PercorsoTabella(true, "Ditta"), TabellaDitta, SaveFormat);
        CaricaTabellaDat(true, TabellaDitta, "Data", "Ditta");
        const int aziende = TabellaDitta.RecordCount();
        int passo = 0;
        for (TabellaDitta.First(); !TabellaDitta.Eof(); TabellaDitta.Next()) {
            if (OnAvanzamento)
                OnAvanzamento("Azienda " + TabellaDitta.FieldByName("DenominazioneBreve")->AsString(), passo++,
                              aziende + 1);
            AggiornaTabelleDitta(false);
            convertiti = true;
            ConvertiArchiviDitta(&errori);
            AggiornaCampioneStampaArticoli();
        }
        if (OnAvanzamento)
            OnAvanzamento("Tabelle condivise", aziende, aziende + 1);
        AggiornaTabelleDitta(true);
        SalvaVersioneDatabase();
    } catch (const std::exception& e) {
        support::GestisciEccezione("Si è verificato un errore nell'importazione delle tabelle.\n\nEccezione: '" +
                                       std::string(e.what()) + "'",
                                   e, "AggiornaTabelle", __LINE__, "DataModule", 1);
    }
    if (convertiti) SalvaErroriImportazione(errori);
}

void TDC::AggiornaTabelleDitta(bool condivisa)
{
    // The company table is upgraded on its own, before the companies.
    auto tabelle = TabelleAggiornate();
    tabelle.erase(tabelle.begin());
    for (const auto& [nome, tabella] : tabelle)
        AggiornaStrutturaFiles(PercorsoTabella(condivisa, nome), *tabella, SaveFormat);
}

void TDC::AggiornaCampioneStampaArticoli()
{
    AggiornaStrutturaFiles(support::SottocartellaCondivisa("TableSamples") + "StampaArticoli.dat",
                           TabellaStampaArticoli, SaveFormat);
}

void TDC::SalvaCampioneStampaArticoli()
{
    SalvaTabellaSuFile(true, TabellaStampaArticoli, "TableSamples", "StampaArticoli", 1);
}

void TDC::ConvertiArchiviDitta(rtl::TStringList* errori)
{
    rtl::TStringList proprie;
    rtl::TStringList& elenco = errori ? *errori : proprie;
    const std::string lavoro = support::SottocartellaCondivisa("ImportsTemp");
    const std::vector<VoceArchivio> voci = {{lavoro + "Articoli.aft", &TabellaArticoliInFattura},
                                            {lavoro + "Cliente.cft", &TabellaClienteInFattura}};
    const std::string campioni = support::SottocartellaCondivisa("TableSamples");
    // Another program saving in the company waits until its documents are done.
    const BloccoDitteAggiornate blocco({std::filesystem::path(CartellaTabelle(false, "Data")).parent_path()});
    for (const char* archivio : {"FT", "PV", "DT"})
        ConvertiArchiviZip(CartellaTabelle(false, "Data") + archivio + "/*.pnt", lavoro, voci, SaveFormat,
                           std::string(archivio) == "FT" ? campioni : std::string(), elenco);
    if (!errori) SalvaErroriImportazione(proprie);
}

void TDC::SalvaVersioneDatabase()
{
    Configurazione().WriteString(Sezione, "Database", support::VersioneArchivi);
    VersioneDati dati = LeggiVersioneDati();
    dati.database = support::VersioneArchivi;
    ScriviVersioneDati(dati);
}

void TDC::ImpostaAggiornamentoInCorso(bool inCorso)
{
    Configurazione().WriteBool(Sezione, "AggiornamentoInCorso", inCorso);
    VersioneDati dati = LeggiVersioneDati();
    // A version file that could not be read gets the user's version, so
    // that an upgrade cut off is still found older.
    if (!dati.leggibile) {
        dati.database = Configurazione().ReadString(Sezione, "Database", "");
        if (PartiVersione(dati.database).empty())
            dati.database = "1.0.0";
    }
    dati.inCorso = inCorso;
    try {
        ScriviVersioneDati(dati);
    } catch (const std::exception& e) {
        // The user's settings keep the mark: this user is asked again.
        support::GestisciEccezione("", e, "ImpostaAggiornamentoInCorso", __LINE__, "DataModule", 2);
    }
}

void TDC::ConvertiModalitaPagamento()
{
    ConvertiFileClienti(PercorsoTabella(true, "Clienti"));
    PosizioneSalvata posizione(TabellaDitta);
    for (TabellaDitta.First(); !TabellaDitta.Eof(); TabellaDitta.Next())
        ConvertiFileClienti(PercorsoTabella(false, "Clienti"));
}

void TDC::ConvertiFileClienti(const std::string& percorso)
{
    const std::string file = rtl::ResolvePathCase(percorso);
    if (!rtl::FileExists(file))
        return;
    memtable::TnuvMemTable clienti;
    LeggiFileTabella(clienti, file, SaveFormat);
    if (!EsisteCampo(clienti, "BancaAppoggio") || !EsisteCampo(clienti, "ModalitaPagamento"))
        return;
    // A damaged file is not written back with its damaged field.
    VerificaCampiNoti(clienti, TabellaClienti, file);
    bool cambiata = false;
    for (clienti.First(); !clienti.Eof(); clienti.Next()) {
        db::TField* modalita = clienti.FieldByName("ModalitaPagamento").Get();
        const std::string banca = clienti.FieldByName("BancaAppoggio")->AsString();
        if (!modalita->AsString().empty() || banca.empty())
            continue;
        clienti.Edit();
        modalita->SetAsString(banca);
        clienti.Post();
        cambiata = true;
    }
    if (cambiata)
        rtl::AtomicSave(file, [&](rtl::TStream& s) { clienti.SaveToStreamViaFormat(s, &SaveFormat); });
}

} // namespace data
