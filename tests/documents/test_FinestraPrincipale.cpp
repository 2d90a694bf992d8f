// What the main window decides without its controls: settings and their
// defaults, the three menu colour sets and which wins, the branding file, the
// web and assistance entries, and the update panel's states.
#include "documents/FinestraPrincipale.h"

#include "Support/CifraTesto.h"
#include "Support/Configurazione.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace documents;
using testsupport::TempDir;

namespace {

// A throwaway settings store for each test. The member order matters: dir is declared first, so it
// exists before the next two initialisers use its path.
struct Impostazioni {
    TempDir dir;
    // Writing an empty marker file creates the prog/ folder, so the folder given to the
    // configuration exists before c is built.
    std::string programma = dir.write("prog/.creata", "");
    support::TConfigurazione c{dir.path() + "cfg/", "Prova", support::TConfigurazione::ModalitaIni,
                               dir.path() + "prog/"};
};

// Enciphers one line of a branding file with the key pair from ChiaviPersonalizzazione, so the
// test can build a file that the loader deciphers.
std::string Voce(const std::string& testo, const std::pair<std::string, std::string>& chiavi)
{
    return support::CifraTesto(testo, chiavi.first, chiavi.second);
}

} // namespace

TEST(FinestraPrincipale, ImpostazioniConILoroPredefiniti)
{
    Impostazioni i;
    // Nothing has been written yet, so every field comes from its default: the currency text, tips
    // on, and two decimals for line totals.
    ImpostazioniFinestra f = LeggiImpostazioni(i.c);
    EXPECT_EQ(f.Valuta, "€.");
    EXPECT_TRUE(f.MostraSuggerimenti);
    EXPECT_EQ(f.DecimaliTotaliRiga, 2);
    // Only DecimaliTotali is written here. Line totals take that value, 3, while their own key is
    // missing. Once DecimaliTotaliRiga is written as 4, it wins.
    i.c.WriteInteger("Fatture", "DecimaliTotali", 3);
    f = LeggiImpostazioni(i.c);
    EXPECT_EQ(f.DecimaliTotaliRiga, 3) << "line totals follow the totals when not set";
    i.c.WriteInteger("Fatture", "DecimaliTotaliRiga", 4);
    EXPECT_EQ(LeggiImpostazioni(i.c).DecimaliTotaliRiga, 4);
}

// The mail password is not the window's: a settings file whose password this
// installation cannot decipher still gives the window its own settings.
TEST(FinestraPrincipale, ImpostazioniSenzaChiaveDellInstallazione)
{
    Impostazioni i;
    i.c.WriteString("Email", "Password", "kfjdkeoapqmz");
    i.c.WriteInteger("Fatture", "DecimaliPrezzi", 4);
    // Support.dat is deleted from the program folder before reading. LeggiImpostazioni must not
    // throw, and the DecimaliPrezzi value of 4 written beside the password must still come
    // through.
    std::filesystem::remove(i.dir.path() + "prog/Support.dat");
    ImpostazioniFinestra f;
    ASSERT_NO_THROW(f = LeggiImpostazioni(i.c));
    EXPECT_EQ(f.DecimaliPrezzi, 4);
}

TEST(FinestraPrincipale, InsiemiDiColori)
{
    // 0 is mapped to a fixed colour value, while 255 comes back as 255.
    EXPECT_EQ(ColoreAzienda(0), 10441478);
    EXPECT_EQ(ColoreAzienda(255), 255);
    Impostazioni i;
    // With no colour keys, the default set is active. The company set is built from the colour
    // passed in: its selected background is that colour, its selected border is that colour
    // darkened by 40, and its item background is that colour lightened by 80.
    ColoriFinestra f = CaricaColori(ColoreAzienda(0), i.c);
    EXPECT_EQ(f.Attivo, InsiemeColori::Predefinito);
    EXPECT_FALSE(f.Attivi().MenuColorati);
    EXPECT_EQ(f.Attivi().FondoSelezionato, 16564924);
    EXPECT_EQ(f.Azienda.FondoSelezionato, 10441478);
    EXPECT_EQ(f.Azienda.BordoSelezionato, support::ScurisciColore(10441478, 40));
    EXPECT_EQ(f.Azienda.FondoVoce, support::SchiarisciColore(10441478, 80));
    EXPECT_EQ(f.Personalizzato.BordoVoce, support::clBtnShadow);

    i.c.WriteBool("Interfaccia", "MenuColorati", true);
    EXPECT_FALSE(CaricaColori(10441478, i.c).Attivi().MenuColorati) << "the default set is never drawn";
    // Turning on the custom set and writing its first colour, 123, makes the custom set active.
    // That colour lands in FondoVoce, and the MenuColorati flag written earlier now takes effect.
    i.c.WriteBool("Interfaccia", "ColoriPersonalizzati", true);
    i.c.WriteInteger("Interfaccia", "ColoriPersonalizzati1", 123);
    f = CaricaColori(10441478, i.c);
    EXPECT_EQ(f.Attivo, InsiemeColori::Personalizzato);
    EXPECT_EQ(f.Attivi().FondoVoce, 123);
    EXPECT_TRUE(f.Attivi().MenuColorati);
    // With both the custom and the company flags set, the order shown is company first, then
    // custom, then default.
    i.c.WriteBool("Interfaccia", "ColoriAzienda", true);
    EXPECT_EQ(CaricaColori(10441478, i.c).Attivo, InsiemeColori::Azienda) << "the company colours win";
}

TEST(FinestraPrincipale, FileDiPersonalizzazione)
{
    TempDir dir;
    // A branding file that does not exist loads as not present, without throwing.
    EXPECT_FALSE(CaricaPersonalizzazione(dir.path() + "Custom.dat", nullptr).Presente);

    const std::string cliente = "Studio Ventoblu Partner";
    // The key pair is derived from the customer name. Its sizes of 32 and 16 characters are
    // checked before the pair is used to encipher.
    const auto chiavi = ChiaviPersonalizzazione(cliente, nullptr);
    ASSERT_EQ(chiavi.first.size(), 32u);
    ASSERT_EQ(chiavi.second.size(), 16u);
    // File layout: the customer name in clear on the first line, then one enciphered KEY=value
    // line per entry. The CustomId entry repeats that name.
    dir.write("Custom.dat", cliente + "\n" + Voce("CustomId=" + cliente, chiavi) + "\n" +
                                Voce("CustomColor=255", chiavi) + "\n" +
                                Voce("weblink1=Sito;https://partner.example", chiavi) + "\n" +
                                Voce("ASSIST1=Aiuto partner;aiuto@partner.example", chiavi) + "\n");
    Personalizzazione p = CaricaPersonalizzazione(dir.path() + "Custom.dat", nullptr);
    EXPECT_TRUE(p.Presente);
    EXPECT_TRUE(p.Valida());
    support::TColor colore = 0;
    EXPECT_TRUE(ColorePersonalizzato(p, colore));
    EXPECT_EQ(colore, 255);
    // The configured web entry comes first, followed by two built-in entries: 1 + 2 = 3.
    const auto web = VociWeb(p);
    ASSERT_EQ(web.size(), 3u);
    EXPECT_EQ(web[0].Didascalia, "Sito");
    EXPECT_EQ(web[1].Didascalia, "Pennaverde sul web");
    EXPECT_EQ(web[2].Didascalia, "Consulta il forum");
    // The configured assistance entry keeps its address as the tooltip. The built-in second
    // entry's tooltip, split by DestinatarioAssistenza, yields a subject carrying the version and
    // the code passed here.
    const auto assistenza = VociAssistenza(p, "NO_ID");
    ASSERT_EQ(assistenza.size(), 2u);
    EXPECT_EQ(assistenza[0].Suggerimento, "aiuto@partner.example");
    EXPECT_EQ(DestinatarioAssistenza(assistenza[1].Suggerimento).second,
              "Richiesta assistenza Pennaverde 3.3 (3.3.2, NO_ID)");

    // Another customer's file deciphers with empty keys and is not applied.
    dir.write("Altro.dat", "Altro cliente\n" + Voce("CustomId=Altro cliente", chiavi) + "\n");
    // This file is enciphered with the first customer's keys but names another customer on its
    // first line, so the loader does not accept it as valid.
    EXPECT_FALSE(CaricaPersonalizzazione(dir.path() + "Altro.dat", nullptr).Valida());
    // A colour that is not a decimal number is left alone.
    for (const char* c : {"", "rosso", "12a", "-5"}) {
        Personalizzazione q;
        q.Voci = {{"CustomColor", c}};
        EXPECT_FALSE(ColorePersonalizzato(q, colore)) << c;
    }
}

TEST(FinestraPrincipale, VociWebEAssistenza)
{
    // Entry names match regardless of case: WEBLINK here, weblink1 in the branding test, and
    // Assist9 beside ASSIST1. The assistance value here has a third field, the subject.
    Personalizzazione p;
    p.Voci = {{"WEBLINK1", "Solo titolo;"}, {"WEBLINK2", "senza separatore"}, {"XWEBLINK", "Altro;x"},
              {"Assist9", "Aiuto;a@b.example;Oggetto"}};
    // "Solo titolo;" gives one entry with an empty tooltip, and the two built-in entries follow: 1
    // + 2 = 3.
    const auto web = VociWeb(p);
    ASSERT_EQ(web.size(), 3u) << "an entry without ';' adds nothing, a name with letters before WEBLINK neither";
    EXPECT_EQ(web[0].Didascalia, "Solo titolo");
    EXPECT_EQ(web[0].Suggerimento, "");
    // DestinatarioAssistenza splits a tooltip back into address and subject. Without a third
    // field, the subject is the bare "Richiesta assistenza", with no version or code appended.
    const auto assistenza = VociAssistenza(p, "PN_0123");
    EXPECT_EQ(DestinatarioAssistenza(assistenza[0].Suggerimento),
              (std::pair<std::string, std::string>{"a@b.example", "Oggetto"}));
    EXPECT_EQ(DestinatarioAssistenza("x@y.example"),
              (std::pair<std::string, std::string>{"x@y.example", "Richiesta assistenza"}));
}

TEST(FinestraPrincipale, StatiDegliAggiornamenti)
{
    // Each known code fills the state and returns true: 1 gives the update caption, 0 shows the
    // version as caption, and -1 gives a connection-failure tooltip. Code 2 returns false.
    StatoAggiornamenti s;
    ASSERT_TRUE(StatoPerCodice(1, s));
    EXPECT_EQ(s.Colore, 255);
    EXPECT_EQ(s.Didascalia, "Aggiorna");
    ASSERT_TRUE(StatoPerCodice(0, s));
    EXPECT_EQ(s.Didascalia, "3.3.2");
    ASSERT_TRUE(StatoPerCodice(-1, s));
    EXPECT_EQ(s.Colore, 33023);
    EXPECT_NE(s.Suggerimento.find("Non è stato possibile connettersi"), std::string::npos);
    EXPECT_FALSE(StatoPerCodice(2, s));
}

// The message of the company's tables that could not be read names each file
// once, in the sentence that says what is wrong with it (a truncated file, a
// file that is no table).
TEST(FinestraPrincipale, LeTabelleNonCaricateNominanoOgniFileUnaVolta)
{
    datatest::DataTree t;
    data::TDC& dc = *t.dc;
    t.AggiungiDitta("Alfa", {"Clienti", "Articoli"}); // both in the company's own folder
    // Before any file is damaged, switching to the company reports no load errors.
    ASSERT_TRUE(t.Passa("Alfa").empty());
    dc.TabellaArticoli.Append();
    dc.TabellaArticoli.FieldByName("Nome")->SetAsString("Carta");
    dc.TabellaArticoli.Post();
    // Articoli is saved with one record so that its file has content to cut in half. The
    // half-length copy ends early, while Clienti is overwritten with plain text.
    dc.SalvaTabella(dc.TabellaArticoli, "Data", "Articoli", 1);
    const std::string articoli = t.Dati() + "Alfa/Articoli.DAT", clienti = t.Dati() + "Alfa/Clienti.DAT";
    const std::string intero = TempDir::read(articoli);
    t.dir.write("Comune/Data/Alfa/Articoli.DAT", intero.substr(0, intero.size() / 2));
    t.dir.write("Comune/Data/Alfa/Clienti.DAT", "questo non è un file di tabella");

    // Switching again reports one error per damaged file, two in all.
    const std::vector<data::ErroreCaricamento> errori = t.Passa("Alfa");
    ASSERT_EQ(errori.size(), 2u);
    const std::string testo = TestoTabelleNonCaricate(errori);
    // Counts occurrences of a substring. Each search restarts one character past the previous hit,
    // so overlapping occurrences are counted too.
    const auto volte = [&testo](const std::string& parte) {
        int n = 0;
        for (std::size_t i = testo.find(parte); i != std::string::npos; i = testo.find(parte, i + 1)) ++n;
        return n;
    };
    // rfind at position 0 is a prefix test: the text must begin with this heading.
    EXPECT_EQ(testo.rfind("Alcune tabelle dell'azienda non sono state caricate perché i loro file non sono "
                          "leggibili:\n\n",
                          0),
              0u)
        << testo;
    // Each file path and each loader message appears exactly once, so no file is listed a second
    // time apart from its sentence.
    for (const data::ErroreCaricamento& e : errori) {
        EXPECT_EQ(volte(e.file), 1) << testo;
        EXPECT_EQ(volte(e.messaggio), 1) << testo;
    }
    EXPECT_EQ(volte("Il file \"" + articoli + "\" finisce prima della tabella"), 1) << testo;
    EXPECT_EQ(volte("Il file \"" + clienti + "\" non si legge come tabella"), 1) << testo;
}
