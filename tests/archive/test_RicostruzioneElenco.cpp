// Rebuilding a yearly index from the document files: the rebuilt index equals
// the saved one, names are read back into number, suffix, recipient and date,
// bad files and files sharing a number are listed and left out, and refusing
// or stopping writes nothing.
#include "archive/RicostruzioneElenco.h"
#include "tests/archive/ArchiveTree.h"

#include "Support/RapportoErrore.h"
#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"
#include "documents/DocumentoFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderNames.h"
#include "platform/rtl/Paths.h"
#include "platform/zip/UnZip.h"
#include "tests/platform/zip/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

using namespace archivetest;

namespace {

// The names in a folder.
std::set<std::string> Elenco(const std::filesystem::path& cartella)
{
    std::set<std::string> nomi;
    for (const auto& e : std::filesystem::directory_iterator(cartella))
        nomi.insert(e.path().filename().string());
    return nomi;
}

struct Ricostruzione : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;

    void Salva(const std::string& parte, int n, const std::string& s, const std::string& cliente, rtl::TDateTime d,
               int vecchioNumero = -1, double quantita = 2)
    {
        tree.Componi(parte, n, s, cliente, d, {{"A", "x", quantita, 10}, {"B", "y", 1, 5, 10}});
        auto& t = tree.dc->TabellaClienteInFattura;
        t.Edit();
        t.FieldByName("Pagato")->SetAsBoolean(n % 2 == 0);
        t.FieldByName("DataScadenza")->SetAsDateTime(d + 30);
        t.Post();
        documents::IstanzaCalcolaImporti().SalvaDocumento(vecchioNumero, "", false, false);
    }

    // How many bytes lie from the first to the last that differ between two
    // files' bytes; all of them when their lengths differ.
    static std::size_t TrattoCambiato(const std::string& prima, const std::string& dopo)
    {
        if (prima.size() != dopo.size())
            return std::max(prima.size(), dopo.size());
        std::size_t primo = 0, ultimo = dopo.size();
        while (primo < ultimo && dopo[primo] == prima[primo])
            ++primo;
        while (ultimo > primo && dopo[ultimo - 1] == prima[ultimo - 1])
            --ultimo;
        return ultimo - primo;
    }

    // The loaded index as the texts of its fields, row by row. Protetta is not
    // kept in the document file, so a rebuilt row cannot know it.
    std::vector<std::string> Righe()
    {
        std::vector<std::string> righe;
        auto& e = tree.dc->TabellaFatture;
        for (e.First(); !e.Eof(); e.Next()) {
            std::string riga;
            for (int i = 0; i < e.Fields().Count(); ++i)
                if (e.Fields()[i]->FieldName() != "Protetta")
                    riga += e.Fields()[i]->FieldName() + "=" + e.Fields()[i]->AsString() + ";";
            righe.push_back(riga);
        }
        return righe;
    }
};

TEST_F(Ricostruzione, LIndiceRicostruitoEQuelloSalvato)
{
    Salva("FT", 1, "", "Rossi", Giorno(2011, 1, 10));
    Salva("NA", 2, "", "Rossi - Bianchi", Giorno(2011, 5, 3));
    Salva("FT", 2, "B", "Verdi", Giorno(2011, 6, 1));
    Salva("FT", 1, "", "Altro anno", Giorno(2012, 1, 1));
    const std::string indice = tree.archivio->PercorsoElencoDocumenti(2011, "FT");
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->CaricaElencoDocumenti(2011);
    const auto salvato = Righe();
    std::filesystem::remove(indice);

    tree.archivio->SelezionaArchivio("Preventivi");
    ASSERT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    EXPECT_EQ(tree.archivio->ArchivioCorrente(), "PREVENTIVI");
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].text, "La ricostruzione dell'archivio fatture è andata a buon fine.");
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->CaricaElencoDocumenti(2011);
    EXPECT_EQ(Righe(), salvato);
}

// Each row is written as the save writes it: the rebuild of an index the
// program wrote gives back its bytes and leaves the file alone, and a document saved again after the
// rebuild finds its row as long as before, so only that row is written.
TEST_F(Ricostruzione, LaRicostruzioneRidaIByteDelSalvataggioELaRigaSiRiscriveSulPosto)
{
    Salva("FT", 1, "", "Rossi", Giorno(2011, 1, 10));
    Salva("NA", 2, "", "Rossi - Bianchi", Giorno(2011, 5, 3));
    Salva("FT", 2, "B", "Verdi", Giorno(2011, 6, 1));
    const std::string indice = tree.archivio->PercorsoElencoDocumenti(2011, "FT");
    const std::string salvato = testsupport::TempDir::read(indice);
    const rtl::FileStamp primaDellaRicostruzione = rtl::StampOf(indice);
    ASSERT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    EXPECT_EQ(testsupport::TempDir::read(indice), salvato);
    EXPECT_TRUE(rtl::StampOf(indice).SameFile(primaDellaRicostruzione)) << "an index holding those bytes was written";

    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->CaricaElencoDocumenti(2011);
    const rtl::FileStamp letto = rtl::StampOf(indice);
    Salva("FT", 1, "", "Rossi", Giorno(2011, 1, 10), 1, 3);
    EXPECT_TRUE(rtl::StampOf(indice).SameFile(letto)) << "the index was written whole";
    // Only the amounts of the first row changed.
    const std::size_t cambiati = TrattoCambiato(salvato, testsupport::TempDir::read(indice));
    EXPECT_GT(cambiati, 0u);
    EXPECT_LT(cambiati, 100u);
}

// A rebuild that writes other bytes than the index held (rows another
// program wrote otherwise than the documents give them) leaves the program in
// step with what it wrote: the next save writes only its own row, in place,
// and a program started after it still proposes the next number from the
// index's summary, without reading the index.
TEST_F(Ricostruzione, DopoUnaRicostruzioneCheCambiaLIndiceIlSalvataggioRiscriveSoloLaSuaRiga)
{
    Salva("FT", 1, "", "Rossi", Giorno(2011, 1, 10));
    Salva("FT", 2, "", "Verdi", Giorno(2011, 2, 10));
    Salva("FT", 3, "", "Bianchi", Giorno(2011, 3, 10));
    const std::string indice = tree.archivio->PercorsoElencoDocumenti(2011, "FT");
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->CaricaElencoDocumenti(2011);
    auto& elenco = tree.dc->TabellaFatture;
    elenco.First();
    elenco.Next();
    elenco.Edit();
    elenco.FieldByName("ImportoTotale")->SetAsFloat(12345);
    elenco.Post();
    tree.archivio->SalvaElencoDocumenti(2011);
    const std::string diverso = testsupport::TempDir::read(indice);

    ASSERT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    const std::string ricostruito = testsupport::TempDir::read(indice);
    ASSERT_NE(ricostruito, diverso);
    const rtl::FileStamp scritto = rtl::StampOf(indice);
    Salva("FT", 3, "", "Bianchi", Giorno(2011, 3, 10), 3, 3);
    EXPECT_TRUE(rtl::StampOf(indice).SameFile(scritto)) << "the index was written whole";
    const std::size_t cambiati = TrattoCambiato(ricostruito, testsupport::TempDir::read(indice));
    EXPECT_GT(cambiati, 0u);
    EXPECT_LT(cambiati, 100u);

    tree.archivio = std::make_unique<archive::TArchivioDocumenti>(*tree.dc);
    tree.archivio->SelezionaArchivio("Fatture");
    elenco.EmptyTable();
    EXPECT_EQ(tree.archivio->NumeroProposto(2011), 4);
    EXPECT_EQ(elenco.RecordCount(), 0) << "the index was read";
}

TEST_F(Ricostruzione, FileIllegibiliSonoElencatiERifiutareNonScriveNulla)
{
    Salva("FT", 1, "", "Rossi", Giorno(2011, 1, 10));
    const std::string cartella = "Comune/Data/Rossi/FT/";
    tree.dir.write(cartella + "Doc-3 - X (1-1-2011).pnt", "x");
    tree.dir.write(cartella + "DocA - X (1-1-2011).pnt", "x");
    tree.dir.write(cartella + "Doc4 - Guasto (1-1-2011).pnt", "non è uno zip");
    const auto prima = tree.Istantanea();
    dialoghi.Answer(support::IDNO); // no error list
    dialoghi.Answer(support::IDNO); // do not confirm
    EXPECT_FALSE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    EXPECT_EQ(tree.Istantanea(), prima);
    const auto& c = dialoghi.calls;
    auto domanda = std::find_if(c.begin(), c.end(), [](const auto& x) { return x.caption == "Errore ricostruzione"; });
    ASSERT_NE(domanda, c.end());
    EXPECT_NE(domanda->text.find("ricostruire i dati di 3 documenti"), std::string::npos);

    // Saving the list puts it beside the logs, under its own name, and says
    // where; confirming writes an index of the one good file.
    const auto cartellaCorrente = Elenco(std::filesystem::current_path());
    dialoghi.calls.clear();
    dialoghi.Answer(support::IDYES);
    dialoghi.Answer(support::IDOK); // where the list was saved
    dialoghi.Answer(support::IDYES);
    EXPECT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    const std::string elenco = support::CartellaRapportoErrore() + archive::FileErroriRicostruzione;
    const std::string testo = testsupport::TempDir::read(elenco);
    EXPECT_NE(testo.find("Doc-3 - X (1-1-2011).pnt' (non è stato possibile ricostruire il numero fattura)"),
              std::string::npos);
    EXPECT_NE(testo.find("DocA - X (1-1-2011).pnt' ( "), std::string::npos);
    EXPECT_NE(testo.find("Doc4 - Guasto"), std::string::npos);
    EXPECT_TRUE(std::any_of(c.begin(), c.end(), [&](const auto& x) { return x.text.find(elenco) != std::string::npos; }));
    EXPECT_EQ(Elenco(std::filesystem::current_path()), cartellaCorrente);
    EXPECT_TRUE(dialoghi.answers.empty());
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->CaricaElencoDocumenti(2011);
    EXPECT_EQ(tree.dc->TabellaFatture.RecordCount(), 1);
}

// A document whose lines entry has the right checksum but rows that do not
// load would not open: the rebuild lists it with the unreadable files, never
// says that all went well, and the confirmed index leaves it out.
TEST_F(Ricostruzione, RigheCheNonSiCaricanoSonoUnFileIllegibile)
{
    Salva("FT", 1, "", "Rossi", Giorno(2011, 1, 10));
    Salva("FT", 2, "", "Verdi", Giorno(2011, 2, 1));
    const std::string documento = tree.Ditta() + "FT/Doc2 - Verdi (1-2-2011).pnt";
    std::vector<std::string> entrate;
    {
        zip::TUnZip unzip;
        unzip.SetArchiveName(documento);
        ASSERT_TRUE(unzip.ExtractToMemory({documents::EntrataArticoli, documents::EntrataCliente}, entrate));
    }
    // The lines' definitions whole, their list of rows cut short of its end;
    // both entries stored with their right checksum.
    std::vector<ziptest::RawEntry> grezze;
    for (const auto& [nome, byte] : {std::pair{documents::EntrataArticoli, entrate[0].substr(0, entrate[0].size() - 2)},
                                     std::pair{documents::EntrataCliente, entrate[1]}}) {
        const ziptest::Bytes b = ziptest::ToBytes(byte);
        grezze.push_back({nome, 0, 0, b, static_cast<std::uint32_t>(b.size()), ziptest::Crc(b)});
    }
    tree.dir.write("Comune/Data/Rossi/FT/Doc2 - Verdi (1-2-2011).pnt", ziptest::ToString(ziptest::MakeZip(grezze)));

    dialoghi.Answer(support::IDNO);  // no error list
    dialoghi.Answer(support::IDYES); // confirm the index without it
    EXPECT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    const auto& c = dialoghi.calls;
    for (const auto& chiamata : c)
        EXPECT_EQ(chiamata.text.find("buon fine"), std::string::npos);
    EXPECT_TRUE(std::any_of(c.begin(), c.end(), [](const auto& x) {
        return x.text.find("ricostruire i dati di 1 documenti") != std::string::npos;
    }));
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->CaricaElencoDocumenti(2011);
    auto& e = tree.dc->TabellaFatture;
    ASSERT_EQ(e.RecordCount(), 1);
    e.First();
    EXPECT_EQ(e.FieldByName("Fattura")->AsInteger(), 1);
    // The program cannot open it either.
    dialoghi.Answer(support::IDOK);
    EXPECT_FALSE(tree.archivio->CaricaDocumento(2, "", "Verdi", Giorno(2011, 2, 1)));
}

// Two files under one number (a save killed before it removed the replaced
// file, a copied file): the rebuild lists both and asks; it never indexes the
// number twice nor says that all went well.
TEST_F(Ricostruzione, FileConLoStessoNumeroSonoElencatiENonIndicizzati)
{
    Salva("FT", 5, "", "Rossi", Giorno(2011, 2, 1));
    Salva("FT", 6, "", "Verdi", Giorno(2011, 2, 2));
    const std::string cartella = tree.Ditta() + "FT/";
    std::filesystem::copy_file(cartella + "Doc5 - Rossi (1-2-2011).pnt", cartella + "Doc5 - Bianchi (3-2-2011).pnt");
    const auto prima = tree.Istantanea();

    dialoghi.Answer(support::IDNO);
    EXPECT_FALSE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    EXPECT_EQ(tree.Istantanea(), prima);
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].caption, "Numeri ripetuti");
    EXPECT_NE(dialoghi.calls[0].text.find("Doc5 - Bianchi (3-2-2011).pnt\nDoc5 - Rossi (1-2-2011).pnt\n"),
              std::string::npos);

    dialoghi.calls.clear();
    dialoghi.Answer(support::IDYES); // go on without them
    dialoghi.Answer(support::IDNO);  // no error list
    dialoghi.Answer(support::IDYES); // confirm the index without them
    EXPECT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    for (const auto& chiamata : dialoghi.calls)
        EXPECT_EQ(chiamata.text.find("buon fine"), std::string::npos);
    EXPECT_NE(dialoghi.calls[1].text.find("ricostruire i dati di 2 documenti"), std::string::npos);
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->CaricaElencoDocumenti(2011);
    auto& e = tree.dc->TabellaFatture;
    ASSERT_EQ(e.RecordCount(), 1);
    e.First();
    EXPECT_EQ(e.FieldByName("Fattura")->AsInteger(), 6);
}

// The rebuild reports its progress and stops when asked between files: the
// old index stays and nothing is asked.
TEST_F(Ricostruzione, UnaRicostruzioneInterrottaLasciaIlVecchioIndice)
{
    for (int n = 1; n <= 5; ++n)
        Salva("FT", n, "", "Cliente " + std::to_string(n), Giorno(2011, 3, n));
    const auto prima = tree.Istantanea();
    std::vector<int> posizioni;
    tree.archivio->Progresso = [&](const std::string&, const std::string&, int posizione, int massimo) {
        posizioni.push_back(posizione);
        EXPECT_EQ(massimo, posizione < 0 ? 0 : 5);
    };
    int domande = 0;
    tree.archivio->Interrotto = [&] { return ++domande > 3; };
    EXPECT_FALSE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    EXPECT_EQ(tree.Istantanea(), prima);
    EXPECT_TRUE(dialoghi.calls.empty());
    EXPECT_EQ(posizioni, (std::vector<int>{0, 1, 2, -1}));

    // Not stopped, it goes through every file and closes its progress.
    posizioni.clear();
    tree.archivio->Interrotto = nullptr;
    std::filesystem::remove(tree.archivio->PercorsoElencoDocumenti(2011, "FT"));
    EXPECT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
    EXPECT_EQ(posizioni, (std::vector<int>{0, 1, 2, 3, 4, -1}));
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->CaricaElencoDocumenti(2011);
    EXPECT_EQ(tree.dc->TabellaFatture.RecordCount(), 5);
}

// A program that ignores the lock deletes, empties or replaces a file the
// rebuild already read (or read ahead): the rebuild writes no index naming
// it and never says that all went well.
TEST_F(Ricostruzione, UnFileCambiatoDopoLaLetturaNonEDatoPerRicostruito)
{
    for (int n = 1; n <= 4; ++n)
        Salva("FT", n, "", "Cliente " + std::to_string(n), Giorno(2011, 3, n));
    const std::string cartella = tree.Ditta() + "FT/";
    const std::string primo = cartella + "Doc1 - Cliente 1 (1-3-2011).pnt";
    const std::string secondo = cartella + "Doc2 - Cliente 2 (2-3-2011).pnt";
    const struct {
        const char* nome;
        std::function<void()> cambia;
    } modi[] = {
        {"eliminato", [&] { std::filesystem::remove(primo); }},
        {"svuotato", [&] { std::filesystem::resize_file(primo, 0); }},
        {"sostituito",
         [&] {
             std::filesystem::copy_file(secondo, primo + ".nuovo");
             std::filesystem::rename(primo + ".nuovo", primo);
         }},
    };
    const std::string salvato = testsupport::TempDir::read(primo);
    for (const auto& modo : modi) {
        SCOPED_TRACE(modo.nome);
        tree.dir.write("Comune/Data/Rossi/FT/Doc1 - Cliente 1 (1-3-2011).pnt", salvato);
        const auto prima = tree.Istantanea();
        dialoghi.calls.clear();
        // Changed once every file was read or read ahead, before the index is written.
        tree.archivio->Progresso = [&](const std::string&, const std::string&, int posizione, int) {
            if (posizione == 3)
                modo.cambia();
        };
        EXPECT_FALSE(tree.archivio->RicostruisciElencoDocumenti("FT", 2011));
        tree.archivio->Progresso = nullptr;
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        EXPECT_EQ(dialoghi.calls[0].text, "Durante la ricostruzione, un altro programma ha cambiato i documenti "
                                          "dell'archivio: l'elenco non è stato scritto. Ripetere la ricostruzione.");
        auto dopo = tree.Istantanea();
        auto attesa = prima;
        dopo.erase("FT/Doc1 - Cliente 1 (1-3-2011).pnt");
        attesa.erase("FT/Doc1 - Cliente 1 (1-3-2011).pnt");
        EXPECT_EQ(dopo, attesa) << "the old index stays";
    }
}

TEST(NomeFile, NumeroSuffissoEData)
{
    std::string s;
    EXPECT_EQ(archive::NumeroDaNomeFile("Doc12.B - Rossi - Bianchi (3-5-2011).pnt", s), 12);
    EXPECT_EQ(s, "B");
    EXPECT_EQ(archive::NumeroDaNomeFile("Doc7 - X (1-1-2011).pnt", s), 7);
    EXPECT_EQ(s, "");
    EXPECT_THROW(archive::NumeroDaNomeFile("DocA - X (1-1-2011).pnt", s), rtl::EConvertError);
    EXPECT_EQ(archive::DataDaNomeFile("3-5-2011", 2000), rtl::EncodeDate(2011, 5, 3));
    EXPECT_EQ(archive::DataDaNomeFile("3-2011", 2000), rtl::EncodeDate(2011, 1, 3));
    EXPECT_EQ(archive::DataDaNomeFile("x-y-z", 2009), rtl::EncodeDate(2009, 1, 1));
    EXPECT_THROW(archive::DataDaNomeFile("31-2-2011", 2011), rtl::EConvertError);
}

} // namespace
