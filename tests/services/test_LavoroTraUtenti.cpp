// Two Unix users of one group ("pvprova") working on the same shared data
// folder (set-group-ID, group "pvprova"): whatever the umask of the user who
// makes a company, its folders and tables, a copy of it, a year's first index,
// the journal folder and the shared folders of interfaces, mail and presets,
// the other user stores, edits, pays and deletes with renumbering in that year
// and company, and saves files in those folders; every folder and file below
// the shared folder has its group and rights. A colleague refused by an index
// an earlier release left closed is told the file, its owner and group. A
// company's rename one user left half done is ended by the other's program,
// which stores where the company is. Run as root, as the two users of
// scripts/utenti_di_prova.sh; skipped elsewhere.
#include "tests/services/ProgrammaDiUnUtente.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/FiltriElenco.h"
#include "archive/PagamentoDocumento.h"
#include "Support/Configurazioni.h"
#include "documents/CalcolaImporti.h"
#include "documents/ServizioArchivio.h"
#include "Support/FileHelpers.h"
#include "data/RinominaDitta.h"
#include "platform/db/Field.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace backuptest;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

namespace {

constexpr int Anno = 2027;

// The company made current and its tables loaded, as the company menu does.
void Passa(data::TDC& dc, const std::string& breve)
{
    dc.TabellaDitta.Locate("DenominazioneBreve", db::Variant(breve), {});
    dc.LoadTabelle();
}

// Invoice numero of the year for the customer, stored as the wizard's last
// step stores it; vecchio: the number it replaces (-1: a new one).
void Salva(data::TDC& dc, archive::TArchivioDocumenti& archivio, int numero, const std::string& cliente, int vecchio)
{
    archivio.ProssimoNumero(Anno);
    auto& t = dc.TabellaClienteInFattura;
    auto& r = dc.TabellaArticoliInFattura;
    t.EmptyTable();
    r.EmptyTable();
    t.Append();
    t.FieldByName("Tipologia")->SetAsString("FT");
    t.FieldByName("Numero")->SetAsInteger(numero);
    t.FieldByName("Modificatore")->SetAsString("");
    t.FieldByName("Denominazione")->SetAsString(cliente);
    t.FieldByName("Data")->SetAsDateTime(rtl::EncodeDate(Anno, 1, 4));
    t.FieldByName("Pagato")->SetAsBoolean(false);
    t.Post();
    r.Append();
    r.FieldByName("Nome")->SetAsString("A1");
    r.FieldByName("Descrizione")->SetAsString("Consulenza");
    r.FieldByName("Quantita")->SetAsFloat(1);
    r.FieldByName("Prezzo")->SetAsFloat(100);
    r.FieldByName("IVA")->SetAsFloat(22);
    r.Post();
    archivio.SelezionaArchivioDaTipologia("FT");
    documents::IstanzaCalcolaImporti().SalvaDocumento(vecchio, "", false, false);
}

// The rows of the year's invoice index, as "number customer" and " pagato".
std::string Righe(data::TDC& dc, archive::TArchivioDocumenti& archivio)
{
    archivio.SelezionaArchivio("Fatture");
    archivio.CaricaElencoDocumenti(Anno);
    std::string righe;
    auto& e = dc.TabellaFatture;
    for (e.First(); !e.Eof(); e.Next())
        righe += e.FieldByName("Fattura")->AsString() + " " + e.FieldByName("Denominazione")->AsString() +
                 (e.FieldByName("Pagato")->AsBoolean() ? " pagato" : "") + "\n";
    return righe;
}

struct LavoroTraUtenti : ::testing::Test {
    std::string base;
    testsupport::UtenteDiProva anna = testsupport::UtenteDiProvaN(1), bruno = testsupport::UtenteDiProvaN(2);
    gid_t gruppo = testsupport::GidGruppoDiProva();
    std::string condivisa;

    void SetUp() override
    {
        if (const std::string motivo = testsupport::Mancanti(); !motivo.empty()) GTEST_SKIP() << motivo;
        char modello[] = "/tmp/pvlavoro.XXXXXX";
        ASSERT_NE(::mkdtemp(modello), nullptr);
        base = std::string(modello) + "/";
        ASSERT_EQ(::chmod(base.c_str(), 01777), 0);
        condivisa = base + "Shared/";
        Assegna(condivisa, anna, gruppo, 02770);
        Assegna(base + "A/", anna, anna.gid, 0700);
        Assegna(base + "B/", bruno, bruno.gid, 0700);
        for (const char lettera : {'A', 'B'}) {
            const std::string programma = base + "prog" + lettera + "/";
            fs::create_directories(programma + "Config/Ventoblu");
            std::ofstream(programma + "Config/Ventoblu/Pennaverde3.ini", std::ios::binary)
                << "[Avvio]\r\nUserDir=" + base + lettera + "/\r\nSharedDir=" + condivisa + "\r\n";
            ASSERT_EQ(RunCommand("chown -R " + (lettera == 'A' ? anna : bruno).nome + " " + ShellQuoted(programma))
                          .exitCode,
                      0);
        }
    }

    void TearDown() override
    {
        std::error_code ec;
        if (!base.empty()) fs::remove_all(base, ec);
    }

    // The work as the program of anna ('A') or bruno ('B') with the umask,
    // started as the program starts; what it gives, then the boxes shown.
    std::string Come(char lettera, mode_t maschera,
                     const std::function<std::string(data::TDC&, archive::TArchivioDocumenti&)>& lavoro) const
    {
        return ComeUtente(
            base, lettera,
            [&](Sessione& s) {
                s.dc.DCCreate();
                archive::TArchivioDocumenti archivio(s.dc);
                const std::string esito = lavoro(s.dc, archivio);
                return esito + Sessione::Messaggi(s.dialoghi);
            },
            lettera == 'A' ? &anna : &bruno, maschera);
    }

};

TEST_F(LavoroTraUtenti, LAltroLavoraInUnAnnoEInUnaDittaNuoviFattiDalPrimo)
{
    struct Caso {
        char primo;
        mode_t maschera;
    };
    int n = 0;
    for (const Caso c : {Caso{'A', 022}, Caso{'A', 077}, Caso{'B', 022}, Caso{'B', 077}}) {
        const char altro = c.primo == 'A' ? 'B' : 'A';
        const std::string ditta = "Ditta" + std::to_string(++n), copia = "Copia" + std::to_string(n);
        SCOPED_TRACE(std::string("primo ") + c.primo + ", umask 0" + std::to_string(c.maschera / 8) +
                     std::to_string(c.maschera % 8));
        // The first makes the company, its first invoice of the year (the
        // year's index and the journal folder) and a copy of the company.
        EXPECT_EQ(Come(c.primo, c.maschera,
                       [&](data::TDC& dc, archive::TArchivioDocumenti& archivio) {
                           for (const std::string& nome : {ditta, copia}) {
                               auto& d = dc.TabellaDitta;
                               d.Append();
                               d.FieldByName("DenominazioneBreve")->SetAsString(nome);
                               d.FieldByName("Denominazione")->SetAsString(nome + " S.r.l.");
                               d.Post();
                           }
                           dc.SalvaTabella(dc.TabellaDitta, "Data", "Ditta", 1);
                           Passa(dc, ditta);
                           Salva(dc, archivio, 1, "Rossi", -1);
                           // The shared folders of interfaces, mail and presets.
                           for (const char* cartella : {"Interfacce", "MailSend", "Presets"})
                               support::SottocartellaCondivisa(cartella);
                           const int falliti = support::CopiaCartella(
                               condivisa + "Data/" + ditta + "/",
                               support::CreaCartella(condivisa + "Data/" + copia + "/"), false);
                           return Righe(dc, archivio) + "copie fallite " + std::to_string(falliti) + "\n";
                       }),
                  "1 Rossi\ncopie fallite 0\n");
        ASSERT_TRUE(fs::is_directory(condivisa + "Data/" + ditta + "/.salvataggio"));
        EXPECT_EQ(FuoriPosto(condivisa, gruppo), "");
        // The other stores, edits, pays and deletes with renumbering, in the
        // company and in its copy.
        for (const std::string& nome : {ditta, copia})
            EXPECT_EQ(Come(altro, c.maschera,
                           [&](data::TDC& dc, archive::TArchivioDocumenti& archivio) {
                               Passa(dc, nome);
                               for (const char* cartella : {"Interfacce", "MailSend", "Presets"})
                                   rtl::AtomicSave(support::SottocartellaCondivisa(cartella) + nome + altro, "x");
                               Salva(dc, archivio, 2, "Verdi", -1);
                               Salva(dc, archivio, 3, "Bianchi", -1);
                               Salva(dc, archivio, 2, "Neri", 2);
                               Righe(dc, archivio);
                               archive::FiltriElenco filtri;
                               filtri.AnnoIntero(Anno);
                               auto& lista = dc.TabellaFattureFiltrate;
                               archive::FiltraElenco(dc.TabellaFatture, lista, filtri, false);
                               lista.Locate("Fattura", db::Variant(3), {});
                               if (!archive::ApplicaStatoPagamento(archivio, lista, true, "05/01/2027"))
                                   return std::string("pagamento rifiutato\n");
                               Righe(dc, archivio);
                               if (!archivio.EliminaFattura(1, "", true)) return std::string("eliminazione rifiutata\n");
                               return Righe(dc, archivio);
                           }),
                      "1 Neri\n2 Bianchi pagato\n")
                << nome;
        EXPECT_EQ(FuoriPosto(condivisa, gruppo), "");
    }
}

TEST_F(LavoroTraUtenti, UnIndiceCheLAltroNonPuoScrivereLoRifiutaDicendoPercheEDiChi)
{
    const std::string indice = condivisa + "Data/Ditta/FT" + std::to_string(Anno) + ".DAT";
    ASSERT_EQ(Come('A', 022,
                   [&](data::TDC& dc, archive::TArchivioDocumenti& archivio) {
                       auto& d = dc.TabellaDitta;
                       d.Append();
                       d.FieldByName("DenominazioneBreve")->SetAsString("Ditta");
                       d.Post();
                       dc.SalvaTabella(dc.TabellaDitta, "Data", "Ditta", 1);
                       Passa(dc, "Ditta");
                       Salva(dc, archivio, 1, "Rossi", -1);
                       return Righe(dc, archivio);
                   }),
              "1 Rossi\n");
    // As an earlier release left a year's first index under umask 022.
    ASSERT_EQ(::chmod(indice.c_str(), 0644), 0);
    const std::string prima = testsupport::TempDir::read(indice);
    const std::string esito = Come('B', 022, [&](data::TDC& dc, archive::TArchivioDocumenti& archivio) {
        Passa(dc, "Ditta");
        Salva(dc, archivio, 2, "Verdi", -1);
        return std::string("salvato\n");
    });
    EXPECT_NE(esito.find("Impossibile scrivere il file \"" + indice + "\": permesso negato all'utente \"" + bruno.nome +
                         "\" (il file \"" + indice + "\" è dell'utente \"" + anna.nome + "\" e del gruppo \"" +
                         testsupport::GruppoDiProva + "\", permessi rw-r--r--)"),
              std::string::npos)
        << esito;
    EXPECT_EQ(esito.find("Permission denied"), std::string::npos) << esito;
    EXPECT_EQ(esito.find("Cannot"), std::string::npos) << esito;
    EXPECT_EQ(testsupport::TempDir::read(indice), prima);
}

} // namespace

// A company's rename by one user (umask 077) stopped half way, before or
// after the save of the company table: the other user's program, started
// next, finds the company as it was or renamed, and stores its invoice where
// the company is; every folder and file the two made stays shared.
TEST_F(LavoroTraUtenti, UnaRinominaInterrottaDaUnUtenteLaConcludeLAltro)
{
    for (const bool tabellaSalvata : {false, true}) {
        SCOPED_TRACE(tabellaSalvata ? "tabella salvata" : "tabella da salvare");
        const std::string ditta = tabellaSalvata ? "Seconda" : "Prima", nuova = ditta + "Nuova";
        const std::string dati = condivisa + "Data/";
        EXPECT_EQ(Come('A', 077,
                       [&](data::TDC& dc, archive::TArchivioDocumenti& archivio) {
                           auto& d = dc.TabellaDitta;
                           d.Append();
                           d.FieldByName("DenominazioneBreve")->SetAsString(ditta);
                           d.Post();
                           dc.SalvaTabella(d, "Data", "Ditta", 1);
                           Passa(dc, ditta);
                           Salva(dc, archivio, 1, "Rossi", -1);
                           data::RinominaDitta rinomina(dati + ditta + "/", dc.AttesaTabelle);
                           const std::string errore = rinomina.Prepara(dati + nuova + "/", nuova);
                           if (!errore.empty()) return errore;
                           if (tabellaSalvata) {
                               d.Edit();
                               d.FieldByName("DenominazioneBreve")->SetAsString(nuova);
                               d.Post();
                               dc.SalvaTabella(d, "Data", "Ditta", 1);
                           }
                           ::_exit(0); // killed: the rename is not concluded
                           return std::string();
                       }),
                  "");
        const std::string dove = tabellaSalvata ? nuova : ditta;
        EXPECT_EQ(Come('B', 022,
                       [&](data::TDC& dc, archive::TArchivioDocumenti& archivio) {
                           Passa(dc, dove);
                           Salva(dc, archivio, 2, "Verdi", -1);
                           return Righe(dc, archivio);
                       }),
                  "1 Rossi\n2 Verdi\n");
        EXPECT_FALSE(fs::exists(dati + ditta + "/.rinomina"));
        EXPECT_EQ(fs::exists(dati + ditta + "/.rinominata"), tabellaSalvata);
        EXPECT_EQ(fs::exists(dati + nuova), tabellaSalvata);
        EXPECT_EQ(FuoriPosto(condivisa, gruppo), "");
    }
}
