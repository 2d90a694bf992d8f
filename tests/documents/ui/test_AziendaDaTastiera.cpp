// The company window opened from the main window's "&Tabelle" > "&Aziende" and
// used from the keyboard as a new user does: the focus is in "Denominazione
// Breve" when the window opens and after "Aggiungi", from whichever page, and
// the values typed with Tab between them land each in its own field.
#include "documents/ui/AnteprimaFattura.h"
#include "programma/CollegamentiProgramma.h"

#include "masterdata/ui/FormDatiDitta.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "tests/helpers/AziendaEsempioAperta.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using documents::TFormAnteprimaFattura;
using masterdata::FormDatiDitta;

namespace {

// Runs the step on the company window once the user can reach it: shown and active.
void SullaFinestraDitte(const std::function<void()>& passo)
{
    auto* attesa = new QTimer;
    QObject::connect(attesa, &QTimer::timeout, [attesa, passo] {
        if (!FormDatiDitta || !FormDatiDitta->isVisible() || QApplication::activeWindow() != FormDatiDitta) return;
        attesa->stop();
        attesa->deleteLater();
        passo();
        QTest::keyClick(FormDatiDitta, Qt::Key_Escape);
    });
    attesa->start(0);
}

// Keys go where the focus is, as the user's keyboard sends them.
void Scrivi(const QString& testo)
{
    QTest::keyClicks(QApplication::focusWidget(), testo);
}

void Tab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}


QString Fuoco()
{
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

void Pagina(int indice)
{
    QTabBar* schede = FormDatiDitta->Pages->tabBar();
    QTest::mouseClick(schede, Qt::LeftButton, {}, schede->tabRect(indice).center());
}

} // namespace

TEST(AziendaDaTastiera, DopoAggiungiSiScriveDallaDenominazioneBreve)
{
    testsupport::AziendaEsempioAperta a;
    TFormAnteprimaFattura f;
    programma::CollegaFinestre(f, *a.archivio);
    f.show();
    QCoreApplication::processEvents();

    QStringList fuochi;
    SullaFinestraDitte([&] {
        fuochi << Fuoco();
        // "Aggiungi" on the company shown refuses its short name and goes back to it.
        QTest::mouseClick(FormDatiDitta->BtnAggiungi, Qt::LeftButton);
        fuochi << Fuoco();
        for (const char* valore : {"Rossi", "Studio Rossi", "RSSMRA70A01H501U", "01234567890", "Via Roma 1", "Lucca",
                                   "55100", "LU"}) {
            Scrivi(valore);
            Tab();
        }
        Scrivi("0583123456");
        QTest::mouseClick(FormDatiDitta->BtnAggiungi, Qt::LeftButton);
        // The next company is typed from the first field, also when "Aggiungi"
        // is clicked on another page.
        fuochi << Fuoco();
        Scrivi("Verdi");
        Pagina(1);
        QTest::mouseClick(FormDatiDitta->EditS_Banca, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        Scrivi("Banca Toscana");
        QTest::mouseClick(FormDatiDitta->BtnAggiungi, Qt::LeftButton);
        fuochi << Fuoco();
        Scrivi("Neri");
        Tab();
        Scrivi("Neri e Figli");
        QTest::mouseClick(FormDatiDitta->BtnAggiungi, Qt::LeftButton);
    });
    f.findChild<QAction*>("PopAziende")->trigger();

    EXPECT_EQ(fuochi.join(' ').toStdString(), "EditS_DenominazioneBreve EditS_DenominazioneBreve "
                                               "EditS_DenominazioneBreve EditS_DenominazioneBreve");
    auto& ditte = a.t.dc->TabellaDitta;
    const auto valore = [&](const char* breve, const char* campo) {
        if (!ditte.Locate("DenominazioneBreve", db::Variant(std::string(breve)), {})) return std::string("(manca)");
        return ditte.FieldByName(campo)->AsString();
    };
    const std::pair<const char*, const char*> rossi[] = {
        {"DenominazioneBreve", "Rossi"}, {"Denominazione", "Studio Rossi"}, {"CodiceFiscale", "RSSMRA70A01H501U"},
        {"PartitaIVA", "01234567890"},   {"Indirizzo", "Via Roma 1"},       {"Citta", "Lucca"},
        {"CAP", "55100"},                {"Provincia", "LU"},               {"NumeroTelefono", "0583123456"}};
    for (const auto& [campo, atteso] : rossi) EXPECT_EQ(valore("Rossi", campo), atteso) << campo;
    EXPECT_EQ(valore("Verdi", "Banca"), "Banca Toscana");
    EXPECT_EQ(valore("Neri", "Denominazione"), "Neri e Figli");
    EXPECT_EQ(ditte.RecordCount(), 4);
    f.ChiudiSenzaChiedere = true;
    f.close();
}
