// The lines step without its window: the amount shown while a line is typed,
// the line check, the question before a registry article is overwritten, and
// the work on the lines table (next line, delete, move, closing discount).
#include "documents/PassoArticoli.h"

#include "documents/ArrotondamentoImporti.h"
#include "platform/rtl/Exceptions.h"

#include "tests/documents/ComposizioneProva.h"

#include <gtest/gtest.h>

using namespace documents;
using documentstest::ComposizioneProva;

// The amount shown is the one the document stores and prints: quantity and
// prices at their decimals (here 2), the price net of VAT when it includes it.
TEST(PassoArticoli, ImportoDellaRiga)
{
    // Decimals are set to 2 for these cases and reset to 0 at the end, so later tests start from
    // zero.
    ImpostaDecimali(2, 2, 2, 2);
    const struct {
        long double q, prezzo, sconto;
        bool percentuale;
        long double iva;
        bool ivato;
        long double atteso;
    } casi[] = {
        {2, 100, 0, true, 22, false, 200},        {2, 100, 10, true, 22, false, 180},
        {2, 100, 10, false, 22, false, 180},      {1000, 0.085L, 0, true, 22, false, 90},
        {3, 12.5L, 12.5L, true, 22, false, 32.82L}, {1.005L, 100, 0, true, 22, false, 101},
        {1.5L, 0.33333L, 0, true, 22, false, 0.5L}, {0, 100, 0, true, 22, false, 0},
        {1, 122, 0, true, 22, true, 100},         {1, 122, 10, true, 22, true, 90},
        {-1, 50, 0, true, 22, false, -50},        {1, 10, 120, true, 22, false, -2},
        {1, 10, 15, false, 22, false, -5},
    };
    // The discounted unit price is rounded before it is multiplied. For 3 × 12.5 at 12.5%, the
    // unit price 10.9375 rounds to 10.94, and 10.94 × 3 gives 32.82. A VAT-inclusive 122 at 22%
    // becomes 100. An amount discount is taken from each unit: (100 − 10) × 2 = 180.
    for (const auto& c : casi)
        EXPECT_DOUBLE_EQ(double(ImportoRiga(c.q, c.prezzo, c.sconto, c.percentuale, c.iva, c.ivato)),
                         double(c.atteso))
            << double(c.q) << " x " << double(c.prezzo);
    // A VAT rate of -100 with a VAT-inclusive price is rejected with EConvertError.
    EXPECT_THROW(ImportoRiga(1, 10, 0, true, -100, true), rtl::EConvertError);
    ImpostaDecimali(0, 0, 0, 0);
}

TEST(PassoArticoli, ControlloRiga)
{
    const struct {
        RigaInserita riga;
        EsitoRiga atteso;
    } casi[] = {
        {{"", "", 0, 0, 0, ""}, EsitoRiga::Vuota},
        {{"Consulenza", "", 2, 100, 200, ""}, EsitoRiga::MancaCodiceIva},
        {{"Consulenza", "", 2, 100, 200, "  "}, EsitoRiga::MancaCodiceIva},
        {{"Consulenza", "", 2, 100, 200, "22"}, EsitoRiga::Valida},
        {{"Consulenza", "", 0, 100, 0, ""}, EsitoRiga::Valida},
        {{"", "Solo descrizione", 0, 0, 0, ""}, EsitoRiga::Valida},
        {{"", "", 0, 5, 0, ""}, EsitoRiga::Valida},
    };
    // A line with everything empty is Vuota. A name with a non-zero total and a blank or
    // space-only VAT code is MancaCodiceIva. A zero total needs no code, and a description alone
    // or a price alone is valid.
    for (const auto& c : casi) EXPECT_EQ(ControlloRiga(c.riga), c.atteso) << c.riga.nome << c.riga.descrizione;
}

TEST(PassoArticoli, ConfermaArticoloSoloSeArchiviatoEGiaPresente)
{
    // A question is asked only when archiving is requested and the name is already in the table;
    // otherwise the call returns true with no dialog. Answer 6 (Yes) gives true and 7 (No) gives
    // false.
    ComposizioneProva p;
    auto& articoli = p.dc().TabellaArticoli;
    articoli.Append();
    articoli.FieldByName("Nome")->SetAsString("Viti");
    articoli.Post();
    EXPECT_TRUE(ConfermaArticolo(articoli, "Viti", false));
    EXPECT_TRUE(ConfermaArticolo(articoli, "Dadi", true));
    EXPECT_TRUE(p.dialoghi.calls.empty());
    p.dialoghi.Answer(7);
    EXPECT_FALSE(ConfermaArticolo(articoli, "Viti", true));
    p.dialoghi.Answer(6);
    EXPECT_TRUE(ConfermaArticolo(articoli, "Viti", true));
    EXPECT_NE(p.dialoghi.calls.back().caption.find("Conferma sovrascrittura dati articolo"), std::string::npos);
}

namespace {
// Collects Nome from every row, then moves back by the difference in record numbers, so the
// caller's current line is unchanged.
std::vector<std::string> Nomi(db::TDataSet& righe)
{
    std::vector<std::string> v;
    const int posizione = righe.RecNo();
    for (righe.First(); !righe.Eof(); righe.Next()) v.push_back(righe.FieldByName("Nome")->AsString());
    righe.MoveBy(posizione - righe.RecNo());
    return v;
}
} // namespace

TEST(PassoArticoli, RigheProssimaEliminaESposta)
{
    ComposizioneProva p;
    auto& righe = p.dc().TabellaArticoliInFattura;
    // On an empty table, AssicuraRiga adds one line.
    righe::AssicuraRiga(righe);
    EXPECT_EQ(righe.RecordCount(), 1);
    righe::EliminaCorrente(righe);
    EXPECT_EQ(righe.RecordCount(), 1); // the last one deleted leaves an empty line
    EXPECT_EQ(righe.FieldByName("Nome")->AsString(), "");
    righe.EmptyTable();

    for (const char* n : {"A", "B", "C"}) p.Riga(n, 1);
    righe.First();
    // Sposta with true moves the current line up and with false moves it down, and the moved line
    // stays current.
    righe::Sposta(righe, true); // nothing on the first line
    EXPECT_EQ(Nomi(righe), (std::vector<std::string>{"A", "B", "C"}));
    righe::Sposta(righe, false);
    EXPECT_EQ(Nomi(righe), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(righe.FieldByName("Nome")->AsString(), "A"); // the moved line stays current
    righe::Sposta(righe, false);
    righe::Sposta(righe, false); // nothing on the last line
    EXPECT_EQ(Nomi(righe), (std::vector<std::string>{"B", "C", "A"}));
    righe::Sposta(righe, true);
    EXPECT_EQ(Nomi(righe), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(righe.FieldByName("Nome")->AsString(), "A");
    EXPECT_DOUBLE_EQ(righe.FieldByName("Prezzo")->AsFloat(), 1.0);

    righe.Last();
    // On the last line, Prossima appends an empty line, making four. On an earlier line it only
    // moves to the next one.
    righe::Prossima(righe);
    EXPECT_EQ(righe.RecordCount(), 4);
    EXPECT_EQ(righe.FieldByName("Nome")->AsString(), "");
    righe.First();
    righe::Prossima(righe);
    EXPECT_EQ(righe.FieldByName("Nome")->AsString(), "A");
    righe::EliminaCorrente(righe);
    // Deleting A leaves B, C and the empty line appended earlier.
    EXPECT_EQ(Nomi(righe), (std::vector<std::string>{"B", "C", ""}));
}

TEST(PassoArticoli, ScontoDiChiusuraSostituisceOgniScontoETogliLeRigheVuote)
{
    ComposizioneProva p;
    auto& righe = p.dc().TabellaArticoliInFattura;
    // The two lines have a 5 percent discount and a discount of 3 as an amount, and each is
    // followed by an empty line.
    p.Riga("Percentuale", 100, 1, 5, true);
    p.Riga("", 0);
    p.Riga("Importo", 100, 1, 3, false);
    p.Riga("", 0);
    // A closing discount of 10 drops both empty lines. It sets every remaining line to a 10
    // percent discount, so the amount discount becomes a percentage one.
    righe::ApplicaScontoChiusura(righe, 10);
    EXPECT_EQ(righe.RecordCount(), 2);
    for (righe.First(); !righe.Eof(); righe.Next()) {
        EXPECT_DOUBLE_EQ(righe.FieldByName("Sconto")->AsFloat(), 10.0);
        EXPECT_TRUE(righe.FieldByName("ScontoPercentuale")->AsBoolean());
    }
}
