// Two users of one shared data folder, each a real process with a HOME and a
// user data folder of its own: the owner, whose shared folder lies in their
// user data folder, and a colleague whose "SharedDir" points at it. Each
// one's backups ("Esporta Archivio" and the background backup) hold the
// companies they work on, in one layout, so that an archive of either one
// restores for the other, into the shared folder they use and with the
// companies' new identities, under the locks of the companies they replace;
// the question counts what the user sees. A save
// of one user killed before its rename is left out of the other's backups and
// cleared by either one's clean-up. What a colleague saves while the
// question is shown has it asked again; an archive with no shared data says
// that the shared folder would be left empty; each user keeps their own mail
// settings.
#include "tests/services/ProgrammaDiUnUtente.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "platform/os/IdentitaCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/RecordFolders.h"
#include "tests/helpers/SalvataggioInterrotto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace backuptest;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

namespace {

struct DueUtenti : ::testing::Test {
    testsupport::TempDir dir;
    // The owner's user data folder, which holds the shared data.
    const std::string proprietario = dir.path() + "A/";
    const std::string collega = dir.path() + "B/";
    const std::string condivisa = proprietario + "Shared/";
    const std::string ditta = condivisa + "Data/Esempio/";

    DueUtenti()
    {
        dir.write("progA/Config/Ventoblu/Pennaverde3.ini", "[Avvio]\r\nUserDir=" + proprietario + "\r\n");
        dir.write("progB/Config/Ventoblu/Pennaverde3.ini",
                  "[Avvio]\r\nUserDir=" + collega + "\r\nSharedDir=" + condivisa + "\r\n");
        for (const char* programma : {"progA/libs/", "progB/libs/"}) {
            fs::create_directories(dir.path() + programma);
            fs::copy_file(Librerie + "Serbolino.so", dir.path() + programma + "Serbolino.so");
        }
        EXPECT_EQ(Come('A', [](Sessione& s) {
                      services::InstallaAziendaEsempio(s.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
                      return std::string("installata");
                  }),
                  "installata");
    }

    // Runs the work as the user ('A' the owner, 'B' the colleague).
    std::string Come(char utente, const std::function<std::string(Sessione&)>& lavoro) const
    {
        return ComeUtente(dir.path(), utente, lavoro);
    }

    static std::size_t Documenti(const std::string& cartella)
    {
        std::size_t n = 0;
        for (const auto& voce : fs::recursive_directory_iterator(cartella))
            n += voce.is_regular_file() && voce.path().extension() == ".pnt";
        return n;
    }

    static std::size_t DocumentiNellArchivio(const std::vector<std::string>& voci)
    {
        return std::size_t(std::count_if(voci.begin(), voci.end(), [](const std::string& v) {
            return v.rfind("Shared/Data/Esempio/", 0) == 0 && v.size() > 4 && v.compare(v.size() - 4, 4, ".pnt") == 0;
        }));
    }

    // A document more in the company, as a save of one would leave it.
    std::string DocumentoInPiu() const
    {
        for (const auto& voce : fs::directory_iterator(ditta + "FT"))
            if (voce.path().extension() == ".pnt") {
                const std::string nuovo = ditta + "FT/Documento in piu.pnt";
                fs::copy_file(voce.path(), nuovo);
                return nuovo;
            }
        return {};
    }
};

bool Contiene(const std::string& testo, const std::string& parte)
{
    return testo.find(parte) != std::string::npos;
}

std::string Conteggio(std::size_t documenti)
{
    return "1 azienda e " + std::to_string(documenti) + " documenti";
}

} // namespace

TEST_F(DueUtenti, LArchivioDelProprietarioSiRipristinaPerIlCollegaNelleDitteCheUsa)
{
    const std::size_t documenti = Documenti(ditta);
    ASSERT_GT(documenti, 1u);
    const std::string archivio = dir.path() + "prova.bkp";
    ASSERT_EQ(Come('A', [&](Sessione& s) {
                  s.Esporta(archivio);
                  return std::string("esportato");
              }),
              "esportato");
    ASSERT_EQ(DocumentiNellArchivio(VociArchivio(archivio)), documenti);
    // The owner stores one document more; the company's identity as the
    // programs know it.
    const std::string inPiu = DocumentoInPiu();
    ASSERT_FALSE(inPiu.empty());
    const std::string identita = os::IdentitaCartella(ditta);

    const std::string esito = Come('B', [&](Sessione& s) { return s.Importa(archivio, 6); });
    EXPECT_TRUE(Contiene(esito, "Il backup contiene: " + Conteggio(documenti) + ".\n")) << esito;
    EXPECT_TRUE(Contiene(esito, "Dati attuali: " + Conteggio(documenti + 1) + ".\n")) << esito;
    ASSERT_TRUE(Contiene(esito, "\nripristinato")) << esito;

    // The shared data the colleague uses is the archive's, under a new
    // identity; nothing went into a folder of the colleague's own.
    EXPECT_FALSE(fs::exists(inPiu));
    EXPECT_EQ(Documenti(ditta), documenti);
    EXPECT_FALSE(fs::exists(collega + "Shared"));
    EXPECT_NE(os::IdentitaCartella(ditta), identita);
    EXPECT_FALSE(os::IdentitaCartella(ditta).empty());
    // The colleague's program, started again, sees the restored data.
    const std::string dopo = Come('B', [&](Sessione& s) { return s.Importa(archivio, 7); });
    EXPECT_TRUE(Contiene(dopo, "Dati attuali: " + Conteggio(documenti) + ".\n")) << dopo;
    EXPECT_TRUE(Contiene(dopo, "\nnon ripristinato")) << dopo;
}

TEST_F(DueUtenti, IBackupDelCollegaTengonoLeDitteCondiviseEIlProprietarioLiRipristina)
{
    const std::size_t documenti = Documenti(ditta);
    const std::string esportato = dir.path() + "collega.bkp";
    const std::string automatico = dir.path() + "automatico.bkp";
    ASSERT_EQ(Come('B', [&](Sessione& s) {
                  s.Esporta(esportato);
                  return BackupAutomatico(support::CartellaUtente(), automatico).back().first;
              }),
              "Backup automatico concluso con successo");
    for (const std::string& archivio : {esportato, automatico}) {
        SCOPED_TRACE(archivio);
        const auto voci = VociArchivio(archivio);
        EXPECT_EQ(DocumentiNellArchivio(voci), documenti);
        EXPECT_TRUE(std::count(voci.begin(), voci.end(), "Shared/Data/Esempio/Clienti.DAT")) << "the shared company";
        EXPECT_TRUE(std::count(voci.begin(), voci.end(), "Config/Ventoblu/Pennaverde3.ini")) << "the colleague's settings";
        for (const std::string& voce : voci)
            EXPECT_FALSE(Contiene(voce, rtl::RecordFolderName) || Contiene(voce, "Esempio/.blocco")) << voce;
    }

    // The owner stores one document more, then restores the colleague's archive.
    const std::string inPiu = DocumentoInPiu();
    const std::string esito = Come('A', [&](Sessione& s) { return s.Importa(esportato, 6); });
    EXPECT_TRUE(Contiene(esito, "Il backup contiene: " + Conteggio(documenti) + ".\n")) << esito;
    EXPECT_TRUE(Contiene(esito, "Dati attuali: " + Conteggio(documenti + 1) + ".\n")) << esito;
    ASSERT_TRUE(Contiene(esito, "\nripristinato")) << esito;
    EXPECT_FALSE(fs::exists(inPiu));
    EXPECT_EQ(Documenti(ditta), documenti);
}

TEST_F(DueUtenti, UnSalvataggioUccisoDiUnoNonEntraNeiBackupDellAltroEOgnunoLoToglie)
{
    const std::string nota = ditta + "Nota.DAT";
    const auto uccidi = [&] {
        return Come('A', [&](Sessione&) {
            return std::string(testsupport::UccidiDuranteIlSalvataggio(
                                   testsupport::Momento::Nominato,
                                   [&](int i) { rtl::AtomicSave(nota, std::string(100, char('a' + i))); })
                                   ? "ucciso"
                                   : "non ucciso");
        });
    };
    const auto temporanei = [&] {
        std::vector<std::string> trovati;
        for (const auto& voce : fs::recursive_directory_iterator(condivisa))
            if (voce.path().filename().string().rfind(".Nota.DAT.", 0) == 0) trovati.push_back(voce.path().string());
        return trovati;
    };

    // The colleague's clean-up removes what the owner's killed save left.
    ASSERT_EQ(uccidi(), "ucciso");
    ASSERT_EQ(temporanei().size(), 1u);
    EXPECT_EQ(Come('B', [](Sessione&) {
                  rtl::RemoveAtomicSaveLeftovers();
                  return std::string("pulito");
              }),
              "pulito");
    EXPECT_TRUE(temporanei().empty());

    // The colleague's backups leave it out, and so the restore of one does
    // not bring it back; the owner's clean-up then finds nothing left.
    ASSERT_EQ(uccidi(), "ucciso");
    ASSERT_EQ(temporanei().size(), 1u);
    const std::string esportato = dir.path() + "collega.bkp";
    const std::string automatico = dir.path() + "automatico.bkp";
    ASSERT_EQ(Come('B', [&](Sessione& s) {
                  s.Esporta(esportato);
                  return BackupAutomatico(support::CartellaUtente(), automatico).back().first;
              }),
              "Backup automatico concluso con successo");
    for (const std::string& archivio : {esportato, automatico}) {
        const auto voci = VociArchivio(archivio);
        EXPECT_TRUE(std::count(voci.begin(), voci.end(), "Shared/Data/Esempio/Nota.DAT")) << archivio;
        EXPECT_TRUE(std::none_of(voci.begin(), voci.end(), [](const std::string& v) { return Contiene(v, ".Nota.DAT."); }))
            << archivio;
    }
    EXPECT_TRUE(Contiene(Come('B', [&](Sessione& s) { return s.Importa(esportato, 6); }), "\nripristinato"));
    EXPECT_TRUE(temporanei().empty());
    EXPECT_EQ(Come('A', [](Sessione&) {
                  rtl::RemoveAtomicSaveLeftovers();
                  return std::string("pulito");
              }),
              "pulito");
    EXPECT_TRUE(temporanei().empty());
    for (const auto& registro : fs::directory_iterator(condivisa + rtl::RecordFolderName))
        EXPECT_FALSE(Contiene(testsupport::TempDir::read(registro.path().string()), ".Nota.DAT."))
            << "a record of an ended program is left: " << registro.path();
    EXPECT_EQ(testsupport::TempDir::read(nota), std::string(100, 'b'));
}

TEST_F(DueUtenti, IlRipristinoDelCollegaAspettaLaDittaAlLavoroDelProprietario)
{
    const std::string archivio = dir.path() + "prova.bkp";
    ASSERT_EQ(Come('A', [&](Sessione& s) {
                  s.Esporta(archivio);
                  return std::string("esportato");
              }),
              "esportato");
    const std::string inPiu = DocumentoInPiu();
    // The owner's program at work on the company, as its saves hold it.
    testsupport::AltroProgramma alLavoro([&](const std::function<void()>& fermati) {
        const os::BloccoCartella blocco(ditta, std::chrono::milliseconds(0));
        fermati();
        return blocco.Preso();
    });
    ASSERT_TRUE(alLavoro.Fermo());
    const std::string esito = Come('B', [&](Sessione& s) { return s.Importa(archivio, 6); });
    EXPECT_TRUE(alLavoro.Prosegui());
    EXPECT_TRUE(Contiene(esito, "La ditta \"Esempio\" è in uso da un altro programma: riprovare tra qualche istante.\n"
                                "Il backup non è stato ripristinato.\nnon ripristinato"))
        << esito;
    EXPECT_TRUE(fs::exists(inPiu));
    EXPECT_FALSE(fs::exists(collega + "BkgBackups") && !fs::is_empty(collega + "BkgBackups"))
        << "the refused restore keeps no copy";
}

namespace {

// Dialogs whose restore question first runs the action (a colleague at work
// while the user reads it).
struct DomandaConAzione : support::ScriptedDialogs {
    std::function<void()> azione;

    int Message(const std::string& text, const std::string& caption, int flags) override
    {
        if (azione && text.rfind("Ripristinare il backup", 0) == 0) std::exchange(azione, nullptr)();
        return ScriptedDialogs::Message(text, caption, flags);
    }

    std::vector<std::string> Domande() const
    {
        std::vector<std::string> domande;
        for (const auto& c : calls)
            if (c.kind == "message" && c.text.rfind("Ripristinare il backup", 0) == 0) domande.push_back(c.text);
        return domande;
    }
};

} // namespace

TEST_F(DueUtenti, UnDocumentoSalvatoDopoLaDomandaLaFaRipetereConIlNuovoConteggio)
{
    const std::size_t documenti = Documenti(ditta);
    const std::string archivio = dir.path() + "prova.bkp";
    ASSERT_EQ(Come('A', [&](Sessione& s) {
                  s.Esporta(archivio);
                  return std::string("esportato");
              }),
              "esportato");
    const std::string salvato = ditta + "FT/Salvato dopo la domanda.pnt";
    std::string contenuto;
    for (const auto& voce : fs::directory_iterator(ditta + "FT"))
        if (voce.path().extension() == ".pnt") contenuto = testsupport::TempDir::read(voce.path().string());
    ASSERT_FALSE(contenuto.empty());

    std::vector<std::string> domande;
    const std::string esito = Come('A', [&](Sessione&) {
        DomandaConAzione dialoghi;
        // The colleague's program saves a document, under the company's lock,
        // while the owner reads the question.
        dialoghi.azione = [&] {
            Come('B', [&](Sessione&) {
                const os::BloccoCartella blocco(ditta, std::chrono::seconds(10));
                rtl::AtomicSave(salvato, contenuto);
                return std::string("salvato");
            });
        };
        dialoghi.Answer(archivio);
        dialoghi.Answer(6);
        dialoghi.Answer(6);
        const bool fatto = services::ImportaBackup();
        std::string testo;
        for (const std::string& domanda : dialoghi.Domande())
            testo += domanda + "\n---\n";
        return testo + (fatto ? "ripristinato" : "non ripristinato");
    });
    ASSERT_TRUE(Contiene(esito, "\nripristinato")) << esito;
    // Asked again, with the document the colleague saved counted.
    const std::string seconda = "Dati attuali: " + Conteggio(documenti + 1) +
                                ".\nUn altro programma ha modificato i dati attuali dopo la domanda precedente.\n";
    EXPECT_TRUE(Contiene(esito, "Dati attuali: " + Conteggio(documenti) + ".\n\n")) << esito;
    EXPECT_TRUE(Contiene(esito, seconda)) << esito;
    // The data replaced, the colleague's document with it, is in the copy
    // kept before the restore.
    EXPECT_FALSE(fs::exists(salvato));
    std::vector<std::string> copie;
    for (const auto& voce : fs::directory_iterator(proprietario + "BkgBackups"))
        if (voce.path().filename().string().rfind("PrimaDelRipristino_", 0) == 0) copie.push_back(voce.path().string());
    ASSERT_EQ(copie.size(), 1u);
    const auto voci = VociArchivio(copie[0]);
    EXPECT_TRUE(std::count(voci.begin(), voci.end(), "Shared/Data/Esempio/FT/Salvato dopo la domanda.pnt"));
    EXPECT_EQ(DocumentiNellArchivio(voci), documenti + 1);
}

// An archive of an earlier release holds no "Shared/": its restore would
// leave the companies every user works on empty.
TEST_F(DueUtenti, UnArchivioSenzaDatiCondivisiLoDiceEDiPredefinitoNonSiRipristina)
{
    const std::size_t documenti = Documenti(ditta);
    const std::string archivio = dir.path() + "vecchio.bkp";
    const auto crea = RunCommand("/usr/bin/python3 -c " +
                                 ShellQuoted("import zipfile\nwith zipfile.ZipFile(\"" + archivio +
                                             "\", \"w\") as z: z.writestr(\"Config/Ventoblu/Pennaverde3.ini\", "
                                             "\"[Avvio]\\r\\n\")"));
    ASSERT_EQ(crea.exitCode, 0) << crea.output;

    // The colleague's restore: the question says so, and its default is No.
    const std::string esito = Come('B', [&](Sessione& s) {
        s.dialoghi.Answer(archivio);
        const bool fatto = services::ImportaBackup();
        for (const auto& c : s.dialoghi.calls)
            if (c.kind == "message" && !(c.flags & support::MB_DEFBUTTON2)) return "predefinito Sì: " + c.text;
        return Sessione::Messaggi(s.dialoghi) + (fatto ? "ripristinato" : "non ripristinato");
    });
    EXPECT_TRUE(Contiene(esito, "Il backup contiene: nessuna azienda e nessun documento.\nDati attuali: " +
                                    Conteggio(documenti) + ".\n\nAttenzione: il backup non contiene i dati condivisi "
                                    "(è stato creato da una versione precedente del programma). Dopo il ripristino "
                                    "la cartella dei dati \"" + condivisa + "\", usata anche dagli altri utenti, "
                                    "resterà senza aziende e senza documenti.\n\nPrima del ripristino"))
        << esito;
    EXPECT_TRUE(Contiene(esito, "\nnon ripristinato")) << esito;
    EXPECT_EQ(Documenti(ditta), documenti);

    // An archive with the shared data warns of nothing.
    const std::string completo = dir.path() + "completo.bkp";
    const std::string domanda = Come('A', [&](Sessione& s) {
        s.Esporta(completo);
        return s.Importa(completo, 7);
    });
    EXPECT_FALSE(Contiene(domanda, "Attenzione")) << domanda;
}

// Each user's mail goes out on their own account, whoever's archive they
// restore.
TEST_F(DueUtenti, IlRipristinoDellArchivioDiUnAltroTieneLaPostaDellUtente)
{
    const auto posta = [](const std::string& mittente, const std::string& account, const std::string& password) {
        auto* utente = support::ConfigurazioneUtente();
        utente->WriteString("EMail", "Mittente", mittente);
        utente->WriteString("EMail", "Username", account);
        utente->WriteString("EMail", "ServerSMTP", "smtp." + account + ".it");
        utente->WriteCryptedString("EMail", "Password", password);
    };
    const auto leggi = [] {
        auto* utente = support::ConfigurazioneUtente();
        return utente->ReadString("EMail", "Mittente", "") + "|" + utente->ReadString("EMail", "Username", "") + "|" +
               utente->ReadString("EMail", "ServerSMTP", "") + "|" +
               utente->ReadCryptedString("EMail", "Password", "");
    };
    const std::string archivio = dir.path() + "proprietario.bkp";
    ASSERT_EQ(Come('A', [&](Sessione& s) {
                  posta("anna@ditta.it", "anna", "SegretaAnna");
                  s.Esporta(archivio);
                  return leggi();
              }),
              "anna@ditta.it|anna|smtp.anna.it|SegretaAnna");
    const std::string esito = Come('B', [&](Sessione& s) {
        posta("bruno@ditta.it", "bruno", "SegretaBruno");
        return s.Importa(archivio, 6) + "\n" + leggi();
    });
    EXPECT_TRUE(Contiene(esito, "Le impostazioni di posta del backup sono di un altro utente (\"anna@ditta.it\"): "
                                "saranno mantenuti il mittente, l'account e la password di posta di questo utente "
                                "(\"bruno@ditta.it\").\n\n"))
        << esito;
    EXPECT_TRUE(Contiene(esito, "\nripristinato\nbruno@ditta.it|bruno|smtp.bruno.it|SegretaBruno")) << esito;
    // The owner's own restore of it says nothing of the mail settings,
    // which are the archive's.
    const std::string proprio = Come('A', [&](Sessione& s) { return s.Importa(archivio, 6) + "\n" + leggi(); });
    EXPECT_FALSE(Contiene(proprio, "impostazioni di posta")) << proprio;
    EXPECT_TRUE(Contiene(proprio, "\nripristinato\nanna@ditta.it|anna|smtp.anna.it|SegretaAnna")) << proprio;
}

// A colleague's save of a table every company shares, made while the owner
// reads the question, has it asked again, and the copy kept before the
// restore holds it.
TEST_F(DueUtenti, UnaTabellaComuneSalvataDopoLaDomandaLaFaRipetere)
{
    const std::string archivio = dir.path() + "prova.bkp";
    ASSERT_EQ(Come('A', [&](Sessione& s) {
                  s.Esporta(archivio);
                  return std::string("esportato");
              }),
              "esportato");
    struct Caso {
        const char* file;
        std::function<void(data::TDC&)> cambia;
    };
    const auto aggiungi = [](db::TDataSet& tabella, const char* campo, const char* valore) {
        tabella.Append();
        tabella.FieldByName(campo)->SetAsString(valore);
        tabella.Post();
    };
    const Caso casi[] = {
        {"Ditta",
         [](data::TDC& dc) {
             dc.TabellaDitta.Edit();
             dc.TabellaDitta.FieldByName("NumeroTelefono")->SetAsString("0123 456789");
             dc.TabellaDitta.Post();
             dc.SalvaTabella(dc.TabellaDitta, "Data", "Ditta", 1);
         }},
        {"Trasporto",
         [&](data::TDC& dc) {
             aggiungi(dc.TabellaTrasporto, "Identificativo", "Corriere");
             dc.SalvaTabella(dc.TabellaTrasporto, "Data", "Trasporto", 1);
         }},
        {"Gruppi",
         [&](data::TDC& dc) {
             aggiungi(dc.TabellaGruppi, "Gruppo", "Rivenditori");
             dc.SalvaTabella(dc.TabellaGruppi, "Data", "Gruppi", 1);
         }},
        {"GruppiClienti",
         [&](data::TDC& dc) {
             dc.TabellaGruppiClienti.Append();
             dc.TabellaGruppiClienti.FieldByName("Denominazione")->SetAsString("Rossi");
             dc.TabellaGruppiClienti.FieldByName("Gruppo")->SetAsString("Rivenditori");
             dc.TabellaGruppiClienti.Post();
             dc.SalvaTabella(dc.TabellaGruppiClienti, "Data", "GruppiClienti", 1);
         }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.file);
        const std::string tabella = condivisa + "Data/" + caso.file + ".DAT";
        std::string salvata;
        static const char* const Separatore = "\n<-- salvata\n";
        std::string esito = Come('A', [&](Sessione&) {
            DomandaConAzione dialoghi;
            // The colleague's program saves the table, as its window would.
            dialoghi.azione = [&] {
                salvata = Come('B', [&](Sessione& s) {
                    s.dc.TabellaDitta.First();
                    s.dc.LoadTabelle();
                    caso.cambia(s.dc);
                    return testsupport::TempDir::read(tabella);
                });
            };
            dialoghi.Answer(archivio);
            dialoghi.Answer(6);
            dialoghi.Answer(6);
            const bool fatto = services::ImportaBackup();
            return salvata + Separatore + std::to_string(dialoghi.Domande().size()) + " domande\n" +
                   Sessione::Messaggi(dialoghi) + (fatto ? "ripristinato" : "non ripristinato");
        });
        // The table as the colleague saved it, read in the owner's program.
        const std::size_t fine = esito.find(Separatore);
        ASSERT_NE(fine, std::string::npos) << esito;
        salvata = esito.substr(0, fine);
        esito.erase(0, fine + std::strlen(Separatore));
        ASSERT_TRUE(Contiene(esito, "\nripristinato")) << esito;
        EXPECT_EQ(esito.rfind("2 domande\n", 0), 0u) << esito;
        EXPECT_TRUE(Contiene(esito, "Un altro programma ha modificato i dati attuali dopo la domanda precedente."))
            << esito;
        // The copy holds the table as the colleague saved it.
        std::string copia;
        for (const auto& voce : fs::directory_iterator(proprietario + "BkgBackups"))
            if (voce.path().filename().string().rfind("PrimaDelRipristino_", 0) == 0 &&
                (copia.empty() || fs::last_write_time(voce.path()) > fs::last_write_time(copia)))
                copia = voce.path().string();
        const auto letta = RunCommand("unzip -p " + ShellQuoted(copia) + " " +
                                      ShellQuoted(std::string("Shared/Data/") + caso.file + ".DAT"));
        EXPECT_EQ(letta.exitCode, 0) << letta.output;
        EXPECT_FALSE(salvata.empty());
        EXPECT_TRUE(letta.output == salvata) << caso.file << " in the copy is not the colleague's";
    }
}

// A colleague with no mail settings of their own is asked whether the
// archive's become theirs; "No", the default, keeps them empty.
TEST_F(DueUtenti, UnCollegaSenzaPostaNonPrendeQuellaDiUnAltroSenzaChiederlo)
{
    const std::string archivio = dir.path() + "proprietario.bkp";
    // The password as stored, enciphered.
    std::string password;
    password = Come('A', [&](Sessione& s) {
                  auto* utente = support::ConfigurazioneUtente();
                  utente->WriteString("EMail", "Mittente", "anna@ditta.it");
                  utente->WriteString("EMail", "Username", "anna");
                  utente->WriteString("EMail", "ServerSMTP", "smtp.anna.it");
                  utente->WriteCryptedString("EMail", "Password", "SegretaAnna");
                  s.Esporta(archivio);
                  return utente->ReadString("EMail", "Password", "");
              });
    ASSERT_FALSE(password.empty());
    const std::string domanda = "Il backup contiene le impostazioni di posta di \"anna@ditta.it\" (il mittente, "
                                "l'account e la password), e questo utente non ne ha di proprie. Usarle per la "
                                "posta di questo utente?\n\nRispondendo \"No\" le impostazioni di posta di questo "
                                "utente resteranno vuote.";
    for (const int risposta : {7, 6}) {
        SCOPED_TRACE(risposta);
        const std::string esito = Come('B', [&](Sessione& s) {
            // None at first; none after the first restore, answered "No".
            auto* utente = support::ConfigurazioneUtente();
            s.dialoghi.Answer(archivio);
            s.dialoghi.Answer(risposta);
            s.dialoghi.Answer(6);
            const bool fatto = services::ImportaBackup();
            std::string testo;
            for (const auto& c : s.dialoghi.calls)
                if (c.kind == "message")
                    testo += c.text + ((c.flags & support::MB_DEFBUTTON2) ? " [No]\n" : "\n");
            return testo + (fatto ? "ripristinato" : "non ripristinato") + "\n" +
                   utente->ReadString("EMail", "Mittente", "") + "|" + utente->ReadString("EMail", "Username", "") +
                   "|" + utente->ReadString("EMail", "ServerSMTP", "") + "|" +
                   utente->ReadString("EMail", "Password", "") + "\n";
        });
        EXPECT_EQ(esito.rfind(domanda + " [No]\n", 0), 0u) << esito;
        if (risposta == 7) {
            EXPECT_TRUE(Contiene(esito, "Le impostazioni di posta del backup (\"anna@ditta.it\") non saranno usate: "
                                        "quelle di questo utente resteranno vuote.\n\n"))
                << esito;
            EXPECT_TRUE(Contiene(esito, "\nripristinato\n|||\n")) << esito;
        } else {
            EXPECT_TRUE(Contiene(esito, "Saranno usate le impostazioni di posta del backup (\"anna@ditta.it\").\n\n"))
                << esito;
            EXPECT_TRUE(Contiene(esito, "\nripristinato\nanna@ditta.it|anna|smtp.anna.it|" + password + "\n")) << esito;
        }
    }
}
