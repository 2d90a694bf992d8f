// The data module's stored-data version check at start-up and the upgrade of
// every stored table, yearly index and document file to the program's table
// structures, with the payment-mode copy that follows it.
#include "data/DataModule.h"

#include "data/AggiornamentoStruttura.h"
#include "data/AvvioProgramma.h"
#include "data/StruttureTabelle.h"
#include "data/SupportDB.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/Versioni.h"
#include "platform/db/Field.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

#include <filesystem>
#include <memory>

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

} // namespace

bool TDC::VerificaVersioneDatabase() const
{
    const support::TConfigurazione& c = Configurazione();
    return c.ReadBool(Sezione, "AggiornamentoInCorso", false) ||
           VersionePrecedente(c.ReadString(Sezione, "Database", "1.0.0"), support::VersioneArchivi);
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
    const bool forzato = ForzaAggiornamentoDati();
    if (!forzato && !Configurazione().ReadBool(Sezione, "AggiornamentoInCorso", false) && NessunDatoMemorizzato()) {
        // A new installation starts at the program's data version.
        SalvaVersioneDatabase();
    } else if (VerificaVersioneDatabase() || forzato) {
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
        Configurazione().WriteBool(Sezione, "AggiornamentoInCorso", true);
        AggiornaTabelle();
        try {
            ConvertiModalitaPagamento();
        } catch (const std::exception& e) {
            support::GestisciEccezione("Si è verificato un errore nella conversione delle modalità di pagamento.",
                                       e, "DCCreate", __LINE__, "DataModule", 1);
        }
        Configurazione().WriteBool(Sezione, "AggiornamentoInCorso", false);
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
    const std::pair<const char*, memtable::TnuvMemTable*> tabelle[] = {
        {"Appunti", &TabellaAppunti},         {"Clienti", &TabellaClienti},
        {"Articoli", &TabellaArticoli},       {"Contributi", &TabellaContributi},
        {"AliquoteIva", &TabellaAliquoteIva}, {"UnitaMisura", &TabellaUnitaMisura},
        {"AltroFatture", &TabellaAltroFatture}, {"Commenti", &TabellaCommenti},
        {"Diciture", &TabellaDiciture},       {"FiscaleClienti", &TabellaFiscaleClienti},
        {"FT*", &TabellaFatture},             {"DT*", &TabellaFatture},
        {"PV*", &TabellaFatture}};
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
    for (const char* archivio : {"FT", "PV", "DT"})
        ConvertiArchiviZip(CartellaTabelle(false, "Data") + archivio + "/*.pnt", lavoro, voci, SaveFormat,
                           std::string(archivio) == "FT" ? campioni : std::string(), elenco);
    if (!errori) SalvaErroriImportazione(proprie);
}

void TDC::SalvaVersioneDatabase()
{
    Configurazione().WriteString(Sezione, "Database", support::VersioneArchivi);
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
    clienti.LoadFromFileViaFormat(file, &SaveFormat);
    if (!clienti.Active())
        clienti.Open();
    if (!EsisteCampo(clienti, "BancaAppoggio") || !EsisteCampo(clienti, "ModalitaPagamento"))
        return;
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
