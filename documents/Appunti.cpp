// Notes and reminders over TabellaAppunti: checking and storing a note,
// deleting, sorting, refilling the list and arming today's reminder alarms.
#include "documents/Appunti.h"

#include "Support/FunzioniData.h"
#include "Support/MessaggiChiave.h"
#include "data/FusioneTabella.h"
#include "data/SupportDB.h"
#include "memtable/TnuvMemTable.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"

#include <cmath>

namespace documents {

namespace {

// MessaggioDomandaChiaveTitolo must return this answer for EliminaTutti and EliminaVecchi to go
// ahead; any other answer stops them.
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
    // The fraction of the day is multiplied by 86400 and rounded: noon (x.5) gives 43200. The
    // modulo turns a time that rounds up to 86400, such as 23:59:59.6, into 0.
    return std::llround((valore - std::floor(valore)) * 86400.0) % 86400;
}

// Runs f on each of a note's values, by its member.
template <class F>
void PerValore(F f)
{
    f(&DatiAppunto::Titolo);
    f(&DatiAppunto::Testo);
    f(&DatiAppunto::Priorita);
    f(&DatiAppunto::Allarme);
    f(&DatiAppunto::Data);
    f(&DatiAppunto::Ora);
    f(&DatiAppunto::Preavviso);
}

// A note's values in one form each ("9.05" and "09:05" are one time), so
// that a value is changed only when it holds another value.
DatiAppunto Normale(DatiAppunto d)
{
    // A date or time that does not convert stays as typed and is compared as text.
    rtl::TDateTime valore = 0;
    if (rtl::TryStrToDate(d.Data, valore, Formato()))
        d.Data = rtl::DateToStr(valore, Formato());
    if (rtl::TryStrToTime(d.Ora, valore, Formato()))
        d.Ora = rtl::TimeToStr(valore, Formato());
    int ore = 0, minuti = 0;
    LeggiPreavviso(d.Preavviso, ore, minuti);
    // The warning is always rewritten unpadded, so "01:05", "1.5" and "1:05" all become "1:5". A
    // text that does not convert becomes "0:0", as an empty one does.
    d.Preavviso = std::to_string(ore) + ":" + std::to_string(minuti);
    return d;
}

// Writes the note's values into the row being edited: with letto (the note
// as it was shown), only those the user changed since.
void ScriviAppunto(db::TDataSet& t, const DatiAppunto& d, const DatiAppunto* letto)
{
    const DatiAppunto nuovo = Normale(d), prima = letto ? Normale(*letto) : DatiAppunto{};
    // Without letto every value counts as changed, so an appended row gets every field; prima is
    // then an empty note that is never looked at.
    const auto cambiato = [&](auto valore) { return !letto || nuovo.*valore != prima.*valore; };
    if (cambiato(&DatiAppunto::Titolo)) t.FieldByName("Appunto")->SetAsString(d.Titolo);
    if (cambiato(&DatiAppunto::Testo)) t.FieldByName("MemoAppunto")->SetAsString(d.Testo);
    if (cambiato(&DatiAppunto::Priorita)) t.FieldByName("Priorita")->SetAsInteger(d.Priorita);
    if (cambiato(&DatiAppunto::Data)) t.FieldByName("DataScadenza")->SetAsString(d.Data, Formato());
    if (cambiato(&DatiAppunto::Ora)) t.FieldByName("OraScadenza")->SetAsString(d.Ora, Formato());
    if (cambiato(&DatiAppunto::Preavviso)) {
        int ore = 0, minuti = 0;
        LeggiPreavviso(d.Preavviso, ore, minuti);
        t.FieldByName("OrePreavviso")->SetAsInteger(ore);
        t.FieldByName("MinutiPreavviso")->SetAsInteger(minuti);
    }
    if (cambiato(&DatiAppunto::Allarme)) t.FieldByName("Allarme")->SetAsBoolean(d.Allarme);
}

std::string NonPiuTraGliAppunti(const std::string& titolo)
{
    return "L'appunto \"" + titolo + "\" non è più tra gli appunti. Quanto scritto è ancora nei campi: \"Aggiungi\" "
           "lo salva come nuovo appunto; per modificare o eliminare un altro appunto, sceglierlo nell'elenco.";
}

} // namespace

void LeggiPreavviso(const std::string& testo, int& ore, int& minuti)
{
    // Only the first separator splits: "2:15" gives 2 and 15, and "3" gives 3 and 0. A part that
    // is not a number gives 0 through StrToIntDef's default.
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
    // Without an alarm the boxes' texts are replaced by the clock's now, so the row is stored due
    // at the moment of saving, whatever the boxes held.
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
    std::optional<DatiAppunto> letto;
    if (modo == ModoAppunto::Aggiungi) {
        tabella_.Append();
    } else {
        // The cursor is put on the note shown before Edit. When there is none, EAppuntoNonScelto
        // is raised before the table is touched.
        VaiAllAppuntoMostrato();
        letto = mostrato_->letto;
        tabella_.Edit();
    }
    try {
        ScriviAppunto(tabella_, dati, letto ? &*letto : nullptr);
        tabella_.Post();
    } catch (...) {
        tabella_.Cancel();
        throw;
    }
    // Salva runs only after a successful post. letto goes along so that a refusal can count the
    // user's changes from what was read.
    Salva(dati, letto);
    return true;
}

void TAppunti::EliminaAppunto()
{
    VaiAllAppuntoMostrato();
    const std::string titolo = mostrato_->letto.Titolo;
    tabella_.Delete();
    mostrato_.reset();
    nonScelto_ = NonPiuTraGliAppunti(titolo);
    Salva(std::nullopt, std::nullopt);
}

DatiAppunto TAppunti::RiportaModifiche(const DatiAppunto& digitati)
{
    // With no note shown there is nothing to merge with: the typed values are returned as they
    // are.
    if (!mostrato_) return digitati;
    VaiAllAppuntoMostrato();
    // altrui is the row as the other program left it. The typed and shown values are normalized,
    // so "9.05" against "09:05" is not counted as a change.
    const DatiAppunto altrui = DatiRiga(), qui = Normale(digitati), prima = Normale(mostrato_->letto);
    DatiAppunto campi = altrui;
    PerValore([&](auto valore) {
        // Only differing members take the typed, unnormalized text: if only Testo was changed, the
        // result is the other's note with the user's Testo.
        if (qui.*valore != prima.*valore) campi.*valore = digitati.*valore;
    });
    // From now on the user's changes are counted against the other program's version, so the next
    // edit writes only those.
    mostrato_->letto = altrui;
    return campi;
}

void TAppunti::Mostrato(const DatiAppunto& letto)
{
    // Both the bookmark and the stored content are kept. After the table is read again the
    // bookmark may be invalid or point at another row, and the content lets VaiAllAppuntoMostrato
    // find the note again.
    mostrato_ = AppuntoMostrato{tabella_.GetBookmark(), data::ContenutoRiga(tabella_), letto};
    nonScelto_.clear();
}

void TAppunti::VaiAllAppuntoMostrato()
{
    if (!mostrato_)
        throw EAppuntoNonScelto(!nonScelto_.empty() ? nonScelto_
                                                    : "Nessun appunto è stato scelto: per modificare o eliminare un "
                                                      "appunto, sceglierlo nell'elenco.");
    // A valid bookmark is trusted only while its row still holds the content recorded; otherwise
    // the search below runs.
    if (tabella_.BookmarkValid(mostrato_->segno)) {
        tabella_.GotoBookmark(mostrato_->segno);
        if (data::ContenutoRiga(tabella_) == mostrato_->contenuto)
            return;
    }
    // The table was read again since (a save met a colleague's changes): the
    // note is the row that holds what it held.
    for (tabella_.First(); !tabella_.Eof(); tabella_.Next())
        if (data::ContenutoRiga(tabella_) == mostrato_->contenuto) {
            // The first row with the same stored values is taken. Its bookmark is renewed so the
            // next call finds it directly.
            mostrato_->segno = tabella_.GetBookmark();
            return;
        }
    // The note is forgotten and the reason kept, so later calls raise the same message until
    // another note is shown.
    nonScelto_ = NonPiuTraGliAppunti(mostrato_->letto.Titolo);
    mostrato_.reset();
    throw EAppuntoNonScelto(nonScelto_);
}

void TAppunti::Salva(const std::optional<DatiAppunto>& scritto, const std::optional<DatiAppunto>& letto)
{
    try {
        salva_();
    } catch (const data::ETabellaCambiata& rifiuto) {
        DopoRifiuto(rifiuto, letto);
        throw;
    } catch (...) {
        // Not written: the table keeps the change, on the row the boxes show.
        if (scritto)
            Mostrato(*scritto);
        throw;
    }
    if (scritto)
        Mostrato(*scritto);
}

void TAppunti::DopoRifiuto(const data::ETabellaCambiata& rifiuto, const std::optional<DatiAppunto>& letto)
{
    // The table holds the file as the other program left it, on its version
    // of the note; without one, on no note to act on.
    if (rifiuto.SullaRigaAltrui()) {
        // The cursor stands on the other's version. With letto, the user's changes keep counting
        // from what the boxes showed, for RiportaModifiche; without it, they count from that
        // version.
        Mostrato(letto ? *letto : DatiRiga());
        return;
    }
    mostrato_.reset();
    // Otherwise the note is gone. The reason given later is the text of ERigaNonScelta for the
    // first contested row, with its fate only when the row vanished.
    const data::RigaContesa& riga = rifiuto.Righe().front();
    nonScelto_ = data::ERigaNonScelta(riga.riga, rifiuto.RigaScomparsa(),
                                      rifiuto.RigaScomparsa() ? data::SorteRiga(riga) : std::string())
                     .what();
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
    // Notes are compared with the start of the given day, so those due on that day itself stay.
    // Given the 15th at 14:00, a note due on the 14th goes and one due on the 15th stays.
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
        // The alarms are armed from the current row, so this must come before Next.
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
    const DatiAppunto dati = DatiRiga();
    Mostrato(dati);
    return dati;
}

DatiAppunto TAppunti::DatiRiga() const
{
    DatiAppunto dati;
    dati.Titolo = tabella_.FieldByName("Appunto")->AsString();
    dati.Testo = tabella_.FieldByName("MemoAppunto")->AsString();
    dati.Priorita = tabella_.FieldByName("Priorita")->AsInteger();
    dati.Allarme = tabella_.FieldByName("Allarme")->AsBoolean();
    dati.Data = rtl::DateToStr(tabella_.FieldByName("DataScadenza")->AsDateTime(), Formato());
    dati.Ora = rtl::FormatDateTime(Formato().ShortTimeFormat, tabella_.FieldByName("OraScadenza")->AsDateTime(), Formato());
    const auto dueCifre = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    // Each part is padded to two digits: 1 hour 5 minutes gives "01" and "05" around the
    // separator.
    dati.Preavviso = dueCifre(tabella_.FieldByName("OrePreavviso")->AsInteger()) + Formato().TimeSeparator +
                     dueCifre(tabella_.FieldByName("MinutiPreavviso")->AsInteger());
    return dati;
}

void TAppunti::ImpostaAllarmiAppunto()
{
    // One alarm is armed at the due time and one at the warning time. With a warning of 0:00 both
    // fall at the same moment, and the check in CreaAllarme keeps only the first.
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
    // Only notes due today at a time not yet passed, to the second, are armed: due 10:00 with now
    // 10:00:30 (36000 < 36030) arms nothing.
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
    // The tag is the index the alarm gets at the push_back below. allarmi_ is only ever appended
    // to, so the index keeps pointing at this record.
    allarme->Allarme->Tag = static_cast<int>(allarmi_.size());
    allarme->Allarme->OnAlarm = [this](support::TRealAlarm& componente) {
        // The handler looks the record up by tag, checking the range and that OnAllarme is set
        // before calling it.
        if (componente.Tag >= 0 && componente.Tag < static_cast<int>(allarmi_.size()) && OnAllarme)
            OnAllarme(*allarmi_[componente.Tag]);
    };
    allarme->Allarme->SetAlarmTime(rtl::TimeToStr(momento, Formato()));
    allarme->Allarme->SetActive(true);
    allarmi_.push_back(std::move(allarme));
}

} // namespace documents
