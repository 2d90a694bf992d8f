// A customer and its bank data on a folder two Unix users share, each with
// their own program and umask (the owner's lets the group in, as a shared
// folder asks): the first user's program is killed half way
// through a customer's rename (the customer written, its bank data not); the
// second user's program, started next, finds the pair whole as it was
// before, and the journal the first left is gone.
#include "tests/services/ProgrammaDiUnUtente.h"

#include "Support/Versioni.h"
#include "data/GiornaleInsieme.h"
#include "data/SupportDB.h"
#include "platform/rtl/AtomicSave.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace backuptest;

namespace {

int passi = 0;
// Killed as the bank data's temporary file is opened: the journal and the
// customers are written (three points apiece).
void UccidiAlSettimoPasso(rtl::AtomicSaveStage)
{
    if (++passi == 7) ::_exit(0);
}

// The names of a table's rows on file, one a line.
std::string Nomi(data::TDC& dc, const std::string& file)
{
    memtable::TnuvMemTable letta;
    letta.LoadFromFileViaFormat(support::CartellaCondivisaCorrente() + "Data/" + file + ".DAT", &dc.SaveFormat);
    std::string nomi;
    for (letta.First(); !letta.Eof(); letta.Next()) nomi += letta.FieldByName("Denominazione")->AsString() + " ";
    return nomi;
}

void Apri(data::TDC& dc)
{
    support::ConfigurazioneUtente()->WriteString("Versioning", "Database", support::VersioneArchivi);
    dc.TabellaDitta.Locate("DenominazioneBreve", db::Variant(std::string("Alfa")), {});
    dc.LoadTabelle();
}

void Rinomina(memtable::TnuvMemTable& t, const char* da, const char* a)
{
    data::LocalizzaRecord(t, "Denominazione", da);
    t.Edit();
    t.FieldByName("Denominazione")->SetAsString(a);
    t.Post();
}

} // namespace

TEST(InsiemeTraUtenti, LaCoppiaInterrottaDaUnUtenteTornaInteraPerLAltro)
{
    if (const std::string motivo = testsupport::Mancanti(); !motivo.empty()) GTEST_SKIP() << motivo;
    const testsupport::UtenteDiProva anna = testsupport::UtenteDiProvaN(1), bruno = testsupport::UtenteDiProvaN(2);
    const gid_t gruppo = testsupport::GidGruppoDiProva();
    char modello[] = "/tmp/pvinsieme.XXXXXX";
    ASSERT_NE(::mkdtemp(modello), nullptr);
    const std::string base = std::string(modello) + "/", condivisa = base + "Comune/";
    ASSERT_EQ(::chmod(base.c_str(), 01777), 0);
    fs::create_directories(condivisa);
    ASSERT_EQ(::chown(condivisa.c_str(), anna.uid, gruppo), 0);
    ASSERT_EQ(::chmod(condivisa.c_str(), 02770), 0);
    for (const auto& [lettera, utente] : {std::pair{'A', anna}, std::pair{'B', bruno}}) {
        const std::string programma = base + "prog" + lettera + "/";
        fs::create_directories(programma + "Config/Ventoblu");
        fs::create_directories(programma + "libs");
        std::ofstream(programma + "Config/Ventoblu/Pennaverde3.ini", std::ios::binary)
            << "[Avvio]\r\nUserDir=" << base << "utente" << lettera << "/\r\nSharedDir=" << condivisa << "\r\n";
        ASSERT_EQ(testsupport::RunCommand("chown -R " + utente.nome + " " + testsupport::ShellQuoted(programma)).exitCode,
                  0);
    }
    const auto come = [&](char lettera, const std::function<std::string(data::TDC&)>& lavoro) {
        // Anna lets the group into what she makes; Bruno works with the usual umask.
        return ComeUtente(base, lettera, [&](Sessione& s) { return lavoro(s.dc); }, lettera == 'A' ? &anna : &bruno,
                          lettera == 'A' ? 007 : 022);
    };
    // Anna makes the company and two customers with their bank data.
    ASSERT_EQ(come('A',
                   [](data::TDC& dc) {
                       auto& d = dc.TabellaDitta;
                       d.Append();
                       d.FieldByName("DenominazioneBreve")->SetAsString("Alfa");
                       d.Post();
                       dc.SalvaTabella(d, "Data", "Ditta", 1);
                       Apri(dc);
                       const data::TDC::TabelleInsieme insieme(dc, dc.TabellaClienti,
                                                               {{&dc.TabellaFiscaleClienti, "Data", "FiscaleClienti"}});
                       for (const char* nome : {"Bianchi", "Rossi"})
                           for (memtable::TnuvMemTable* t : {&dc.TabellaClienti, &dc.TabellaFiscaleClienti}) {
                               t->Append();
                               t->FieldByName("Denominazione")->SetAsString(nome);
                               t->Post();
                           }
                       dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
                       return Nomi(dc, "Clienti") + "| " + Nomi(dc, "FiscaleClienti");
                   }),
              "Bianchi Rossi | Bianchi Rossi ");
    // Anna renames Rossi and is killed before the bank data are written.
    come('A', [](data::TDC& dc) {
        Apri(dc);
        const data::TDC::TabelleInsieme insieme(dc, dc.TabellaClienti,
                                                {{&dc.TabellaFiscaleClienti, "Data", "FiscaleClienti"}});
        Rinomina(dc.TabellaClienti, "Rossi", "Verdi");
        Rinomina(dc.TabellaFiscaleClienti, "Rossi", "Verdi");
        rtl::SetAtomicSaveHook(&UccidiAlSettimoPasso);
        dc.SalvaTabella(dc.TabellaClienti, "Data", "Clienti", 1);
        return std::string("non interrotto");
    });
    ASSERT_TRUE(fs::exists(condivisa + "Data/.insieme")) << "the kill left the journal";
    // Bruno's program starts: the pair as it was before the rename.
    EXPECT_EQ(come('B',
                   [&](data::TDC& dc) {
                       Apri(dc);
                       return Nomi(dc, "Clienti") + "| " + Nomi(dc, "FiscaleClienti") +
                              (fs::exists(condivisa + "Data/.insieme") ? "giornale rimasto" : "");
                   }),
              "Bianchi Rossi | Bianchi Rossi ");
    std::error_code ec;
    fs::remove_all(base, ec);
}
