// The date, number and payment step without its window: the proposed number,
// the year rule of an edited document, the number check, the contribution
// presets with the default one, and the named comment and payment texts.
#include "documents/PassoIva.h"

#include "Support/Configurazioni.h"
#include "Support/UserDialogs.h"
#include "platform/rtl/DateTime.h"
#include "tests/documents/ComposizioneProva.h"

#include <gtest/gtest.h>

using namespace documents;
using documentstest::ComposizioneProva;

namespace {
// Shorthand for a date value from year, month and day, used for every date the step is given.
rtl::TDateTime Giorno(int a, int m, int g) { return rtl::EncodeDate(a, m, g); }
}

// Each case sets edit mode and the first-number choice and value on a header FT 5 dated
// 10/01/2026, then asks for the number proposed for 1 March of the given year.
TEST(PassoIva, NumeroPropostoPerStatoEAnno)
{
    const struct {
        bool primoScelto;
        int primo;
        bool modifica;
        int anno;
        int atteso;
    } casi[] = {
        {false, 0, false, 2026, 8}, // index 1..7 -> 8
        {false, 0, false, 2025, 1}, // another year, empty index
        {true, 41, false, 2026, 41},
        {false, 0, true, 2026, 5},  // the edited document's own number
        {true, 41, true, 2026, 41}, // the first-number mark wins
    };
    for (const auto& c : casi) {
        ComposizioneProva p;
        p.Testata("FT", 5, "10/01/2026");
        // The fake's last number for 2026 is 7, so a new 2026 document is proposed 8. 2025 has no
        // entry, so it starts at 1.
        p.servizi.ultimoNumero[2026] = 7;
        p.composizione.Stato() = {c.modifica, false, c.primoScelto, c.primo};
        TPassoIva passo(p.composizione);
        // A date in a year with no proposal made yet calls for one.
        EXPECT_TRUE(passo.DaRiproporre(Giorno(c.anno, 3, 1)));
        EXPECT_EQ(passo.ProssimoNumeroDocumento(Giorno(c.anno, 3, 1)), c.atteso) << c.anno;
        // The index of that year is loaded whatever number is proposed.
        EXPECT_EQ(p.servizi.chiamate.back(), "ProssimoNumero " + std::to_string(c.anno));
        // Once a number is proposed, a later date in the same year needs no new proposal, but the
        // first day of the next year does.
        EXPECT_FALSE(passo.DaRiproporre(Giorno(c.anno, 12, 31)));
        EXPECT_TRUE(passo.DaRiproporre(Giorno(c.anno + 1, 1, 1)));
    }
}

TEST(PassoIva, ModoInizialeEAnnoDiUnDocumentoCaricato)
{
    ComposizioneProva p;
    TPassoIva passo(p.composizione);
    // True gives partial fields whatever the header holds. With false, the header decides.
    EXPECT_EQ(passo.ModoInizialeDi(true), TPassoIva::ModoIniziale::CampiParziali);
    EXPECT_EQ(passo.ModoInizialeDi(false), TPassoIva::ModoIniziale::NuovaFattura);
    // A header without a date still counts as a new invoice; only a dated header is treated as
    // loaded.
    p.Testata("FT", 3, "");
    EXPECT_EQ(passo.ModoInizialeDi(false), TPassoIva::ModoIniziale::NuovaFattura);
    p.Testata("FT", 3, "15/06/2025");
    EXPECT_EQ(passo.ModoInizialeDi(false), TPassoIva::ModoIniziale::Caricati);

    // Outside edit mode any year is accepted, and the empty string means no error.
    EXPECT_EQ(passo.ControlloAnno(Giorno(2026, 1, 1)), ""); // a new document may change year
    // In edit mode the loaded header's year, 2025, is fixed: the last day of 2025 passes, and the
    // first day of 2026 returns the message.
    p.composizione.Stato().modifica = true;
    EXPECT_EQ(passo.ControlloAnno(Giorno(2025, 12, 31)), "");
    EXPECT_EQ(passo.ControlloAnno(Giorno(2026, 1, 1)),
              "L'anno di riferimento della fattura è 2025.\nNon è possibile cambiare l'anno di riferimento di una "
              "fattura caricata.");
}

// Each case fixes edit mode, the typed number and suffix, and whether the fake confirms the
// sequence. It also fixes whether that pair already exists, the answer queued for the overwrite
// question, and the expected result, number afterwards and previous number.
TEST(PassoIva, ControlloNumero)
{
    const struct {
        const char* caso;
        bool modifica;
        int numero;
        std::string mod;
        bool progressivita;
        bool esiste;
        int risposta; // to the overwrite question, 0 when none is expected
        bool passa;
        int numeroDopo, precedente;
    } casi[] = {
        {"nuovo libero", false, 9, "", true, false, 0, true, 9, -1},
        {"nuovo vuoto prende la proposta", false, 0, "", true, false, 0, true, 8, -1},
        {"progressivita rifiutata", false, 9, "", false, false, 0, false, 9, -1},
        {"nuovo su un numero usato, si", false, 3, "", true, true, 6, true, 3, -1},
        {"nuovo su un numero usato, no", false, 3, "", true, true, 7, false, 3, -1},
        {"stesso suffisso diverso e libero", false, 3, "B", true, false, 0, true, 3, -1},
        {"modifica con numero invariato", true, 5, "A", true, true, 0, true, 5, 5},
        {"modifica con suffisso cambiato", true, 5, "", true, true, 7, false, 5, 5},
        {"modifica su un altro numero usato", true, 3, "A", true, true, 6, true, 3, 5},
    };
    for (const auto& c : casi) {
        ComposizioneProva p;
        p.Testata("FT", 5, "10/01/2026");
        // The loaded header gets suffix "A", so in edit mode number 5 with "A" is the document's
        // own row and asks nothing.
        p.dc().TabellaClienteInFattura.Edit();
        p.dc().TabellaClienteInFattura.FieldByName("Modificatore")->SetAsString("A");
        p.dc().TabellaClienteInFattura.Post();
        p.servizi.ultimoNumero[2026] = 7;
        p.servizi.progressivitaConfermata = c.progressivita;
        // Only an existing pair of number and suffix makes the number taken; the same number with
        // another suffix counts as free.
        if (c.esiste) p.servizi.esistenti.insert({c.numero, c.mod});
        p.composizione.Stato().modifica = c.modifica;
        if (c.risposta) p.dialoghi.Answer(c.risposta);
        // An agreement of an earlier pass through the step never lasts.
        p.servizi.sovrascrittura = {7, ""};
        TPassoIva passo(p.composizione);
        // ControlloNumero takes the number by reference: a zero is replaced by the proposal, 8
        // here.
        int numero = c.numero;
        EXPECT_EQ(passo.ControlloNumero(numero, c.mod, Giorno(2026, 2, 1)), c.passa) << c.caso;
        EXPECT_EQ(numero, c.numeroDopo) << c.caso;
        // NumeroPrecedente is the edited document's own number, 5, in edit mode, and -1 for a new
        // document.
        EXPECT_EQ(passo.NumeroPrecedente(), c.precedente) << c.caso;
        // Yes to the question lets the save replace that row, and no other.
        const std::pair<int, std::string> accettata =
            c.risposta == support::IDYES ? std::pair<int, std::string>{c.numero, c.mod} : std::pair<int, std::string>{-1, ""};
        EXPECT_EQ(p.servizi.sovrascrittura, accettata) << c.caso;
        // The question is asked exactly in the cases that queued an answer, so a rejected sequence
        // or a free number opens no dialog.
        EXPECT_EQ(p.dialoghi.calls.size(), c.risposta ? 1u : 0u) << c.caso;
        if (c.risposta) {
            EXPECT_EQ(p.dialoghi.calls[0].caption, "Attenzione!");
        }
    }
}

TEST(PassoIva, ContributiEPredefinito)
{
    ComposizioneProva p;
    // Presets come from the shared "Data" folder when the table is empty.
    auto& contributi = p.dc().TabellaContributi;
    for (auto [id, nome] : {std::pair{1, "INPS 4%"}, std::pair{2, "Enasarco"}}) {
        contributi.Append();
        contributi.FieldByName("IdContributo")->SetAsInteger(id);
        contributi.FieldByName("DescContributo")->SetAsString(nome);
        contributi.Post();
    }
    // The two rows are saved with the data module's format to Contributi.DAT in the shared Data
    // folder. The table is then emptied, so NomiContributi must read the presets from that file.
    contributi.SaveToFileViaFormat(support::SottocartellaCondivisa("Data") + "Contributi.DAT", &p.dc().SaveFormat);
    contributi.EmptyTable();
    // Names come back in the order they were saved.
    EXPECT_EQ(TPassoIva::NomiContributi(), (std::vector<std::string>{"INPS 4%", "Enasarco"}));

    // Selection matches the name exactly. The right name moves the table to id 2; a different case
    // fails and shows one error dialog about a possibly corrupt table.
    EXPECT_TRUE(TPassoIva::SelezionaContributo("Enasarco"));
    EXPECT_EQ(contributi.FieldByName("IdContributo")->AsInteger(), 2);
    EXPECT_FALSE(TPassoIva::SelezionaContributo("enasarco"));
    ASSERT_EQ(p.dialoghi.calls.size(), 1u);
    EXPECT_NE(p.dialoghi.calls[0].text.find("La tabella 'Contributi' potrebbe essere corrotta."), std::string::npos);

    // At first no default is stored, so the empty string comes back; after saving, the saved name
    // is read back.
    EXPECT_EQ(TPassoIva::ContributoPredefinito(), "");
    EXPECT_TRUE(TPassoIva::SalvaContributoPredefinito("INPS 4%"));
    EXPECT_EQ(TPassoIva::ContributoPredefinito(), "INPS 4%");
}

TEST(PassoIva, TestiPredefinitiPerTipo)
{
    ComposizioneProva p;
    namespace pt = preset_testi;
    // Each Salva call first asks for a name through a dialog; the queued text answers it, and the
    // caption names the kind being saved.
    p.dialoghi.Answer("Bonifico");
    EXPECT_TRUE(pt::Salva(pt::Pagamenti, "Bonifico a 30 gg"));
    EXPECT_EQ(p.dialoghi.calls.back().caption, "Salva modalità di pagamento");
    p.dialoghi.Answer("Grazie");
    EXPECT_TRUE(pt::Salva(pt::Commenti, "Grazie per la fiducia"));
    p.dialoghi.Answer("Riba");
    EXPECT_TRUE(pt::Salva(pt::Pagamenti, "Ri.Ba. 60 gg"));
    // The last stored comes first; types do not mix.
    EXPECT_EQ(pt::Nomi(pt::Pagamenti), (std::vector<std::string>{"Riba", "Bonifico"}));
    EXPECT_EQ(pt::Nomi(pt::Commenti), (std::vector<std::string>{"Grazie"}));

    // A name in use: No keeps the old text, Yes replaces it.
    p.dialoghi.Answer("Bonifico");
    // The name already exists, so a second dialog asks whether to replace it; this second queued
    // answer responds to it.
    p.dialoghi.Answer(7);
    EXPECT_FALSE(pt::Salva(pt::Pagamenti, "Bonifico vista fattura"));
    EXPECT_EQ(p.dialoghi.calls.back().caption, "Inserimento duplicato");
    EXPECT_EQ(pt::Testo("Bonifico", pt::Pagamenti), "Bonifico a 30 gg");
    p.dialoghi.Answer("Bonifico");
    p.dialoghi.Answer(6);
    EXPECT_TRUE(pt::Salva(pt::Pagamenti, "Bonifico vista fattura"));
    EXPECT_EQ(pt::Testo("Bonifico", pt::Pagamenti), "Bonifico vista fattura");
    // Replacing a text keeps the count of payment texts at two.
    EXPECT_EQ(pt::Nomi(pt::Pagamenti).size(), 2u);
    // An empty name stores nothing.
    EXPECT_FALSE(pt::Salva(pt::Commenti, "x"));

    // Elimina asks for confirmation: 7 keeps the entry and returns false, 6 removes it, after
    // which Testo gives the empty string.
    p.dialoghi.Answer(7);
    EXPECT_FALSE(pt::Elimina("Riba", pt::Pagamenti));
    p.dialoghi.Answer(6);
    EXPECT_TRUE(pt::Elimina("Riba", pt::Pagamenti));
    EXPECT_EQ(pt::Testo("Riba", pt::Pagamenti), "");

    // Every change reached the table file.
    p.dc().TabellaCommenti.EmptyTable();
    // Payment texts are reloaded through the comments table, so both kinds live in one table and
    // file. Emptying the table and reloading it shows that every save, replacement and deletion
    // was written to disk.
    p.dc().RicaricaTabella(p.dc().TabellaCommenti, "Data", "Commenti");
    EXPECT_EQ(pt::Nomi(pt::Pagamenti), (std::vector<std::string>{"Bonifico"}));
    EXPECT_EQ(pt::Testo("Bonifico", pt::Pagamenti), "Bonifico vista fattura");
}
