// The document save and its year: an edited document is replaced in its own
// year's index whichever index was loaded last, a save without a date is
// refused, an edit of a document renumbered meanwhile stores nothing,
// unlocking is stored, a save into an index changed on disk behind
// the program keeps what the file holds, the first save after a read and a
// save again change only the rows they touch, and a save killed after any of its
// steps (or in the middle of an index changed in place, a row moved to its
// end among them) leaves, once the
// archive is opened again, one file for every number and either the state
// before the save or the state after it, also when the company folder was
// copied into new files after the kill. An index whose bytes are written but
// whose flush the disk refuses leaves the document stored, and the user is told
// so and warned about the disk. A payment killed at any point leaves the index
// and the document file agreeing.
#include "archive/ArchivioDocumenti.h"
#include "documents/ServizioArchivio.h"
#include "tests/archive/ArchiveTree.h"
#include "tests/archive/OperazioneFermata.h"
#include "tests/helpers/AltroProgramma.h"

#include "archive/FiltriElenco.h"
#include "archive/PagamentoDocumento.h"
#include "Support/ScriptedDialogs.h"
#include "documents/CalcolaImporti.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SystemErrorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <fstream>
#include <map>
#include <cerrno>
#include <cstring>
#include <set>
#include <sys/syscall.h>
#include <utility>
#include <unistd.h>

using namespace archivetest;

namespace {
// How many flushes of the year's index the disk fails with EIO from now on.
int flussiIndiceFalliti = 0;
} // namespace

// The disk as the archive's own code sees it: every flush reaches the kernel,
// except those of the index file that the test makes fail after its bytes
// were written.
extern "C" int fdatasync(int fd)
{
    if (flussiIndiceFalliti > 0) {
        char percorso[4096] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        if (::readlink(link.c_str(), percorso, sizeof percorso - 1) > 0 &&
            std::string(percorso).ends_with("/FT2012.DAT")) {
            --flussiIndiceFalliti;
            errno = EIO;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

namespace {

struct Salvataggio : ::testing::Test {
    ArchiveTree tree;
    support::ScriptedDialogs dialoghi;

    void Salva(int vecchio = -1, const std::string& vecchioModificatore = "", bool protetta = false)
    {
        documents::IstanzaCalcolaImporti().SalvaDocumento(vecchio, vecchioModificatore, protetta, false);
    }
    void Componi(int numero, const std::string& cliente, rtl::TDateTime data, double prezzo = 100)
    {
        tree.Componi("FT", numero, "", cliente, data, {{"A1", "Consulenza", 1, prezzo}});
    }
    // A save of the kill tests: a number, the number it replaces (-1: none),
    // the customer and a day of May 2012.
    struct Caso {
        const char* nome;
        int numero, vecchio;
        const char* cliente;
        int giorno;
    };
    void SalvaCaso(const Caso& c)
    {
        tree.archivio->ProssimoNumero(2012);
        Componi(c.numero, c.cliente, Giorno(2012, 5, c.giorno), 777);
        Salva(c.vecchio, "");
    }
    // The kill tests' stored state: invoices 1 (Rossi) and 2 (Verdi) of 4 May 2012.
    void SalvaPrimiDue()
    {
        Componi(1, "Rossi", Giorno(2012, 5, 4));
        Salva();
        Componi(2, "Verdi", Giorno(2012, 5, 4));
        Salva();
    }
    // The index rows of a year as "number customer total", and the document
    // files of the invoice folder.
    std::vector<std::string> Righe(int anno)
    {
        tree.archivio->SelezionaArchivio("Fatture");
        tree.archivio->CaricaElencoDocumenti(anno);
        std::vector<std::string> righe;
        auto& e = tree.dc->TabellaFatture;
        for (e.First(); !e.Eof(); e.Next())
            righe.push_back(e.FieldByName("Fattura")->AsString() + " " + e.FieldByName("Denominazione")->AsString() +
                            " " + std::to_string(static_cast<int>(e.FieldByName("ImportoTotale")->AsFloat())));
        return righe;
    }
    std::set<std::string> Files()
    {
        std::set<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(tree.Ditta() + "FT/"))
            files.insert(e.path().filename().string());
        return files;
    }
    // Nothing of a save is left over once the archive is open: no temporary
    // file beside the index, nothing in the save folder.
    void ControllaAvanzi()
    {
        for (const std::string& temporaneo : rtl::AtomicSaveTemporaries())
            ADD_FAILURE() << "left behind: " << temporaneo;
        for (const auto& e : std::filesystem::recursive_directory_iterator(tree.Ditta() + ".salvataggio/"))
            ADD_FAILURE() << "left behind: " << e.path();
    }
    // The first and the last byte where two files of one size differ.
    static std::pair<std::size_t, std::size_t> Differenza(const std::string& a, const std::string& b)
    {
        std::size_t primo = 0, ultimo = a.size() - 1;
        while (primo < a.size() && a[primo] == b[primo])
            ++primo;
        while (ultimo > primo && a[ultimo] == b[ultimo])
            --ultimo;
        return {primo, ultimo};
    }
    // Every row has its file and every file its row.
    void ControllaCorrispondenza(int anno)
    {
        std::set<std::string> attesi;
        auto& e = tree.dc->TabellaFatture;
        tree.archivio->CaricaElencoDocumenti(anno);
        for (e.First(); !e.Eof(); e.Next())
            attesi.insert(data::TDC::NomeDocumento(e.FieldByName("Fattura")->AsInteger(),
                                                   e.FieldByName("Modificatore")->AsString(),
                                                   e.FieldByName("Denominazione")->AsString(),
                                                   e.FieldByName("Data")->AsDateTime()) +
                          ".pnt");
        EXPECT_EQ(Files(), attesi);
    }
    // The checks after every kill: one file for every row, nothing left over.
    void ControllaFileEAvanzi()
    {
        ControllaCorrispondenza(2012);
        ControllaAvanzi();
    }
    // How many steps a whole save takes.
    int ContaPassi(const std::function<void()>& salva)
    {
        int passi = 0;
        tree.archivio->OnPasso = [&](const std::string&) { ++passi; };
        salva();
        tree.archivio->OnPasso = nullptr;
        return passi;
    }
    // The save killed right before it writes the index, whose file then holds
    // byte (its write stopped part way): the archive opens with the rows
    // expected and nothing left over. The index's bytes once opened.
    std::string IndiceInterrotto(int passi, const std::function<void()>& prepara, const std::function<void()>& salva,
                                 const std::string& byte, const std::vector<std::string>& attese)
    {
        prepara();
        if (!FermaInUnFiglio(*tree.archivio, {passi - 1, -1, false}, salva)) {
            ADD_FAILURE() << "the save was not stopped";
            return {};
        }
        tree.dir.write("Comune/Data/Rossi/FT2012.DAT", byte);
        EXPECT_EQ(Righe(2012), attese);
        const std::string aperto = testsupport::TempDir::read(tree.Ditta() + "FT2012.DAT");
        ControllaFileEAvanzi();
        return aperto;
    }
    // The save killed after each of its steps, from the state prepara makes,
    // and again with the folder then copied into new files: the archive opens
    // with the rows before or after the save, and ControllaFileEAvanzi holds.
    void UccidiDopoOgniPasso(int passi, const std::function<void()>& prepara, const std::function<void()>& salva,
                             const std::vector<std::string>& righePrima, const std::vector<std::string>& righeDopo)
    {
        for (int p = 0; p < passi; ++p)
            for (const bool copiata : {false, true}) {
                SCOPED_TRACE("passo " + std::to_string(p) + (copiata ? ", cartella copiata" : ""));
                prepara();
                ASSERT_TRUE(FermaInUnFiglio(*tree.archivio, {p, -1, false}, salva));
                if (copiata)
                    tree.CopiaInNuoviFile();
                const std::vector<std::string> righe = Righe(2012);
                EXPECT_TRUE(righe == righePrima || righe == righeDopo) << ::testing::PrintToString(righe);
                ControllaFileEAvanzi();
            }
    }
};

TEST_F(Salvataggio, UnDocumentoDiUnAltroAnnoSiModificaNelSuoAnno)
{
    // Invoice 1 of 2025 and invoice 1 of 2026; the 2026 index is the one loaded
    // (the archive window's year) when the 2025 invoice is opened and edited.
    tree.archivio->SelezionaArchivio("Fatture");
    tree.archivio->ProssimoNumero(2025);
    Componi(1, "Beta Srl", Giorno(2025, 6, 3));
    Salva();
    tree.archivio->ProssimoNumero(2026);
    Componi(1, "Alfa Costruzioni S.p.A.", Giorno(2026, 1, 10));
    Salva();
    ASSERT_TRUE(tree.archivio->CaricaDocumento(1, "", "Beta Srl", Giorno(2025, 6, 3)));
    auto& righe = tree.dc->TabellaArticoliInFattura;
    righe.First();
    righe.Edit();
    righe.FieldByName("Prezzo")->SetAsFloat(250);
    righe.Post();
    Salva(1, "");

    EXPECT_EQ(Righe(2026), std::vector<std::string>{"1 Alfa Costruzioni S.p.A. 100"});
    EXPECT_EQ(Righe(2025), std::vector<std::string>{"1 Beta Srl 250"});
    EXPECT_EQ(Files(), (std::set<std::string>{"Doc1 - Alfa Costruzioni S.p.A. (10-1-2026).pnt",
                                              "Doc1 - Beta Srl (3-6-2025).pnt"}));
    EXPECT_TRUE(dialoghi.calls.empty());
}

TEST_F(Salvataggio, UnDocumentoSenzaDataNonSiSalva)
{
    const auto prima = tree.Istantanea();
    Componi(1, "Beta Srl", 0);
    EXPECT_THROW(Salva(), rtl::Exception);
    EXPECT_EQ(tree.Istantanea(), prima);
    EXPECT_FALSE(rtl::FileExists(tree.Ditta() + "FT1899.DAT"));
}

// An edit of a document that is no longer in the archive under the number it
// was opened with (renumbered meanwhile) stores nothing: stored anyway, the
// document would be there twice.
TEST_F(Salvataggio, LaModificaDiUnDocumentoNonPiuInArchivioNonSalvaNulla)
{
    SalvaPrimiDue();
    ASSERT_TRUE(tree.archivio->CaricaDocumento(2, "", "Verdi", Giorno(2012, 5, 4)));
    ASSERT_TRUE(tree.archivio->EliminaFattura(1, "", true));
    const auto prima = tree.Istantanea();
    try {
        Salva(2, "");
        ADD_FAILURE() << "the edit was stored";
    } catch (const documents::EDocumentoCambiato& e) {
        EXPECT_EQ(e.Message(), "Il documento 2 intestato a \"Verdi\" non è più nell'archivio: un altro programma lo "
                               "ha eliminato o rinumerato.");
    }
    EXPECT_EQ(tree.Istantanea(), prima);
    EXPECT_EQ(Righe(2012), std::vector<std::string>{"1 Verdi 100"});
}

TEST_F(Salvataggio, SproteggereRestaNellIndice)
{
    Componi(4, "Beta Srl", Giorno(2025, 6, 3));
    Salva(-1, "", true);
    tree.archivio->ProssimoNumero(2026);
    EXPECT_FALSE(tree.archivio->RendiModificabile(5, "", 2025));
    EXPECT_TRUE(tree.archivio->RendiModificabile(4, "", 2025));
    // Read back from the file, as the next save does.
    tree.archivio->CaricaElencoDocumenti(2025);
    ASSERT_TRUE(tree.archivio->TrovaDocumento(4, ""));
    EXPECT_FALSE(tree.dc->TabellaFatture.FieldByName("Protetta")->AsBoolean());
}

TEST_F(Salvataggio, UnIndiceCambiatoSulDiscoSiRileggePrimaDiSalvare)
{
    Componi(1, "Beta Srl", Giorno(2025, 6, 3));
    Salva();
    const std::string indice = tree.archivio->PercorsoElencoDocumenti(2025, "FT");
    Componi(2, "Gamma Spa", Giorno(2025, 6, 4));
    Salva();
    const std::string conDue = testsupport::TempDir::read(indice);
    // Another copy of the program stores number 3 while this one still holds
    // numbers 1 and 2; then this one stores number 4.
    Componi(3, "Delta Snc", Giorno(2025, 6, 5));
    Salva();
    const std::string conTre = testsupport::TempDir::read(indice);
    tree.dir.write("Comune/Data/Rossi/FT2025.DAT", conDue);
    tree.archivio->CaricaElencoDocumenti(2025);
    rtl::AtomicSave(indice, conTre);
    Componi(4, "Epsilon Srl", Giorno(2025, 6, 6));
    Salva();
    EXPECT_EQ(Righe(2025), (std::vector<std::string>{"1 Beta Srl 100", "2 Gamma Spa 100", "3 Delta Snc 100",
                                                    "4 Epsilon Srl 100"}));
}

// ---- a save killed after each of its steps ----

TEST_F(Salvataggio, UnSalvataggioUccisoDopoOgniPassoLasciaUnoStatoCoerente)
{
    // A new number; an edit that renames the file; an edit that keeps its name.
    const Caso casi[] = {{"nuovo", 3, -1, "Neri", 6}, {"altro nome", 1, 1, "Neri", 6}, {"stesso nome", 2, 2, "Verdi", 4}};
    SalvaPrimiDue();
    const auto prima = tree.Istantanea();
    const std::vector<std::string> righePrima = Righe(2012);

    for (const Caso& c : casi) {
        const auto salva = [&] { SalvaCaso(c); };
        const auto ripristina = [&] { tree.Ripristina(prima); };
        // The state after a whole save, how many steps it has and how many
        // files it renames into place (the index among them when it is
        // written whole).
        ripristina();
        int passi = 0;
        static int rinomine;
        rinomine = 0;
        tree.archivio->OnPasso = [&](const std::string&) { ++passi; };
        rtl::SetAtomicSaveHook([](rtl::AtomicSaveStage stage) { rinomine += stage == rtl::AtomicSaveStage::Named; });
        salva();
        rtl::SetAtomicSaveHook(nullptr);
        tree.archivio->OnPasso = nullptr;
        const std::vector<std::string> righeDopo = Righe(2012);
        ASSERT_NE(righeDopo, righePrima);
        ASSERT_GE(passi, 3);
        ASSERT_GE(rinomine, 2);

        std::vector<Fermata> fermate;
        for (int p = 0; p < passi; ++p)
            fermate.push_back({p, -1, false});
        for (int r = 0; r < std::min(rinomine, 3); ++r)
            fermate.push_back({-1, r, false});
        if (rinomine >= 3)
            fermate.push_back({-1, 2, true});
        for (const Fermata& f : fermate)
            for (const bool copiata : {false, true}) {
                SCOPED_TRACE(std::string(c.nome) + ": passo " + std::to_string(f.passo) + ", rinomina " +
                             std::to_string(f.rinomina) + (f.rinominato ? " fatta" : "") +
                             (copiata ? ", cartella copiata" : ""));
                ripristina();
                ASSERT_TRUE(FermaInUnFiglio(*tree.archivio, f, salva));
                if (f.rinominato)
                    for (const auto& e : std::filesystem::directory_iterator(tree.Ditta()))
                        if (e.path().filename().string().rfind(".FT2012.DAT.", 0) == 0)
                            std::filesystem::rename(e.path(), tree.Ditta() + "FT2012.DAT");
                if (copiata)
                    tree.CopiaInNuoviFile();
                // The archive opened again.
                const std::vector<std::string> righe = Righe(2012);
                EXPECT_TRUE(righe == righePrima || righe == righeDopo) << ::testing::PrintToString(righe);
                if (f.rinominato) {
                    EXPECT_EQ(righe, righeDopo);
                }
                ControllaCorrispondenza(2012);
                ControllaAvanzi();
            }
    }
}

// A program that holds the year stores a new document right after another
// program's save of one was killed at one of its steps: the stopped save is
// finished or undone first, the index is read again as that left it, and the
// new document takes the number after its last row.
TEST_F(Salvataggio, UnNuovoDocumentoDopoUnSalvataggioAltruiUccisoSegueLIndiceRimesso)
{
    const Caso altrui{"nuovo", 3, -1, "Neri", 6};
    SalvaPrimiDue();
    const auto prima = tree.Istantanea();
    const std::vector<std::string> righePrima = Righe(2012);
    const auto prepara = [&] {
        tree.Ripristina(prima);
        tree.archivio->CaricaElencoDocumenti(2012);
    };
    prepara();
    const int passi = ContaPassi([&] { SalvaCaso(altrui); });
    std::vector<std::string> conIlNuovo = righePrima, conEntrambi = Righe(2012);
    conIlNuovo.push_back("3 Bianchi 100");
    conEntrambi.push_back("4 Bianchi 100");
    ASSERT_GE(passi, 3);
    for (int p = 0; p < passi; ++p) {
        SCOPED_TRACE("passo " + std::to_string(p));
        prepara();
        ASSERT_TRUE(FermaInUnFiglio(*tree.archivio, {p, -1, false}, [&] { SalvaCaso(altrui); }));
        Componi(3, "Bianchi", Giorno(2012, 5, 7));
        Salva();
        const std::vector<std::string> righe = Righe(2012);
        EXPECT_TRUE(righe == conIlNuovo || righe == conEntrambi) << ::testing::PrintToString(righe);
        ControllaFileEAvanzi();
    }
}

// A copy of the company folder put back at its path while an edit is being
// stored (as a sync tool puts back the copy it holds): every step of the save
// goes through the folder the save keeps open, so the copy stays whole as it
// was put back and the folder kept open holds the whole edit, each with one
// file for every row; the user is told nothing in English.
TEST_F(Salvataggio, UnaCopiaDellaCartellaRimessaDuranteUnaModificaRestaIntera)
{
    namespace fs = std::filesystem;
    // An edit that renames the file; an edit that keeps its name.
    const Caso casi[] = {{"altro nome", 1, 1, "Neri", 6}, {"stesso nome", 2, 2, "Verdi", 4}};
    SalvaPrimiDue();
    const auto prima = tree.Istantanea();
    const std::vector<std::string> righePrima = Righe(2012);
    const std::string ditta = fs::path(tree.Ditta()).parent_path().string();
    const std::string tenuta = ditta + ".tenuta", copia = ditta + ".copia";
    const auto ripristina = [&] {
        fs::remove_all(tenuta);
        fs::remove_all(copia);
        fs::remove_all(tree.Ditta() + ".salvataggio");
        tree.Ripristina(prima);
    };
    for (const Caso& c : casi) {
        ripristina();
        const int passi = ContaPassi([&] { SalvaCaso(c); });
        const std::vector<std::string> righeDopo = Righe(2012);
        ASSERT_NE(righeDopo, righePrima);
        for (int p = 0; p < passi; ++p) {
            SCOPED_TRACE(std::string(c.nome) + ", passo " + std::to_string(p));
            ripristina();
            int passo = 0;
            tree.archivio->OnPasso = [&](const std::string&) {
                if (passo++ != p)
                    return;
                fs::rename(ditta, tenuta);
                for (const auto& [nome, byte] : prima)
                    tree.dir.write("Comune/Data/Rossi/" + nome, byte);
            };
            try {
                SalvaCaso(c);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            tree.archivio->OnPasso = nullptr;
            for (const auto& chiamata : dialoghi.calls)
                ADD_FAILURE() << chiamata.text;
            dialoghi.calls.clear();
            // The copy put back: as it was, and opens as it was.
            EXPECT_EQ(tree.Istantanea(), prima);
            EXPECT_EQ(Righe(2012), righePrima);
            fs::create_directories(tree.Ditta() + ".salvataggio");
            ControllaFileEAvanzi();
            // The folder kept open: the whole edit.
            fs::rename(ditta, copia);
            fs::rename(tenuta, ditta);
            EXPECT_EQ(Righe(2012), righeDopo);
            ControllaFileEAvanzi();
        }
    }
}

// An edit whose new name a file outside the index holds, found before the
// save or made while it wrote, stores nothing: moved to another number, the
// document would leave its own number empty. The file, the index and the
// document stay as they were.
TEST_F(Salvataggio, UnaModificaIlCuiNomeEPresoDaUnFileEstraneoNonSalvaNulla)
{
    SalvaPrimiDue();
    const auto prima = tree.Istantanea();
    const std::string estraneo = "FT/Doc1 - Rossi Mario (4-5-2012).pnt";
    for (const bool primaDelSalvataggio : {true, false}) {
        SCOPED_TRACE(primaDelSalvataggio ? "prima del salvataggio" : "durante il salvataggio");
        tree.Ripristina(prima);
        const auto mettiEstraneo = [&] { tree.dir.write("Comune/Data/Rossi/" + estraneo, "di un altro"); };
        if (primaDelSalvataggio)
            mettiEstraneo();
        tree.archivio->OnPasso = [&](const std::string& passo) {
            if (passo == "file documento" && !rtl::FileExists(tree.Ditta() + estraneo))
                mettiEstraneo();
        };
        try {
            SalvaCaso({"altro nome", 1, 1, "Rossi Mario", 4});
            ADD_FAILURE() << "the edit was stored";
        } catch (const rtl::Exception& e) {
            EXPECT_NE(e.Message().find("il documento 1 non può cambiare numero"), std::string::npos) << e.Message();
        }
        tree.archivio->OnPasso = nullptr;
        auto attesa = prima;
        attesa[estraneo] = "di un altro";
        EXPECT_EQ(tree.Istantanea(), attesa);
        EXPECT_EQ(Righe(2012), (std::vector<std::string>{"1 Rossi 100", "2 Verdi 100"}));
        ControllaAvanzi();
    }
}

// A save that leaves the index's bytes as they were (only a line's text
// changed) is kept: the program that made it ends it whatever the index holds.
TEST_F(Salvataggio, UnaModificaCheLasciaLIndiceComEraResta)
{
    Componi(1, "Rossi", Giorno(2012, 5, 4));
    Salva();
    Righe(2012); // read again: the next save writes the index whole
    const std::string indice = testsupport::TempDir::read(tree.Ditta() + "FT2012.DAT");
    tree.Componi("FT", 1, "", "Rossi", Giorno(2012, 5, 4), {{"A1", "Consulenza rivista", 1, 100}});
    Salva(1, "");
    ASSERT_EQ(testsupport::TempDir::read(tree.Ditta() + "FT2012.DAT"), indice);
    EXPECT_EQ(Righe(2012), (std::vector<std::string>{"1 Rossi 100"}));
    ASSERT_TRUE(tree.archivio->CaricaDocumento(1, "", "Rossi", Giorno(2012, 5, 4)));
    EXPECT_EQ(tree.dc->TabellaArticoliInFattura.FieldByName("Descrizione")->AsString(), "Consulenza rivista");
}

// A rebuild that runs before the archive was opened again finishes or undoes
// the stopped save first: the index it writes names only the files that stay.
TEST_F(Salvataggio, UnaRicostruzioneDopoUnSalvataggioUccisoNominaSoloIFileRimasti)
{
    Componi(1, "Rossi", Giorno(2012, 5, 4));
    Salva();
    // Stopped just before the index is written: the new document is already
    // in the archive folder, the index is still the old one.
    ASSERT_TRUE(FermaInUnFiglio(*tree.archivio, {2, -1, false}, [&] {
        tree.archivio->ProssimoNumero(2012);
        Componi(2, "Neri", Giorno(2012, 5, 6));
        Salva();
    }));
    ASSERT_TRUE(tree.archivio->RicostruisciElencoDocumenti("FT", 2012));
    ControllaCorrispondenza(2012);
    EXPECT_EQ(Righe(2012), (std::vector<std::string>{"1 Rossi 100"}));
}

// Once the program has written a year's index, the next saves change it in
// place from the first row they touch. A kill after any step, or in the middle
// of that write, still leaves the state before or the state after the save.
TEST_F(Salvataggio, UnIndiceCambiatoSulPostoResisteAUnaUccisioneInOgniPasso)
{
    // A new number (a row added at the end); the first row edited with a new
    // file name; the last row edited; a document renumbered (a row goes, one comes).
    const Caso casi[] = {{"nuovo", 3, -1, "Neri", 6},
                         {"primo", 1, 1, "Neri", 6},
                         {"ultimo", 2, 2, "Verdi", 4},
                         {"rinumerato", 4, 2, "Verdi", 4}};
    SalvaPrimiDue();
    const auto prima = tree.Istantanea();
    const std::vector<std::string> righePrima = Righe(2012);
    const std::string indice = tree.Ditta() + "FT2012.DAT";

    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The stored state, with an index this program wrote.
        const auto prepara = [&] {
            tree.Ripristina(prima);
            tree.archivio->ProssimoNumero(2012);
            tree.archivio->SalvaElencoDocumenti(2012);
        };
        const auto salva = [&] { SalvaCaso(c); };

        prepara();
        const rtl::FileStamp indicePrima = rtl::StampOf(indice);
        const std::string vecchio = testsupport::TempDir::read(indice);
        const int passi = ContaPassi(salva);
        ASSERT_TRUE(rtl::StampOf(indice).SameFile(indicePrima)) << "the index was written whole";
        const std::string scritto = testsupport::TempDir::read(indice);
        const std::vector<std::string> righeDopo = Righe(2012);
        ASSERT_NE(righeDopo, righePrima);
        ASSERT_GE(passi, 3);
        UccidiDopoOgniPasso(passi, prepara, salva, righePrima, righeDopo);
        // Killed while the index was being written: all of it on disk, the
        // last byte missing, or the last byte of the new rows that differs
        // from the old ones not yet written (it holds the old byte).
        std::string corto = scritto.substr(0, scritto.size() - 1), guasto = scritto;
        std::size_t nonScritto = std::min(vecchio.size(), scritto.size());
        while (nonScritto > 0 && scritto[nonScritto - 1] == vecchio[nonScritto - 1])
            --nonScritto;
        ASSERT_GT(nonScritto, 0u);
        guasto[nonScritto - 1] = vecchio[nonScritto - 1];
        const std::pair<std::string, std::vector<std::string>> scritture[] = {
            {scritto, righeDopo}, {corto, righePrima}, {guasto, righePrima}};
        for (const auto& [byte, attese] : scritture)
            IndiceInterrotto(passi, prepara, salva, byte, attese);
    }
}

// The first save after the index was read, and a document saved again, cost
// what they change: the index file stays the same file, a new row goes at its
// end, and a row whose bytes keep their length is written over its old bytes.
TEST_F(Salvataggio, IlPrimoSalvataggioDopoLaLetturaELaRiscritturaCambianoSoloLaRiga)
{
    SalvaPrimiDue();
    const std::string indice = tree.Ditta() + "FT2012.DAT";
    Righe(2012); // read again, as the next opening of the archive does
    const rtl::FileStamp letto = rtl::StampOf(indice);
    const std::string primaDelNuovo = testsupport::TempDir::read(indice);
    SalvaCaso({"nuovo", 3, -1, "Neri", 6});
    ASSERT_TRUE(rtl::StampOf(indice).SameFile(letto)) << "the index was written whole";
    const std::string conTre = testsupport::TempDir::read(indice);
    EXPECT_EQ(conTre.compare(0, primaDelNuovo.size() - 1, primaDelNuovo, 0, primaDelNuovo.size() - 1), 0);

    Righe(2012);
    SalvaCaso({"stesso nome", 1, 1, "Rossi", 4});
    ASSERT_TRUE(rtl::StampOf(indice).SameFile(letto)) << "the index was written whole";
    const std::string riscritto = testsupport::TempDir::read(indice);
    ASSERT_EQ(riscritto.size(), conTre.size());
    // Only bytes of one row changed: its amounts.
    const auto [primo, ultimo] = Differenza(conTre, riscritto);
    EXPECT_LT(ultimo - primo, 100u);
    EXPECT_EQ(Righe(2012), (std::vector<std::string>{"1 Rossi 777", "2 Verdi 100", "3 Neri 777"}));
    ControllaCorrispondenza(2012);
    ControllaAvanzi();
}

// A row written over its old bytes in the index just read: a kill after any
// step, or in the middle of that write, leaves the state before or after.
TEST_F(Salvataggio, UnaRigaRiscrittaSulPostoResisteAUnaUccisioneInOgniPasso)
{
    SalvaPrimiDue();
    const auto prima = tree.Istantanea();
    const std::vector<std::string> righePrima = Righe(2012);
    const std::string indice = tree.Ditta() + "FT2012.DAT";
    const std::string bytePrima = testsupport::TempDir::read(indice);
    const Caso caso{"stesso nome", 1, 1, "Rossi", 4};
    // The stored state, read as the opening of the archive reads it.
    const auto prepara = [&] {
        tree.Ripristina(prima);
        Righe(2012);
    };
    const auto salva = [&] { SalvaCaso(caso); };

    prepara();
    const int passi = ContaPassi(salva);
    const std::string scritto = testsupport::TempDir::read(indice);
    ASSERT_EQ(scritto.size(), bytePrima.size());
    const std::vector<std::string> righeDopo = Righe(2012);
    ASSERT_NE(righeDopo, righePrima);
    UccidiDopoOgniPasso(passi, prepara, salva, righePrima, righeDopo);
    // Killed while the row was being written: all of it on disk, or only its
    // first changed byte.
    const std::size_t primo = Differenza(bytePrima, scritto).first;
    std::string meta = bytePrima;
    meta[primo] = scritto[primo];
    const std::pair<std::string, std::vector<std::string>> scritture[] = {{scritto, righeDopo}, {meta, righePrima}};
    for (const auto& [byte, attese] : scritture)
        EXPECT_EQ(IndiceInterrotto(passi, prepara, salva, byte, attese).size(), bytePrima.size());
}

// A stored document's file is found through its index row whatever its case,
// and the save replaces it; a new document's file is made as spelled, and a
// file no row names, in another case of that name, stays as it is.
TEST_F(Salvataggio, IlFileDellaRigaSiTrovaInOgniGraficaEQuelloNuovoSiFaComeScritto)
{
    SalvaPrimiDue();
    const std::string cartella = tree.Ditta() + "FT/";
    const auto nome = [](int numero, const char* cliente, int giorno) {
        return data::TDC::NomeDocumento(numero, "", cliente, Giorno(2012, 5, giorno)) + ".pnt";
    };
    const auto maiuscolo = [](std::string testo) {
        std::transform(testo.begin(), testo.end(), testo.begin(), [](unsigned char c) { return std::toupper(c); });
        return testo;
    };
    const std::string rossi = nome(1, "Rossi", 4), neri = nome(3, "Neri", 6);
    ASSERT_EQ(std::rename((cartella + rossi).c_str(), (cartella + maiuscolo(rossi)).c_str()), 0);
    std::ofstream(cartella + maiuscolo(neri)) << "estraneo";
    Righe(2012);
    SalvaCaso({"stesso nome", 1, 1, "Rossi", 4});
    SalvaCaso({"nuovo", 3, -1, "Neri", 6});
    EXPECT_EQ(Files(), (std::set<std::string>{rossi, nome(2, "Verdi", 4), neri, maiuscolo(neri)}));
    EXPECT_EQ(testsupport::TempDir::read(cartella + maiuscolo(neri)), "estraneo");
    EXPECT_EQ(Righe(2012), (std::vector<std::string>{"1 Rossi 777", "2 Verdi 100", "3 Neri 777"}));
}

// A row that changes length far from the end of the index goes to the end,
// and the last row as long near the end takes its place: a kill after any
// step, between the two writes or in the middle of the first, leaves the state
// before or after.
TEST_F(Salvataggio, UnaRigaSpostataInFondoResisteAUnaUccisioneInOgniPasso)
{
    const std::string indice = tree.Ditta() + "FT2012.DAT";
    const auto dimensione = [&] { return testsupport::TempDir::read(indice).size(); };
    Componi(1, "Rossi", Giorno(2012, 5, 4));
    Salva();
    const std::size_t conUno = dimensione();
    Componi(2, "Verdi", Giorno(2012, 5, 4));
    Salva();
    const std::size_t riga = dimensione() - conUno; // the first two rows are as long
    Componi(3, "Neri", Giorno(2012, 5, 4));
    Salva();
    const std::size_t terza = dimensione() - conUno - riga;
    const std::size_t inizio = conUno - riga - 1; // the first row's place
    // The rows from the first one are too many to write out; those from the second are not.
    tree.archivio->MassimaModificaElenco = riga + terza + 1;
    const auto prima = tree.Istantanea();
    const std::vector<std::string> righePrima = Righe(2012);
    const std::string bytePrima = testsupport::TempDir::read(indice);
    const auto prepara = [&] {
        tree.Ripristina(prima);
        Righe(2012);
    };
    const auto salva = [&] { SalvaCaso({"nome più lungo", 1, 1, "Rossi e Figli S.n.c.", 4}); };

    prepara();
    const int passi = ContaPassi(salva);
    const std::string scritto = testsupport::TempDir::read(indice);
    const std::vector<std::string> righeDopo = Righe(2012);
    ASSERT_EQ(righeDopo, (std::vector<std::string>{"1 Rossi e Figli S.n.c. 777", "2 Verdi 100", "3 Neri 100"}));
    // The second row holds the first place; the third and the new one follow it.
    EXPECT_EQ(scritto.substr(0, inizio + riga), bytePrima.substr(0, inizio) + bytePrima.substr(inizio + riga, riga));
    EXPECT_EQ(scritto.substr(inizio + riga, terza), bytePrima.substr(inizio + 2 * riga, terza));
    UccidiDopoOgniPasso(passi, prepara, salva, righePrima, righeDopo);
    // The index as a power cut may leave it: the moved row written and the
    // rest not, the other way round (one flush follows both writes), or a
    // write stopped part way.
    std::string spostata = bytePrima, coda = scritto, meta = bytePrima;
    spostata.replace(inizio, riga, scritto, inizio, riga);
    coda.replace(inizio, riga, bytePrima, inizio, riga);
    const std::size_t primo = Differenza(bytePrima, spostata).first;
    meta[primo] = scritto[primo];
    const std::pair<std::string, std::vector<std::string>> scritture[] = {
        {scritto, righeDopo}, {spostata, righePrima}, {coda, righePrima}, {meta, righePrima}};
    for (const auto& [byte, attese] : scritture)
        EXPECT_EQ(IndiceInterrotto(passi, prepara, salva, byte, attese), attese == righePrima ? bytePrima : scritto);
}

// The disk refuses to flush the index after the save wrote its bytes in place
// (over the row it replaces, or from a row on to a new end): the save is
// complete, and the user hears that the document is stored and that the disk
// reported an error, not that the save failed.
TEST_F(Salvataggio, UnIndiceScrittoCheIlDiscoNonRiversaLasciaIlDocumentoSalvatoEDiceDelDisco)
{
    const Caso casi[] = {{"stesso nome", 2, 2, "Verdi", 4}, {"nuovo", 3, -1, "Neri", 6}};
    const std::vector<std::string> dopo[] = {{"1 Rossi 100", "2 Verdi 777"},
                                             {"1 Rossi 100", "2 Verdi 100", "3 Neri 777"}};
    SalvaPrimiDue();
    const auto prima = tree.Istantanea();
    for (std::size_t i = 0; i < std::size(casi); ++i) {
        SCOPED_TRACE(casi[i].nome);
        tree.Ripristina(prima);
        Righe(2012); // read: the save changes the index in place
        dialoghi.calls.clear();
        flussiIndiceFalliti = 1;
        EXPECT_NO_THROW(SalvaCaso(casi[i]));
        EXPECT_EQ(flussiIndiceFalliti, 0);
        flussiIndiceFalliti = 0;
        ASSERT_EQ(dialoghi.calls.size(), 1u);
        const std::string avviso = "Il documento è stato salvato, ma il disco ha segnalato un errore";
        EXPECT_EQ(dialoghi.calls[0].text.substr(0, avviso.size()), avviso);
        EXPECT_NE(dialoghi.calls[0].text.find(rtl::SystemErrorText(EIO)), std::string::npos);
        EXPECT_EQ(Righe(2012), dopo[i]);
        ControllaFileEAvanzi();
    }
}

// "Applica" on the list, killed after any step of the payment or before any
// rename of a file into place: once the archive is opened again the index row
// and the document file agree, on the payment before or after. Both ways:
// ticking an invoice paid, and unticking a paid one (its date cleared).
TEST_F(Salvataggio, UnPagamentoUccisoLasciaDAccordoElencoEDocumento)
{
    const auto applica = [&](bool pagato, const std::string& data) {
        archive::FiltriElenco filtri;
        filtri.AnnoIntero(2012);
        auto& lista = tree.dc->TabellaFattureFiltrate;
        Righe(2012);
        archive::FiltraElenco(tree.dc->TabellaFatture, lista, filtri, false);
        ASSERT_TRUE(documents::TrovaDocumento(lista, 1, ""));
        dialoghi.answers.clear();
        if (!pagato)
            dialoghi.Answer(support::IDYES); // the date goes too
        ASSERT_TRUE(archive::ApplicaStatoPagamento(*tree.archivio, lista, pagato, data));
    };
    SalvaPrimiDue();
    const auto nonPagata = tree.Istantanea();
    applica(true, "01/06/2012");
    const auto pagata = tree.Istantanea();
    struct Pagamento {
        const char* nome;
        const std::map<std::string, std::string>& da;
        bool pagato;
        const char* data;
    };
    const Pagamento casi[] = {{"segnata pagata", nonPagata, true, "01/06/2012"},
                              {"tolto il pagamento", pagata, false, ""}};
    for (const Pagamento& c : casi) {
        SCOPED_TRACE(c.nome);
        const auto paga = [&] { applica(c.pagato, c.data); };
        tree.Ripristina(c.da);
        const auto statoPrima = tree.RigheEDocumenti(2012);
        ASSERT_EQ(statoPrima.first, statoPrima.second);
        static int rinomine;
        rinomine = 0;
        rtl::SetAtomicSaveHook([](rtl::AtomicSaveStage stage) { rinomine += stage == rtl::AtomicSaveStage::Named; });
        const int passi = ContaPassi(paga);
        rtl::SetAtomicSaveHook(nullptr);
        const auto statoDopo = tree.RigheEDocumenti(2012);
        ASSERT_EQ(statoDopo.first, statoDopo.second);
        ASSERT_NE(statoDopo, statoPrima);

        std::vector<Fermata> fermate;
        for (int p = 0; p < passi; ++p)
            fermate.push_back({p, -1, false});
        for (int r = 0; r < rinomine; ++r)
            fermate.push_back({-1, r, false});
        ASSERT_FALSE(fermate.empty());
        for (const Fermata& f : fermate) {
            SCOPED_TRACE("passo " + std::to_string(f.passo) + ", rinomina " + std::to_string(f.rinomina));
            tree.Ripristina(c.da);
            ASSERT_TRUE(FermaInUnFiglio(*tree.archivio, f, paga));
            const auto stato = tree.RigheEDocumenti(2012);
            EXPECT_EQ(stato.first, stato.second);
            EXPECT_TRUE(stato == statoPrima || stato == statoDopo) << ::testing::PrintToString(stato.first);
            ControllaFileEAvanzi();
        }
    }
}

} // namespace

namespace {
std::function<void()> fermaAllaPrimaRinomina;
void FermaUnaVolta(rtl::AtomicSaveStage stage)
{
    if (stage == rtl::AtomicSaveStage::Named && fermaAllaPrimaRinomina)
        std::exchange(fermaAllaPrimaRinomina, nullptr)();
}
} // namespace

// The company folder replaced while another program saves a document (moved
// aside and a copy put in its place, as a sync tool or a restore of an older
// program does): that save reaches one folder, the one it opened, with both
// the document and its index row; the folder now in place keeps its index
// and files in step.
TEST_F(Salvataggio, UnaCartellaSostituitaDuranteIlSalvataggioNonLoDivide)
{
    SalvaPrimiDue();
    const std::vector<std::string> righePrima = Righe(2012);
    const std::set<std::string> filePrima = Files();
    testsupport::AltroProgramma altro([this](const std::function<void()>& fermati) {
        // Stopped with the new document written, right before its rename.
        fermaAllaPrimaRinomina = fermati;
        rtl::SetAtomicSaveHook(&FermaUnaVolta);
        tree.archivio->ProssimoNumero(2012);
        Componi(3, "Neri", Giorno(2012, 5, 6));
        Salva();
        return true;
    });
    ASSERT_TRUE(altro.Fermo());
    namespace fs = std::filesystem;
    const fs::path ditta = fs::path(tree.Ditta()).parent_path();
    const fs::path vecchia = ditta.string() + ".vecchia";
    fs::rename(ditta, vecchia);
    fs::copy(vecchia, ditta, fs::copy_options::recursive);
    EXPECT_TRUE(altro.Prosegui());

    // The folder in place: as it was copied.
    EXPECT_EQ(Righe(2012), righePrima);
    EXPECT_EQ(Files(), filePrima);
    // The folder the save opened: the document and its row.
    fs::rename(ditta, ditta.string() + ".copia");
    fs::rename(vecchia, ditta);
    const std::vector<std::string> righe = Righe(2012);
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(righe.back().rfind("3 Neri ", 0), 0u) << righe.back();
    EXPECT_EQ(Files().size(), filePrima.size() + 1);
}
