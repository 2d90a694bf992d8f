// The archive service on a temporary company tree: storing documents of every
// kind through the document core's save, reopening them identical, editing
// and re-saving, the next number, finding by key, the date-order check, and a
// save that fails at any step leaving every file as it was.
#include "archive/ArchivioDocumenti.h"
#include "archive/NomiTipologia.h"
#include "tests/archive/ArchiveTree.h"

#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"
#include "documents/DocumentoFile.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/SalvataggioInterrotto.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace archivetest;

namespace {

// Four lines in: two priced ones, one with only a description and one entirely empty. The save
// drops the empty line, so three are stored. The taxable 255 checked later is 2×100 + 1×55.
const std::vector<Riga> DueRighe = {{"A1", "Consulenza", 2, 100}, {"", "Riga descrittiva", 0, 0},
                                    {"", "", 0, 0}, {"B2", "Trasferta", 1, 55, 10}};

struct Archivio : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;

    // A vecchio of -1 stores a new document. A number of 0 or more, with its modifier, is the
    // stored document the save replaces.
    void Salva(int vecchio = -1, const std::string& vecchioModificatore = "")
    {
        documents::IstanzaCalcolaImporti().SalvaDocumento(vecchio, vecchioModificatore, false, false);
    }
    // The raw bytes of the lines table, so a reopened document can be compared with the saved one
    // byte for byte.
    std::string Righe() { return tree.Bytes(tree.dc->TabellaArticoliInFattura); }
    std::string Testata() { return tree.Bytes(tree.dc->TabellaClienteInFattura); }
    // The trailing slash lets a file name be appended directly.
    std::string Cartella(const std::string& codice) { return tree.Ditta() + codice + "/"; }
};

TEST_F(Archivio, OgniTipoSiSalvaESiRiapreIdentico)
{
    // The part is the document type recorded in the index row; the code is the folder holding the
    // file. Credit notes and accompanying invoices go into the FT folder.
    struct Caso {
        const char* parte;
        const char* codice;
        const char* modificatore;
    } casi[] = {{"FT", "FT", ""}, {"NA", "FT", "B"}, {"AC", "FT", ""}, {"PV", "PV", ""}, {"DT", "DT", "X"}};
    int numero = 1;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.parte);
        const rtl::TDateTime data = Giorno(2011, 2, 3);
        // The three FT-folder types share one series, so they get 1, 2 and 3, while PV and DT each
        // start again at 1.
        const int atteso = tree.archivio->ProssimoNumero(2011);
        tree.Componi(c.parte, atteso, c.modificatore, "Bianchi Srl", data, DueRighe);
        Salva();
        const std::string righe = Righe(), testata = Testata();
        EXPECT_EQ(tree.dc->TabellaArticoliInFattura.RecordCount(), 3); // the empty line went

        const std::string file = Cartella(c.codice) + data::TDC::NomeDocumento(atteso, c.modificatore, "Bianchi Srl", data) + ".pnt";
        ASSERT_TRUE(rtl::FileExists(file)) << file;
        // unzip -t shows the .pnt is a readable zip archive. The lines entry must come before the
        // header entry in its listing.
        const auto prova = testsupport::RunCommand("unzip -t " + testsupport::ShellQuoted(file));
        EXPECT_EQ(prova.exitCode, 0) << prova.output;
        EXPECT_NE(prova.output.find("Articoli.aft"), std::string::npos);
        EXPECT_LT(prova.output.find("Articoli.aft"), prova.output.find("Cliente.cft"));

        // A different document is put in the tables first, so equal bytes afterwards prove
        // ApriDocumento really reloaded them.
        tree.Componi("FT", 99, "", "Altro", data, {});
        // Selecting by type points ApriDocumento at the folder that type is stored in.
        tree.archivio->SelezionaArchivioDaTipologia(c.parte);
        ASSERT_TRUE(tree.archivio->ApriDocumento(atteso, c.modificatore, "Bianchi Srl", data));
        EXPECT_EQ(Righe(), righe);
        EXPECT_EQ(Testata(), testata);

        // The index row carries the totals of the header.
        tree.archivio->CaricaElencoDocumenti(2011);
        ASSERT_TRUE(tree.archivio->TrovaDocumento(atteso, c.modificatore));
        const auto& riga = tree.dc->TabellaFatture;
        EXPECT_EQ(riga.FieldByName("Tipologia")->AsString(), c.parte);
        EXPECT_EQ(riga.FieldByName("Denominazione")->AsString(), "Bianchi Srl");
        // A credit note's row carries the total negated: -255 instead of 255.
        const double segno = std::string(c.parte) == "NA" ? -1 : 1;
        EXPECT_DOUBLE_EQ(riga.FieldByName("ImportoTotale")->AsFloat(), segno * 255);
        EXPECT_TRUE(rtl::FileExists(tree.archivio->PercorsoElencoDocumenti(2011, c.codice)));
        ++numero;
    }
    // Invoices, credit notes and accompanying invoices share one series.
    tree.archivio->SelezionaArchivio("Fatture");
    // After FT 1, NA 2 and AC 3, the shared series goes on at 4.
    EXPECT_EQ(tree.archivio->ProssimoNumero(2011), 4);
}

TEST_F(Archivio, UnDocumentoModificatoSostituisceIlPrecedente)
{
    const rtl::TDateTime data = Giorno(2012, 5, 4);
    tree.Componi("FT", 1, "", "Rossi", data, DueRighe);
    Salva();
    tree.Componi("FT", 2, "", "Verdi", data, DueRighe);
    Salva();
    // Number 1 gets another recipient and date: the old file goes, the row follows.
    tree.archivio->ProssimoNumero(2012);
    tree.Componi("FT", 1, "", "Neri & C.", Giorno(2012, 5, 6), DueRighe);
    // Passing 1 marks this save as an edit of number 1. Its file under the old name and date is
    // replaced rather than kept beside the new one.
    Salva(1, "");
    const auto files = tree.Istantanea();
    // Names follow "Doc<number> - <recipient> (<day>-<month>-<year>)" with no leading zeros, so 4
    // May 2012 gives "(4-5-2012)".
    EXPECT_FALSE(files.count("FT/Doc1 - Rossi (4-5-2012).pnt"));
    EXPECT_TRUE(files.count("FT/Doc1 - Neri & C. (6-5-2012).pnt"));
    EXPECT_TRUE(files.count("FT/Doc2 - Verdi (4-5-2012).pnt"));
    tree.archivio->CaricaElencoDocumenti(2012);
    // Still two rows: the edit replaced row 1 instead of adding one.
    EXPECT_EQ(tree.dc->TabellaFatture.RecordCount(), 2);
    ASSERT_TRUE(tree.archivio->TrovaDocumento(1, ""));
    EXPECT_EQ(tree.dc->TabellaFatture.FieldByName("Denominazione")->AsString(), "Neri & C.");
}

TEST_F(Archivio, UnGuastoInOgniPassoDelSalvataggioLasciaLArchivioComEra)
{
    const rtl::TDateTime data = Giorno(2012, 5, 4);
    tree.Componi("FT", 1, "", "Rossi", data, DueRighe);
    Salva();
    tree.Componi("FT", 2, "", "Verdi", data, DueRighe);
    Salva();
    const auto prima = tree.Istantanea();
    std::vector<std::string> passi;
    // A successful edit is run once just to collect the names of its steps. That list sets how
    // many failure positions are tried.
    tree.archivio->OnPasso = [&](const std::string& p) { passi.push_back(p); };
    tree.archivio->ProssimoNumero(2012);
    tree.Componi("FT", 1, "", "Neri", Giorno(2012, 5, 6), DueRighe);
    Salva(1, "");
    const auto dopo = tree.Istantanea();
    ASSERT_GE(passi.size(), 4u);

    for (std::size_t guasto = 0; guasto < passi.size(); ++guasto) {
        SCOPED_TRACE(passi[guasto]);
        // Back to the stored state before each try.
        for (const auto& [nome, byte] : dopo)
            std::filesystem::remove(tree.Ditta() + nome);
        for (const auto& [nome, byte] : prima)
            tree.dir.write("Comune/Data/Rossi/" + nome, byte);
        std::size_t passo = 0;
        // The counter restarts with each try, so try k throws at exactly the k-th step, e.g.
        // guasto 0 fails the very first step.
        tree.archivio->OnPasso = [&](const std::string&) {
            if (passo++ == guasto)
                throw rtl::EWriteError("guasto simulato");
        };
        tree.archivio->ProssimoNumero(2012);
        tree.Componi("FT", 1, "", "Neri", Giorno(2012, 5, 6), DueRighe);
        EXPECT_THROW(Salva(1, ""), rtl::EWriteError);
        // The files must match the snapshot exactly, and the loaded index must still hold its two
        // rows.
        EXPECT_EQ(tree.Istantanea(), prima);
        EXPECT_EQ(tree.dc->TabellaFatture.RecordCount(), 2);
    }
}

TEST_F(Archivio, UnaCartellaCheNonPrendeFileNonCambiaNulla)
{
    // The archive folder of quotes is a plain file: nothing can be created in it.
    tree.dir.write("Comune/Data/Rossi/PV", "non una cartella");
    tree.Componi("FT", 1, "", "Rossi", Giorno(2012, 5, 4), DueRighe);
    Salva();
    const auto prima = tree.Istantanea();
    tree.archivio->SelezionaArchivio("Preventivi");
    tree.Componi("PV", 1, "", "Neri", Giorno(2012, 5, 6), DueRighe);
    // Any rtl::Exception is accepted here, since the failure comes from the file system rather
    // than a simulated step.
    EXPECT_THROW(Salva(), rtl::Exception);
    EXPECT_EQ(tree.Istantanea(), prima);
}

TEST_F(Archivio, UnaCartellaDiSolaLetturaNonCambiaNulla)
{
    // Permission bits do not stop root, so the failure this test needs would never happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    tree.Componi("FT", 1, "", "Rossi", Giorno(2012, 5, 4), DueRighe);
    Salva();
    const auto prima = tree.Istantanea();
    ::chmod(Cartella("FT").c_str(), 0555);
    tree.archivio->ProssimoNumero(2012);
    tree.Componi("FT", 1, "", "Neri", Giorno(2012, 5, 6), DueRighe);
    EXPECT_THROW(Salva(1, ""), rtl::Exception);
    ::chmod(Cartella("FT").c_str(), 0755);
    EXPECT_EQ(tree.Istantanea(), prima);
}

TEST_F(Archivio, UnIndiceDanneggiatoFermaIlSalvataggio)
{
    tree.Componi("FT", 1, "", "Rossi", Giorno(2012, 5, 4), DueRighe);
    Salva();
    const std::string indice = tree.archivio->PercorsoElencoDocumenti(2012, "FT");
    // Only the first 100 bytes of the stored index are kept, cutting it off partway through.
    tree.dir.write("Comune/Data/Rossi/FT2012.DAT", testsupport::TempDir::read(indice).substr(0, 100));
    const auto prima = tree.Istantanea();
    // No number is given from a damaged index: it could repeat a stored one.
    EXPECT_THROW(tree.archivio->ProssimoNumero(2012), rtl::Exception);
    tree.Componi("FT", 2, "", "Verdi", Giorno(2012, 5, 4), DueRighe);
    EXPECT_THROW(Salva(), rtl::Exception);
    EXPECT_EQ(tree.Istantanea(), prima);
}

TEST_F(Archivio, ProssimoNumeroETrovaDocumento)
{
    tree.archivio->SelezionaArchivio("Fatture");
    EXPECT_EQ(tree.archivio->ProssimoNumero(2011), 1);
    const rtl::TDateTime data = Giorno(2011, 3, 1);
    // Numbering starts at 5 with modifiers A, none and B. The next number is the highest stored
    // plus one, whatever the modifiers.
    for (auto [n, s] : std::vector<std::pair<int, std::string>>{{5, "A"}, {6, ""}, {7, "B"}}) {
        tree.Componi("FT", n, s, "Cliente", data, DueRighe);
        Salva();
    }
    EXPECT_EQ(tree.archivio->ProssimoNumero(2011), 8);
    // Lookup needs both the number and the modifier to match, and the modifier comparison is
    // case-sensitive.
    EXPECT_FALSE(tree.archivio->TrovaDocumento(5, ""));
    EXPECT_TRUE(tree.archivio->TrovaDocumento(5, "A"));
    EXPECT_FALSE(tree.archivio->TrovaDocumento(5, "a"));
    EXPECT_TRUE(tree.archivio->TrovaDocumento(6, ""));

    // The loaded index goes back to its own file, whatever archive is current now.
    tree.archivio->SelezionaArchivio("Preventivi");
    tree.archivio->SalvaElencoDocumenti(2011);
    // Selecting another archive does not redirect the save. The index goes back to the invoice
    // file, so no quotes index appears.
    EXPECT_FALSE(rtl::FileExists(tree.archivio->PercorsoElencoDocumenti(2011, "PV")));
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->CaricaElencoDocumenti(2011);
    EXPECT_EQ(tree.dc->TabellaFatture.RecordCount(), 3);

    const archive::TotaliDocumento t = archive::TotaliRigaDocumento(tree.dc->TabellaFatture);
    EXPECT_DOUBLE_EQ(t.imponibile, 255);
    EXPECT_GT(t.iva, 49);
    // The total must be the sum of its five parts, and the gross amount the taxable plus the
    // discount.
    EXPECT_DOUBLE_EQ(t.totale, t.imponibile + t.contributi + t.iva + t.ritenuta + t.enasarco);
    EXPECT_DOUBLE_EQ(t.lordo, t.imponibile + t.sconto);
}

TEST_F(Archivio, VerificaProgressivitaChiedeSoloPerLaStessaSerie)
{
    tree.archivio->SelezionaArchivio("Fatture");
    tree.Componi("FT", 9, "", "A", Giorno(2011, 3, 5), DueRighe);
    Salva();
    tree.Componi("FT", 9, "B", "A", Giorno(2011, 3, 5), DueRighe);
    Salva();
    tree.archivio->ProssimoNumero(2011);
    // The scripted dialog answers No to the next question.
    dialoghi.Answer(support::IDNO);
    // Number 10 dated 1 March would come before number 9 of 5 March. After the question and the
    // No, the check fails.
    EXPECT_FALSE(tree.archivio->VerificaProgressivita(10, "", Giorno(2011, 3, 1)));
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].caption, "Attenzione!");
    EXPECT_NE(dialoghi.calls[0].text.find("(fattura 9)."), std::string::npos);
    // Only one dialog is ever shown: number 9, and number 11 on 5 March, are accepted without
    // asking.
    EXPECT_TRUE(tree.archivio->VerificaProgressivita(9, "", Giorno(2011, 3, 1)));
    EXPECT_TRUE(tree.archivio->VerificaProgressivita(11, "", Giorno(2011, 3, 5)));
    // For 1 March, the first later-dated document returned is number 9.
    EXPECT_EQ(tree.archivio->PrimoDocumentoPosteriore(10, "B", Giorno(2011, 3, 1)), 9);
    EXPECT_EQ(dialoghi.calls.size(), 1u);
}

TEST_F(Archivio, UnDocumentoDannеggiatoNonSiApre)
{
    tree.Componi("FT", 1, "", "Rossi", Giorno(2012, 5, 4), DueRighe);
    Salva();
    const std::string file = Cartella("FT") + "Doc1 - Rossi (4-5-2012).pnt";
    std::string byte = testsupport::TempDir::read(file);
    // XOR with 0x5A flips bits in the middle byte, damaging the stored archive without changing
    // its size.
    byte[byte.size() / 2] ^= 0x5A;
    tree.dir.write("Comune/Data/Rossi/FT/Doc1 - Rossi (4-5-2012).pnt", byte);
    tree.Componi("FT", 2, "", "Altro", Giorno(2012, 5, 4), DueRighe);
    const std::string righe = Righe(), testata = Testata();
    EXPECT_FALSE(tree.archivio->ApriDocumento(1, "", "Rossi", Giorno(2012, 5, 4)));
    // A failed open must leave the document currently in the tables untouched.
    EXPECT_EQ(Righe(), righe);
    EXPECT_EQ(Testata(), testata);
    // A file that does not exist also makes the open return false.
    EXPECT_FALSE(tree.archivio->ApriDocumento(3, "", "Nessuno", Giorno(2012, 5, 4)));
}

TEST(NomiTipologia, CodiciENomi)
{
    // The result is "folder.part". Name matching ignores case and accepts plural forms, and an
    // empty name falls back to "FT.FT".
    EXPECT_EQ(archive::CodiceTipologiaDaNome("fattura accompagnatoria"), "FT.AC");
    EXPECT_EQ(archive::CodiceTipologiaDaNome(""), "FT.FT");
    EXPECT_EQ(archive::CodiceTipologiaDaNome("Note d'accredito"), "FT.NA");
    EXPECT_EQ(archive::CodiceTipologiaDaNome("documento di trasporto"), "DT.DT");
    EXPECT_EQ(archive::CodiceTipologiaDaNome("Preventivi"), "PV.PV");
    EXPECT_EQ(archive::NomeTipologia("ft"), "Fattura");
    // NomeTipologia accepts only a bare part code, in any case; a full "folder.part" code gives an
    // empty name.
    EXPECT_EQ(archive::NomeTipologia("FT.FT"), "");
    EXPECT_EQ(archive::NomeTipologia("na"), "Nota d'accredito");
}

} // namespace

namespace {

// A document save killed at any point of writing the document file leaves the
// stored file whole, and the next save leaves no temporary file beside it.
TEST_F(Archivio, UnSalvataggioUccisoNonLasciaTemporanei)
{
    using testsupport::Momento;
    const rtl::TDateTime data = Giorno(2012, 5, 4);
    const std::string file = tree.archivio->CartellaArchivio("FT") + "Doc1 - Rossi (4-5-2012).pnt";
    // Each moment is a stage at which UccidiDuranteIlSalvataggio kills the write. The index i it
    // passes changes the line's description on every attempt.
    for (Momento momento : {Momento::Aperto, Momento::Scritto, Momento::Nominato}) {
        SCOPED_TRACE(static_cast<int>(momento));
        std::string salvato;
        ASSERT_TRUE(testsupport::UccidiDuranteIlSalvataggio(momento, [&](int i) {
            tree.Componi("FT", 1, "", "Rossi", data, {{"A", std::to_string(i), 1, 10}});
            documents::ScriviDocumentoFile(file, tree.dc->TabellaArticoliInFattura, tree.dc->TabellaClienteInFattura,
                                           tree.dc->SaveFormat);
        }));
        // The file read back must equal the document written with i = 1. A write killed partway
        // never replaces the stored file with a partial one.
        tree.Componi("FT", 1, "", "Rossi", data, {{"A", "1", 1, 10}});
        const std::string righe = Righe();
        documents::LeggiDocumentoFile(file, tree.dc->TabellaArticoliInFattura, tree.dc->TabellaClienteInFattura,
                                      tree.dc->SaveFormat);
        EXPECT_EQ(Righe(), righe);
        documents::ScriviDocumentoFile(file, tree.dc->TabellaArticoliInFattura, tree.dc->TabellaClienteInFattura,
                                       tree.dc->SaveFormat);
        // rfind with position 0 tests for a prefix. No scratch file named ".Doc1…" may be left
        // after the following complete save.
        for (const auto& e : std::filesystem::directory_iterator(Cartella("FT")))
            EXPECT_NE(e.path().filename().string().rfind(".Doc1", 0), 0u) << e.path();
    }
}

} // namespace
