// Notes and reminders over TabellaAppunti: checking and storing a note,
// deleting, sorting, refilling the list and arming today's reminder alarms.
#include "documents/Appunti.h"

#include "Support/FunzioniData.h"
#include "Support/MessaggiChiave.h"
#include "data/SupportDB.h"
#include "memtable/TnuvMemTable.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"

#include <cmath>

namespace documents {

namespace {

const int Si = 6;
const char* const TitoloErrore = "Errore formato";
const char* const TitoloConferma = "Conferma eliminazione";

const rtl::FormatSettings& Formato()
{
    return rtl::FormatSettings::Italian();
}

// A time of day in whole seconds, so that equal times compare equal.
long long Secondi(rtl::TDateTime valore)
{
    return std::llround((valore - std::floor(valore)) * 86400.0) % 86400;
}

} // namespace

void LeggiPreavviso(const std::string& testo, int& ore, int& minuti)
{
    const std::string_view t = rtl::Trim(testo);
    ore = minuti = 0;
    if (t.empty())
        return;
    const std::size_t punto = t.find_first_of(".:");
    ore = rtl::StrToIntDef(rtl::Trim(t.substr(0, punto)), 0);
    if (punto != std::string_view::npos)
        minuti = rtl::StrToIntDef(rtl::Trim(t.substr(punto + 1)), 0);
}

TAppunti::TAppunti(memtable::TnuvMemTable& tabella, std::function<void()> salva, Orologio orologio)
    : tabella_(tabella), salva_(std::move(salva)), orologio_(std::move(orologio))
{
}

TAppunti::~TAppunti() = default;

bool TAppunti::ControllaCampiAppunto(DatiAppunto& dati) const
{
    if (!dati.Allarme) {
        const rtl::TDateTime adesso = orologio_();
        dati.Data = rtl::DateToStr(adesso, Formato());
        dati.Ora = rtl::TimeToStr(adesso, Formato());
        dati.Preavviso = std::string("00") + Formato().TimeSeparator + "00";
    }
    if (!support::DataValida(dati.Data, Formato())) {
        support::MessaggioErroreChiaveTitolo("MsgErr.InvalidDate", "La data indicata non è in un formato valido",
                                             TitoloErrore);
        return false;
    }
    if (!support::OraValida(dati.Ora, Formato())) {
        support::MessaggioErroreChiaveTitolo("MsgErr.InvalidTime", "L'ora indicata non è in un formato valido",
                                             TitoloErrore);
        return false;
    }
    if (!support::OraValida(dati.Preavviso, Formato())) {
        support::MessaggioErroreChiaveTitolo("MsgErr.InvalidPrealarm",
                                             "Il preavviso indicato non è in un formato valido", TitoloErrore);
        return false;
    }
    return true;
}

bool TAppunti::SalvaAppunto(ModoAppunto modo, DatiAppunto& dati)
{
    if (!ControllaCampiAppunto(dati))
        return false;
    int ore = 0, minuti = 0;
    LeggiPreavviso(dati.Preavviso, ore, minuti);
    if (modo == ModoAppunto::Aggiungi)
        tabella_.Append();
    else
        tabella_.Edit();
    try {
        tabella_.FieldByName("Appunto")->SetAsString(dati.Titolo);
        tabella_.FieldByName("MemoAppunto")->SetAsString(dati.Testo);
        tabella_.FieldByName("Priorita")->SetAsInteger(dati.Priorita);
        tabella_.FieldByName("DataScadenza")->SetAsString(dati.Data, Formato());
        tabella_.FieldByName("OraScadenza")->SetAsString(dati.Ora, Formato());
        tabella_.FieldByName("OrePreavviso")->SetAsInteger(ore);
        tabella_.FieldByName("MinutiPreavviso")->SetAsInteger(minuti);
        tabella_.FieldByName("Allarme")->SetAsBoolean(dati.Allarme);
        tabella_.Post();
    } catch (...) {
        tabella_.Cancel();
        throw;
    }
    salva_();
    return true;
}

void TAppunti::EliminaAppunto()
{
    tabella_.Delete();
    salva_();
}

bool TAppunti::EliminaTutti()
{
    if (support::MessaggioDomandaChiaveTitolo("MsgQst.ClearNotes", "Sicuri di voler eliminare tutti gli appunti?",
                                              TitoloConferma, support::MB_DEFBUTTON2) != Si)
        return false;
    tabella_.EmptyTable();
    salva_();
    return true;
}

bool TAppunti::EliminaVecchi(rtl::TDateTime data)
{
    const std::string domanda =
        "Sicuri di voler eliminare tutti gli appunti precedenti il " + rtl::DateToStr(data, Formato()) + "?";
    if (support::MessaggioDomandaChiaveTitolo("MsgQst.ClearOldNotes", domanda, TitoloConferma, support::MB_DEFBUTTON2) !=
        Si)
        return false;
    const rtl::TDateTime giorno = std::floor(data);
    tabella_.First();
    while (!tabella_.Eof()) {
        // Deleting moves onto the next row, which is looked at next.
        if (tabella_.FieldByName("DataScadenza")->AsDateTime() < giorno)
            tabella_.Delete();
        else
            tabella_.Next();
    }
    salva_();
    return true;
}

void TAppunti::Ordina(const std::string& campi)
{
    tabella_.SortOn(campi, tabella_.SortOptions());
}

std::vector<RigaAppunto> TAppunti::AggiornaElenco()
{
    std::vector<RigaAppunto> righe;
    tabella_.First();
    while (!tabella_.Eof()) {
        righe.push_back({tabella_.FieldByName("Appunto")->AsString(), tabella_.FieldByName("Priorita")->AsInteger()});
        if (tabella_.FieldByName("Allarme")->AsBoolean())
            ImpostaAllarmiAppunto();
        tabella_.Next();
    }
    return righe;
}

std::optional<DatiAppunto> TAppunti::MostraAppunto(const std::string& titolo)
{
    if (!data::LocalizzaRecord(tabella_, "Appunto", titolo))
        return std::nullopt;
    DatiAppunto dati;
    dati.Titolo = tabella_.FieldByName("Appunto")->AsString();
    dati.Testo = tabella_.FieldByName("MemoAppunto")->AsString();
    dati.Priorita = tabella_.FieldByName("Priorita")->AsInteger();
    dati.Allarme = tabella_.FieldByName("Allarme")->AsBoolean();
    dati.Data = rtl::DateToStr(tabella_.FieldByName("DataScadenza")->AsDateTime(), Formato());
    dati.Ora = rtl::FormatDateTime(Formato().ShortTimeFormat, tabella_.FieldByName("OraScadenza")->AsDateTime(), Formato());
    return dati;
}

void TAppunti::ImpostaAllarmiAppunto()
{
    CreaAllarme(0, 0);
    CreaAllarme(tabella_.FieldByName("OrePreavviso")->AsInteger(),
                tabella_.FieldByName("MinutiPreavviso")->AsInteger());
}

void TAppunti::CreaAllarme(int ore, int minuti)
{
    const rtl::TDateTime adesso = orologio_();
    const rtl::TDateTime oggi = std::floor(adesso);
    const rtl::TDateTime scadenza = tabella_.FieldByName("DataScadenza")->AsDateTime();
    const long long oraScadenza = Secondi(tabella_.FieldByName("OraScadenza")->AsDateTime());
    if (std::floor(scadenza) != oggi || oraScadenza < Secondi(adesso))
        return;
    // A warning reaching back before midnight fires at once.
    const long long secondi = std::max(0LL, oraScadenza - (ore * 3600LL + minuti * 60LL));
    const rtl::TDateTime momento = oggi + secondi / 86400.0;
    auto allarme = std::make_unique<TAllarme>();
    allarme->Scadenza = oggi + oraScadenza / 86400.0;
    allarme->Momento = momento;
    allarme->Priorita = tabella_.FieldByName("Priorita")->AsInteger();
    allarme->Titolo = tabella_.FieldByName("Appunto")->AsString();
    allarme->Testo = tabella_.FieldByName("MemoAppunto")->AsString();
    // Each refill walks the notes again: a reminder already armed, or already
    // shown, is not armed a second time.
    for (const auto& a : allarmi_)
        if (a->Momento == allarme->Momento && a->Scadenza == allarme->Scadenza && a->Titolo == allarme->Titolo &&
            a->Testo == allarme->Testo && a->Priorita == allarme->Priorita)
            return;
    allarme->Allarme = std::make_unique<support::TRealAlarm>(nullptr, orologio_);
    allarme->Allarme->Tag = static_cast<int>(allarmi_.size());
    allarme->Allarme->OnAlarm = [this](support::TRealAlarm& componente) {
        if (componente.Tag >= 0 && componente.Tag < static_cast<int>(allarmi_.size()) && OnAllarme)
            OnAllarme(*allarmi_[componente.Tag]);
    };
    allarme->Allarme->SetAlarmTime(rtl::TimeToStr(momento, Formato()));
    allarme->Allarme->SetActive(true);
    allarmi_.push_back(std::move(allarme));
}

} // namespace documents
