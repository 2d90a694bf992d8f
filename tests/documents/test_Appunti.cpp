// Notes and reminders without the panel: a note stored, changed and deleted
// and read back from its file; boxes that do not convert and a text outside
// Windows-1252 store nothing; today's alarms at the due and warning times on a
// clock the test moves; sorting, deleting old notes, finding a title; edits
// and deletes only of the note shown, none when no note is shown.
#include "documents/Appunti.h"

#include "tests/data/DataTree.h"
#include "tests/helpers/QtApp.h"

#include "Support/ScriptedDialogs.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

using namespace documents;

namespace {

const int Si = 6, No = 7;

rtl::TDateTime Alle(int ore, int minuti, int secondi = 0)
{
    return rtl::EncodeDate(2026, 3, 10) + rtl::EncodeTime(ore, minuti, secondi, 0);
}

struct Note {
    datatest::DataTree t;
    support::ScriptedDialogs dialoghi;
    rtl::TDateTime adesso = Alle(8, 0);
    int salvataggi = 0;
    std::unique_ptr<TAppunti> appunti;

    Note()
    {
        testsupport::EnsureWidgetApp();
        t.AggiungiDitta("Alfa", {"Appunti"});
        t.Passa("Alfa");
        auto& tabella = t.dc->TabellaAppunti;
        appunti = std::make_unique<TAppunti>(
            tabella,
            [this, &tabella] {
                ++salvataggi;
                t.dc->SalvaTabella(tabella, "Data", "Appunti", 1);
            },
            [this] { return adesso; });
    }

    memtable::TnuvMemTable& Tabella() { return t.dc->TabellaAppunti; }

    // The notes as stored on disk, in file order: title, date and time texts.
    std::vector<std::string> SuDisco()
    {
        memtable::TnuvMemTable& tabella = Tabella();
        t.dc->RicaricaTabella(tabella, "Data", "Appunti");
        std::vector<std::string> righe;
        for (tabella.First(); !tabella.Eof(); tabella.Next())
            righe.push_back(tabella.FieldByName("Appunto")->AsString() + " " +
                            tabella.FieldByName("DataScadenza")->AsString() + " " +
                            tabella.FieldByName("OraScadenza")->AsString());
        return righe;
    }

    bool Aggiungi(const std::string& titolo, const std::string& data, const std::string& ora,
                  const std::string& preavviso = "00.00", int priorita = 0)
    {
        DatiAppunto d{titolo, "Testo di " + titolo, priorita, true, data, ora, preavviso};
        return appunti->SalvaAppunto(ModoAppunto::Aggiungi, d);
    }

    std::vector<std::string> Titoli()
    {
        std::vector<std::string> titoli;
        for (const RigaAppunto& r : appunti->AggiornaElenco())
            titoli.push_back(r.Titolo);
        return titoli;
    }
};

} // namespace

TEST(Appunti, AddEditDeleteAreSaved)
{
    Note n;
    // Without the alarm box: today, the time now and no warning.
    DatiAppunto d{"Chiamare Rossi", "Per il preventivo", 2, false, "", "", ""};
    n.adesso = Alle(9, 15, 30);
    ASSERT_TRUE(n.appunti->SalvaAppunto(ModoAppunto::Aggiungi, d));
    EXPECT_EQ(d.Data, "10/03/2026");
    EXPECT_EQ(d.Ora, "09:15:30");
    EXPECT_EQ(d.Preavviso, "00:00");
    EXPECT_EQ(n.salvataggi, 1);
    ASSERT_EQ(n.SuDisco(), std::vector<std::string>{"Chiamare Rossi 10/03/2026 09:15:30"});
    EXPECT_EQ(n.Tabella().FieldByName("Priorita")->AsInteger(), 2);
    EXPECT_EQ(n.Tabella().FieldByName("MemoAppunto")->AsString(), "Per il preventivo");
    EXPECT_FALSE(n.Tabella().FieldByName("Allarme")->AsBoolean());

    ASSERT_TRUE(n.Aggiungi("Banca", "11/03/2026", "14.30", "01.45"));
    EXPECT_EQ(n.Tabella().FieldByName("OrePreavviso")->AsInteger(), 1);
    EXPECT_EQ(n.Tabella().FieldByName("MinutiPreavviso")->AsInteger(), 45);

    // Edit acts on the note last shown.
    ASSERT_TRUE(n.appunti->MostraAppunto("Chiamare Rossi"));
    DatiAppunto modifica{"Chiamare Rossi e Bianchi", "", 1, true, "12/03/2026", "10:00", "00:30"};
    ASSERT_TRUE(n.appunti->SalvaAppunto(ModoAppunto::Modifica, modifica));
    EXPECT_EQ(n.SuDisco(), (std::vector<std::string>{"Chiamare Rossi e Bianchi 12/03/2026 10:00:00",
                                                     "Banca 11/03/2026 14:30:00"}));

    // After a refill the table stands on its last row: delete still acts on
    // the note shown, the one just changed.
    n.Titoli();
    n.appunti->EliminaAppunto();
    EXPECT_EQ(n.SuDisco(), std::vector<std::string>{"Banca 11/03/2026 14:30:00"});
    // The note deleted is shown no more: nothing is changed in its place.
    n.Titoli();
    EXPECT_THROW(n.appunti->EliminaAppunto(), EAppuntoNonScelto);
    EXPECT_THROW(n.appunti->SalvaAppunto(ModoAppunto::Modifica, modifica), EAppuntoNonScelto);
    EXPECT_EQ(n.SuDisco(), std::vector<std::string>{"Banca 11/03/2026 14:30:00"});
    ASSERT_TRUE(n.appunti->MostraAppunto("Banca"));
    n.appunti->EliminaAppunto();
    EXPECT_TRUE(n.SuDisco().empty());
}

// No note shown yet, as when the program starts: "Modifica" and "-" change
// nothing, whatever row the cursor is on.
TEST(Appunti, WithoutANoteShownNothingIsChanged)
{
    Note n;
    ASSERT_TRUE(n.Aggiungi("Primo", "10/03/2026", "12.00"));
    const std::vector<std::string> prima = n.SuDisco();
    TAppunti avvio(n.Tabella(), [&n] { n.t.dc->SalvaTabella(n.Tabella(), "Data", "Appunti", 1); });
    avvio.AggiornaElenco();
    DatiAppunto d{"Secondo", "", 0, true, "10/03/2026", "13:00", "00:00"};
    try {
        avvio.SalvaAppunto(ModoAppunto::Modifica, d);
        ADD_FAILURE() << "a note was changed";
    } catch (const EAppuntoNonScelto& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Nessun appunto è stato scelto: per modificare o eliminare un appunto, sceglierlo nell'elenco.");
    }
    EXPECT_THROW(avvio.EliminaAppunto(), EAppuntoNonScelto);
    EXPECT_EQ(n.SuDisco(), prima);
}

TEST(Appunti, BadBoxesAndTextsStoreNothing)
{
    Note n;
    ASSERT_TRUE(n.Aggiungi("Esistente", "10/03/2026", "12.00"));
    const int salvataggi = n.salvataggi;
    struct Caso {
        const char *data, *ora, *preavviso, *chiave;
    };
    const Caso casi[] = {{"31/02/2026", "12.00", "00.00", "La data indicata non è in un formato valido"},
                         {"  /  /    ", "12.00", "00.00", "La data indicata non è in un formato valido"},
                         {"10/03/2026", "25.00", "00.00", "L'ora indicata non è in un formato valido"},
                         {"10/03/2026", "  .  ", "00.00", "L'ora indicata non è in un formato valido"},
                         {"10/03/2026", "12.00", "1x.00", "Il preavviso indicato non è in un formato valido"}};
    for (const Caso& c : casi) {
        n.dialoghi.calls.clear();
        EXPECT_FALSE(n.Aggiungi("Nuovo", c.data, c.ora, c.preavviso)) << c.data << c.ora << c.preavviso;
        ASSERT_EQ(n.dialoghi.calls.size(), 1u);
        EXPECT_EQ(n.dialoghi.calls[0].text, c.chiave);
        EXPECT_NE(n.dialoghi.calls[0].caption.find("Errore formato"), std::string::npos);
    }
    // Characters Windows-1252 cannot hold: the field says so, the row is dropped.
    for (const char* campo : {"Appunto", "MemoAppunto"}) {
        DatiAppunto d{"Nota", "Testo", 0, true, "10/03/2026", "12.00", "00.00"};
        (campo == std::string("Appunto") ? d.Titolo : d.Testo) = "Riunione \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac";
        try {
            n.appunti->SalvaAppunto(ModoAppunto::Aggiungi, d);
            ADD_FAILURE() << campo;
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(campo), std::string::npos) << e.what();
        }
        EXPECT_EQ(n.Tabella().State(), db::dsBrowse);
    }
    EXPECT_EQ(n.salvataggi, salvataggi);
    EXPECT_EQ(n.SuDisco(), std::vector<std::string>{"Esistente 10/03/2026 12:00:00"});
    // Every Windows-1252 character is kept: accents, the euro sign.
    ASSERT_TRUE(n.Aggiungi("Perché 50 € à Müller", "10/03/2026", "12.00"));
    EXPECT_EQ(n.SuDisco()[1], "Perché 50 € à Müller 10/03/2026 12:00:00");
}

TEST(Appunti, TodaysAlarmsFireOnceAtDueAndWarningTime)
{
    Note n;
    std::vector<std::string> scattati;
    n.appunti->OnAllarme = [&](const TAllarme& a) {
        scattati.push_back(a.Titolo + "@" + rtl::TimeToStr(a.Momento, rtl::FormatSettings::Italian()));
    };
    n.adesso = Alle(8, 0);
    ASSERT_TRUE(n.Aggiungi("Fornitore", "10/03/2026", "10.00", "01.00", 2));
    ASSERT_TRUE(n.Aggiungi("Zero", "10/03/2026", "11.00", "00.00"));
    ASSERT_TRUE(n.Aggiungi("Domani", "11/03/2026", "10.00", "01.00"));
    ASSERT_TRUE(n.Aggiungi("Adesso", "10/03/2026", "08.00", "00.00"));
    ASSERT_TRUE(n.Aggiungi("Appena passato", "10/03/2026", "07.59", "00.00"));
    DatiAppunto senza{"Senza allarme", "", 0, false, "", "", ""};
    ASSERT_TRUE(n.appunti->SalvaAppunto(ModoAppunto::Aggiungi, senza));
    n.Titoli();
    // Due and warning time of "Fornitore"; one alarm for a warning of 0; the
    // note due this very second; nothing for tomorrow, a minute ago or no alarm.
    std::vector<std::string> armati;
    for (const auto& a : n.appunti->Allarmi()) {
        armati.push_back(a->Titolo + "@" + rtl::TimeToStr(a->Momento, rtl::FormatSettings::Italian()));
        EXPECT_TRUE(a->Allarme->Active());
    }
    std::sort(armati.begin(), armati.end());
    EXPECT_EQ(armati, (std::vector<std::string>{"Adesso@08:00:00", "Fornitore@09:00:00", "Fornitore@10:00:00",
                                                "Zero@11:00:00"}));
    // A refill (every change makes one) arms nothing twice.
    n.Titoli();
    EXPECT_EQ(n.appunti->Allarmi().size(), 4u);

    const auto passo = [&] {
        for (const auto& a : n.appunti->Allarmi())
            a->Allarme->Passo();
    };
    passo();
    EXPECT_EQ(scattati, std::vector<std::string>{"Adesso@08:00:00"});
    n.adesso = Alle(9, 0, 1);
    passo();
    passo();
    EXPECT_EQ(scattati.back(), "Fornitore@09:00:00");
    EXPECT_EQ(scattati.size(), 2u);
    const TAllarme& fornitore = *n.appunti->Allarmi()[0];
    EXPECT_EQ(fornitore.Priorita, 2);
    EXPECT_EQ(fornitore.Testo, "Testo di Fornitore");
    EXPECT_DOUBLE_EQ(fornitore.Scadenza, Alle(10, 0));
    n.adesso = Alle(12, 0);
    passo();
    EXPECT_EQ(scattati.size(), 4u);
    for (const auto& a : n.appunti->Allarmi())
        EXPECT_FALSE(a->Allarme->Active());
}

TEST(Appunti, WarningAlreadyPastPopsUpOnce)
{
    Note n;
    int scatti = 0;
    n.appunti->OnAllarme = [&](const TAllarme&) { ++scatti; };
    n.adesso = Alle(9, 30);
    // Due at 10.00 with a warning of one hour: the warning time is already past.
    ASSERT_TRUE(n.Aggiungi("Consegna", "10/03/2026", "10.00", "01.00"));
    // A warning reaching back before midnight.
    ASSERT_TRUE(n.Aggiungi("Mattina", "10/03/2026", "09.45", "12.00"));
    n.Titoli();
    for (int giro = 0; giro < 3; ++giro) {
        for (const auto& a : n.appunti->Allarmi())
            a->Allarme->Passo();
        n.Titoli();
    }
    EXPECT_EQ(scatti, 2) << "each past warning once, the due times still to come";
    EXPECT_EQ(n.appunti->Allarmi().size(), 4u);
}

TEST(Appunti, SortDeleteOldFindByTitle)
{
    Note n;
    ASSERT_TRUE(n.Aggiungi("Vecchio 1", "01/02/2026", "09.00"));
    ASSERT_TRUE(n.Aggiungi("Vecchio 2", "02/02/2026", "09.00"));
    ASSERT_TRUE(n.Aggiungi("Vecchio 3", "03/02/2026", "09.00"));
    ASSERT_TRUE(n.Aggiungi("Doppio", "10/03/2026", "18.00", "00.00", 1));
    ASSERT_TRUE(n.Aggiungi("Doppio", "10/03/2026", "08.30", "00.00", 2));
    ASSERT_TRUE(n.Aggiungi("Alba", "15/03/2026", "07.00", "00.00", 0));

    n.appunti->Ordina("DataScadenza;OraScadenza");
    EXPECT_EQ(n.Titoli(),
              (std::vector<std::string>{"Vecchio 1", "Vecchio 2", "Vecchio 3", "Doppio", "Doppio", "Alba"}));
    EXPECT_EQ(n.Tabella().FieldByName("Appunto")->AsString(), "Alba") << "the refill ends on the last row";
    // Two notes with one title: the first in table order is the one shown.
    std::optional<DatiAppunto> doppio = n.appunti->MostraAppunto("Doppio");
    ASSERT_TRUE(doppio);
    EXPECT_EQ(doppio->Ora, "08:30");
    EXPECT_EQ(doppio->Priorita, 2);
    EXPECT_EQ(doppio->Data, "10/03/2026");
    EXPECT_TRUE(doppio->Allarme);
    EXPECT_FALSE(n.appunti->MostraAppunto("doppio")) << "the title must match exactly";
    n.appunti->Ordina("Appunto");
    EXPECT_EQ(n.Titoli().front(), "Alba");
    n.appunti->Ordina("Priorita");
    EXPECT_EQ(n.Titoli().back(), "Doppio");

    // Deleting old notes asks; No keeps them.
    n.appunti->Ordina("DataScadenza");
    n.dialoghi.Answer(No);
    EXPECT_FALSE(n.appunti->EliminaVecchi(rtl::EncodeDate(2026, 3, 10)));
    EXPECT_EQ(n.dialoghi.calls.back().text, "Sicuri di voler eliminare tutti gli appunti precedenti il 10/03/2026?");
    EXPECT_EQ(n.Tabella().RecordCount(), 6);
    // Three old notes in a row at the start all go; the day itself stays.
    n.dialoghi.Answer(Si);
    EXPECT_TRUE(n.appunti->EliminaVecchi(rtl::EncodeDate(2026, 3, 10)));
    EXPECT_EQ(n.SuDisco().size(), 3u);

    n.dialoghi.Answer(No);
    EXPECT_FALSE(n.appunti->EliminaTutti());
    EXPECT_EQ(n.dialoghi.calls.back().text, "Sicuri di voler eliminare tutti gli appunti?");
    n.dialoghi.Answer(Si);
    EXPECT_TRUE(n.appunti->EliminaTutti());
    EXPECT_TRUE(n.SuDisco().empty());
}

TEST(Appunti, WarningText)
{
    const std::tuple<const char*, int, int> casi[] = {
        {"", 0, 0}, {"   ", 0, 0}, {"00.00", 0, 0}, {"01.30", 1, 30}, {" 2.05 ", 2, 5}, {"12:15", 12, 15}, {"3", 3, 0}};
    for (const auto& [testo, ore, minuti] : casi) {
        int o = -1, m = -1;
        LeggiPreavviso(testo, o, m);
        EXPECT_EQ(o, ore) << testo;
        EXPECT_EQ(m, minuti) << testo;
    }
}
