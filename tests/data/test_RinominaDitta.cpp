// A company's rename as one operation: refused while another program holds
// the company; the tree and the print layouts under the new name whole, never
// merged with what a rename or a delete left there; the old folder refusing
// writes with the new name. Killed at every step while a colleague waits to
// store a document: after the next start the company is as it was (the
// colleague's document in it) or renamed (the colleague refused), and a
// rename tried again ends whole; on the disk and on a share-like mount.
#include "data/RinominaDitta.h"

#include "data/DittaInUso.h"
#include "data/SupportDB.h"
#include "platform/db/Field.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/CartellaDiRete.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using datatest::DataTree;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds Attesa{50};

// The files of a tree and their bytes, without the words a folder holds of itself.
std::map<std::string, std::string> Albero(const std::string& cartella)
{
    std::map<std::string, std::string> file;
    std::error_code ec;
    for (fs::recursive_directory_iterator e(cartella, ec), fine; !ec && e != fine; e.increment(ec)) {
        const std::string nome = e->path().filename().string();
        if (e->is_regular_file() && nome != os::BloccoCartella::NomeFile && nome != ".rinominata")
            file[fs::relative(e->path(), cartella).string()] = TempDir::read(e->path().string());
    }
    return file;
}

// The company table as on disk: its short names.
std::vector<std::string> Ditte(DataTree& t)
{
    memtable::TnuvMemTable letta;
    letta.LoadFromFileViaFormat(t.Dati() + "Ditta.DAT", &t.dc->SaveFormat);
    std::vector<std::string> nomi;
    for (letta.First(); !letta.Eof(); letta.Next())
        nomi.push_back(letta.FieldByName("DenominazioneBreve")->AsString());
    return nomi;
}

// Hidden folders of the shared data folder: what renames set aside or left half copied.
std::vector<std::string> MessiDaParte(DataTree& t)
{
    std::vector<std::string> nomi;
    for (const auto& e : fs::directory_iterator(t.Dati()))
        if (data::CartellaMessaDaParte(e.path().filename().string())) nomi.push_back(e.path().filename().string());
    return nomi;
}

// The rename as the company window runs it: the folders, the table, the end.
std::string Rinomina(DataTree& t, const std::string& da, const std::string& a)
{
    data::RinominaDitta rinomina(t.Dati() + da + "/", Attesa);
    if (!rinomina.Preso()) return "in uso";
    const std::string errore = rinomina.Prepara(t.dc->CartellaDatiDitta(false, "Data", a), a);
    if (!errore.empty()) return errore;
    data::LocalizzaRecord(t.dc->TabellaDitta, "DenominazioneBreve", da);
    t.dc->TabellaDitta.Edit();
    t.dc->TabellaDitta.FieldByName("DenominazioneBreve")->SetAsString(a);
    t.dc->TabellaDitta.Post();
    t.dc->SalvaTabella(t.dc->TabellaDitta, "Data", "Ditta", 1);
    rinomina.Concludi();
    return "";
}

struct Esempio : DataTree {
    Esempio()
    {
        AggiungiDitta("Esempio");
        AggiungiDitta("Altra");
        dc->SalvaTabella(dc->TabellaDitta, "Data", "Ditta", 1);
        dir.write("Comune/Data/Esempio/Clienti.DAT", "clienti");
        dir.write("Comune/Data/Esempio/FT/2026/1.pnt", "uno");
        dir.write("Comune/Data/Esempio/FT/2026/2.pnt", "due");
        dir.write("Comune/Data/Esempio/FT/2026/3.pnt", "tre");
        dir.write("Comune/Data/Esempio/AltroFatture.DAT", "date di invio");
        dir.write("Comune/Esempio/Report/Fattura.Mio.frf", "formato");
    }
};

// What a renamed or deleted company left under the new name.
void Lasciata(DataTree& t, const std::string& nome)
{
    t.dir.write("Comune/Data/" + nome + "/FT/2026/5.pnt", "cinque lasciato");
    t.dir.write("Comune/Data/" + nome + "/.rinominata", "Altrove");
    t.dir.write("Comune/" + nome + "/Report/Vecchio.frf", "vecchio");
}

TEST(RinominaDitta, NonSiPrendeMentreUnAltroProgrammaTieneLaDitta)
{
    TempDir t;
    const std::string vecchia = t.path() + "Alfa/";
    std::filesystem::create_directories(vecchia);
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        const os::BloccoCartella blocco(vecchia, Attesa);
        fermati();
        return blocco.Preso();
    });
    ASSERT_TRUE(altro.Fermo());
    EXPECT_FALSE(data::RinominaDitta(vecchia, Attesa).Preso());
    ASSERT_TRUE(altro.Prosegui());
    EXPECT_TRUE(data::RinominaDitta(vecchia, Attesa).Preso());
}

// Onto a free name and onto one whose folder a rename or a delete left: the
// company whole under the new name, its layouts with it, nothing of the other.
TEST(RinominaDitta, LaDittaIntegraSottoIlNuovoNomeMaiMescolata)
{
    for (const bool lasciata : {false, true}) {
        SCOPED_TRACE(lasciata ? "cartella lasciata" : "nome libero");
        Esempio t;
        if (lasciata) Lasciata(t, "Nuova");
        const auto prima = Albero(t.Dati() + "Esempio/");
        ASSERT_EQ(Rinomina(t, "Esempio", "Nuova"), "");
        EXPECT_EQ(Ditte(t), (std::vector<std::string>{"Nuova", "Altra"}));
        EXPECT_EQ(Albero(t.Dati() + "Nuova/"), prima);
        EXPECT_EQ(Albero(t.comune + "Nuova/Report/"), (std::map<std::string, std::string>{{"Fattura.Mio.frf", "formato"}}));
        EXPECT_FALSE(fs::exists(t.Dati() + "Nuova/.rinominata"));
        EXPECT_EQ(TempDir::read(t.Dati() + "Esempio/.rinominata"), "Nuova");
        EXPECT_FALSE(fs::exists(t.Dati() + "Esempio/.rinomina"));
        EXPECT_THROW(data::RifiutaSeRinominata(t.Dati() + "Esempio/", "Esempio"), data::EDittaRinominata);
        EXPECT_NO_THROW(data::RifiutaSeRinominata(t.Dati() + "Nuova/", "Nuova"));
        // What was there is set aside whole, not lost.
        EXPECT_EQ(MessiDaParte(t).size(), lasciata ? 1u : 0u);
        if (lasciata)
            EXPECT_EQ(TempDir::read(t.Dati() + ".Nuova.accantonata-1/FT/2026/5.pnt"), "cinque lasciato");
    }
}

// Renamed, two deleted with renumbering in the new folder, renamed back: the
// company as it last was, not the old folder's files under it.
TEST(RinominaDitta, RinominataIndietroEQuellaDiPoi)
{
    Esempio t;
    ASSERT_EQ(Rinomina(t, "Esempio", "Nuova"), "");
    fs::remove(t.Dati() + "Nuova/FT/2026/2.pnt");
    fs::rename(t.Dati() + "Nuova/FT/2026/3.pnt", t.Dati() + "Nuova/FT/2026/2.pnt");
    const auto dopo = Albero(t.Dati() + "Nuova/");
    ASSERT_EQ(Rinomina(t, "Nuova", "Esempio"), "");
    EXPECT_EQ(Albero(t.Dati() + "Esempio/"), dopo);
    EXPECT_FALSE(fs::exists(t.Dati() + "Esempio/.rinominata"));
    EXPECT_NO_THROW(data::RifiutaSeRinominata(t.Dati() + "Esempio/", "Esempio"));
    EXPECT_EQ(TempDir::read(t.Dati() + "Nuova/.rinominata"), "Esempio");
}

// A new name that names the same folder (through a link, or in another case
// on a file system that ignores it) leaves the company where it is.
TEST(RinominaDitta, LaStessaCartellaPerUnAltraViaNonSiSegna)
{
    Esempio t;
    fs::create_directory_symlink(t.Dati() + "Esempio", t.Dati() + "EsempioLink");
    ASSERT_EQ(Rinomina(t, "Esempio", "EsempioLink"), "");
    EXPECT_NO_THROW(data::RifiutaSeRinominata(t.Dati() + "Esempio/", "Esempio"));
    EXPECT_TRUE(MessiDaParte(t).empty());
}

// A company added under a name a rename or a delete left starts empty; one
// whose folder a company of the table on disk has (a colleague's, or by its
// name in another case) is refused, and so is a rename onto it.
TEST(RinominaDitta, UnaDittaNuovaNonPrendeQuantoAltriHannoLasciato)
{
    Esempio t;
    Lasciata(t, "Terza");
    EXPECT_EQ(data::LiberaCartellaDitta(t.Dati() + "Terza/", "Terza", Attesa), "");
    EXPECT_FALSE(fs::exists(t.Dati() + "Terza"));
    EXPECT_FALSE(fs::exists(t.comune + "Terza/Report"));
    EXPECT_EQ(MessiDaParte(t).size(), 1u);
    EXPECT_EQ(data::LiberaCartellaDitta(t.Dati() + "Esempio/", "Esempio", Attesa),
              "Esiste già un record con campo 'Denominazione Breve' valorizzato a 'Esempio'");
    // A name in another case finds the company's folder: neither an added nor
    // a renamed company takes it or sets it aside.
    const std::string rifiuto = "La cartella \"" + t.Dati() + "Esempio\" è quella della ditta \"Esempio\": "
                                "scegliere un'altra Denominazione Breve.";
    EXPECT_EQ(data::LiberaCartellaDitta(t.dc->CartellaDatiDitta(false, "Data", "ESEMPIO"), "ESEMPIO", Attesa), rifiuto);
    t.dir.write("Comune/Data/Altra/Note.txt", "altra");
    EXPECT_EQ(Rinomina(t, "Altra", "ESEMPIO"), rifiuto);
    EXPECT_EQ(Albero(t.Dati() + "Esempio/").size(), 5u);
    EXPECT_FALSE(fs::exists(t.Dati() + "Altra/.rinominata"));
    EXPECT_FALSE(fs::exists(t.Dati() + "Altra/.rinomina"));
}

int passi = 0, passoFatale = -1, segnale = -1;

void Fermati()
{
    if (passi++ != passoFatale) return;
    const char c = 'x';
    (void)!::write(segnale, &c, 1);
    ::pause(); // killed here
}

void FermatiAlSalvataggio(rtl::AtomicSaveStage)
{
    Fermati();
}

// The colleague: under the company's lock, refused or storing document 13.
// Exit 0: stored; 1: refused with the new name; 2: any other failure.
pid_t Collega(DataTree& t)
{
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    try {
        const std::string cartella = t.Dati() + "Esempio/";
        const os::BloccoCartella blocco(cartella, std::chrono::minutes(5));
        if (!blocco.Preso()) ::_exit(2);
        data::RifiutaSeRinominata(cartella, "Esempio");
        rtl::AtomicSave(cartella + "FT/2026/13.pnt", "tredici");
        ::_exit(0);
    } catch (const data::EDittaRinominata&) {
        ::_exit(1);
    } catch (...) {
        ::_exit(2);
    }
}

int Esito(pid_t pid)
{
    int stato = 0;
    ::waitpid(pid, &stato, 0);
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

// On the disk and on a share-like mount (no hard links, no rename flags).
TEST(RinominaDitta, UccisaAOgniPassoMentreUnCollegaAttendeDiSalvare)
{
    for (const bool rete : {false, true})
    for (const bool lasciata : {false, true}) {
        bool finita = false;
        for (int passo = 0; !finita; ++passo) {
            SCOPED_TRACE(std::string(rete ? "rete, " : "disco, ") + (lasciata ? "cartella lasciata" : "nome libero") +
                         ", passo " + std::to_string(passo));
            Esempio t;
            if (lasciata) Lasciata(t, "Nuova");
            std::unique_ptr<testsupport::CartellaDiRete> montata;
            if (rete) {
                montata = std::make_unique<testsupport::CartellaDiRete>(t.comune, testsupport::Condivisione::SenzaLink);
                if (!montata->Montata()) GTEST_SKIP() << "FUSE cannot be mounted here";
            }
            const auto prima = Albero(t.Dati() + "Esempio/"), primaNuova = Albero(t.Dati() + "Nuova/");
            int pipeSegnale[2];
            ASSERT_EQ(::pipe(pipeSegnale), 0);
            const pid_t rinomina = ::fork();
            if (rinomina == 0) {
                passi = 0;
                passoFatale = passo;
                segnale = pipeSegnale[1];
                rtl::SetAtomicSaveHook(&FermatiAlSalvataggio);
                data::ImpostaGancioRinomina(&Fermati);
                ::_exit(Rinomina(t, "Esempio", "Nuova").empty() ? 0 : 3);
            }
            ::close(pipeSegnale[1]);
            char c = 0;
            const bool fermata = ::read(pipeSegnale[0], &c, 1) == 1;
            ::close(pipeSegnale[0]);
            // The colleague waits for the company while the rename holds it; then the rename dies.
            const pid_t collega = Collega(t);
            if (fermata) ::kill(rinomina, SIGKILL);
            const int rinominata = Esito(rinomina);
            if (!fermata) {
                ASSERT_EQ(rinominata, 0) << "the rename failed";
                finita = true;
            }
            const int salvato = Esito(collega);
            ASSERT_NE(salvato, 2) << "the colleague failed";

            // The next start.
            t.dc->DCCreate();
            const std::vector<std::string> ditte = Ditte(t);
            EXPECT_FALSE(fs::exists(t.Dati() + "Esempio/.rinomina"));
            EXPECT_TRUE(MessiDaParte(t).size() <= (lasciata ? 1u : 0u) ||
                        (MessiDaParte(t).size() == (lasciata ? 2u : 1u) && ditte.front() == "Esempio"))
                << MessiDaParte(t).size();
            if (ditte.front() == "Nuova") {
                EXPECT_EQ(salvato, 1) << "stored where no company looks";
                EXPECT_EQ(Albero(t.Dati() + "Nuova/"), prima);
                EXPECT_EQ(TempDir::read(t.Dati() + "Esempio/.rinominata"), "Nuova");
                EXPECT_EQ(TempDir::read(t.comune + "Nuova/Report/Fattura.Mio.frf"), "formato");
                continue;
            }
            ASSERT_EQ(ditte.front(), "Esempio");
            EXPECT_EQ(salvato, 0) << "refused by a rename that did not happen";
            auto atteso = prima;
            atteso["FT/2026/13.pnt"] = "tredici";
            EXPECT_EQ(Albero(t.Dati() + "Esempio/"), atteso);
            EXPECT_FALSE(fs::exists(t.Dati() + "Esempio/.rinominata"));
            // Under the new name, at most what was left there before.
            EXPECT_EQ(Albero(t.Dati() + "Nuova/"), fs::exists(t.Dati() + "Nuova") ? primaNuova : Albero(""));
            // Tried again, the rename ends whole.
            ASSERT_EQ(Rinomina(t, "Esempio", "Nuova"), "");
            EXPECT_EQ(Albero(t.Dati() + "Nuova/"), atteso);
            EXPECT_EQ(TempDir::read(t.comune + "Nuova/Report/Fattura.Mio.frf"), "formato");
        }
    }
}

} // namespace
