// Quote 2 of the sample company edited while another program (a real child
// process) restores a backup over the company. "Fatto" while the restore is
// still at work says that a restore is running; once it is done, "Fatto"
// offers to store what was typed in the restored company as a new quote, and
// "Sì" stores it there, after the date-order question, under the number
// after the highest of its year, telling the user to start the program
// again. The checks read the files of the quotes' folder.
#include "documents/ui/AnteprimaFattura.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/BloccoDitta.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/DateTime.h"
#include "services/ZipBuilder.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"
#include "tests/helpers/TempDir.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace {

const int Si = 6;

std::map<std::string, std::string> Preventivi(const std::string& cartella)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(cartella))
        files[e.path().filename().string()] = testsupport::TempDir::read(e.path().string());
    return files;
}

void Clic(QWidget* finestra, const char* nome)
{
    QTest::mouseClick(finestra->findChild<QPushButton*>(nome), Qt::LeftButton);
}

} // namespace

TEST(RipristinoDuranteLaComposizione, QuantoScrittoSiSalvaNellaDittaRipristinata)
{
    testsupport::FinestraPrincipaleAperta a;
    const std::string ferrari = "Libreria Ferrari & Figli S.r.l.";
    const std::string ditta = a.t.Dati() + "Esempio";
    const std::string cartella = ditta + "/PV/";
    a.archivio->AttesaDitta = std::chrono::milliseconds(200);
    a.archivio->SelezionaArchivioDaTipologia("PV");
    a.archivio->CaricaElencoDocumenti(2025);
    ASSERT_TRUE(a.archivio->ApriDocumento(2, "", ferrari, rtl::EncodeDate(2025, 6, 5)));
    const auto prima = Preventivi(cartella);

    documentstest::Pilota pilota;
    for (const char* passo : {"FormInserimentoCliente", "FormInserimentoIVA"})
        pilota.Quando(passo, [](QWidget* p) { Clic(p, "BtnAvanti"); });
    std::vector<std::string> durante, dopo;
    pilota.Quando("FormInserimentoArticoli", [&](QWidget* p) {
        // The restore extracts beside the data folder, into its own locked
        // folder, holding the company; done, the company has a new identity.
        testsupport::AltroProgramma ripristino([&](const std::function<void()>& fermati) {
            const std::string lavoro = services::CartellaTemporaneaRipristino(a.t.Dati());
            std::filesystem::create_directory(lavoro);
            const int fd = ::open(lavoro.c_str(), O_RDONLY | O_DIRECTORY);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                return false;
            {
                const os::BloccoCartella blocco(ditta, std::chrono::seconds(5));
                fermati();
                std::ofstream(ditta + "/" + os::BloccoCartella::NomeFile, std::ios::binary | std::ios::trunc)
                    << "ripristino di un altro programma";
            }
            std::filesystem::remove(lavoro);
            return true;
        });
        ASSERT_TRUE(ripristino.Fermo());
        a.dialoghi.calls.clear();
        Clic(p, "BtnFatto");
        for (const auto& c : a.dialoghi.calls)
            durante.push_back(c.text);
        ASSERT_TRUE(ripristino.Prosegui());
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(Preventivi(cartella), prima);

        a.dialoghi.calls.clear();
        a.dialoghi.Answer(Si);
        a.dialoghi.Answer(Si);
        Clic(p, "BtnFatto");
        for (const auto& c : a.dialoghi.calls)
            dopo.push_back(c.text);
    });
    a.f->findChild<QAction*>("PopupModifica")->trigger();
    ASSERT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();

    EXPECT_EQ(durante, std::vector<std::string>{"Impossibile salvare il documento.\nLa ditta \"Esempio\" è in uso: un "
                                                "altro programma sta ripristinando un backup. Riprovare al termine "
                                                "del ripristino."});
    const std::vector<std::string> attesi{
        "La ditta \"Esempio\" è stata sostituita dal ripristino di un backup: riavviare il programma.\n\nIl "
        "documento non è stato salvato: quanto scritto è ancora nella composizione. Salvarlo come nuovo documento "
        "nella ditta ripristinata?",
        "Esistono fatture con data posteriore a quella indicata (fattura 3). La progressività delle fatture non "
        "risulta pertanto garantita. Si desidera procedere comunque?",
        "Il documento è stato salvato nella ditta ripristinata con il numero 4. Riavviare il programma per "
        "lavorare sui dati ripristinati."};
    EXPECT_EQ(dopo, attesi);
    auto salvati = Preventivi(cartella);
    ASSERT_EQ(salvati.erase("Doc4 - " + ferrari + " (5-6-2025).pnt"), 1u);
    EXPECT_EQ(salvati, prima);
    // Everything else the program holds of the old company stays refused.
    EXPECT_THROW(a.archivio->CaricaElencoDocumenti(2025), archive::EDittaSostituita);
}
