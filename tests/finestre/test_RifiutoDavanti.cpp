// A refused save of the article registry under each window manager, with the
// user-field window (always on top, beside the registry) open and the
// registry active: the message comes up in front of both, shown and readable,
// and closes with its button.
#include "tests/finestre/ServerX.h"
#include "tests/helpers/AltroProgramma.h"
#include "tests/masterdata/ui/RegistroProva.h"

#include "Support/ui/QtUserDialogs.h"
#include "components/PosizioneDalServer.h"
#include "data/DataModule.h"
#include "masterdata/CampiAggiuntivi.h"
#include "masterdata/ui/FormCampiAggiuntivi.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace finestretest;
using namespace masterdata;

TEST(RifiutoDavanti, IlRifiutoSiApreDavantiAllaFinestraDeiCampiAggiuntivi)
{
    registriprova::Ambiente a;
    components::PosizioneDalServer(); // as the program's application object does
    support::QtUserDialogs dialoghi;
    support::UserDialogs::SetCurrent(&dialoghi);
    GestoreAlPasso();
    auto& articoli = a.DC().TabellaArticoli;
    AggiungiCampoAggiuntivo({a.DC(), articoli, "Articoli", "Nome", *a.DC().CampiArticoliInFattura}, "Colore",
                            db::TFieldType::ftString, 10, false);
    QPointer<TFormDatiArticoli> registro = TFormDatiArticoli::Create();
    registro->show();
    ASSERT_TRUE(Attendi([&] { return AVista(registro); }));
    QTest::keyClicks(registro->EditS_Nome, "Carta");
    registro->BtnAggiungi->click();
    registro->BtnVisualizzaAggiuntivi->click();
    QPointer<TFormCompilaCampiAggiuntivi> campi = FormCompilaCampiAggiuntivi;
    ASSERT_TRUE(campi);
    ASSERT_TRUE(Attendi([&] { return AVista(campi) && Sopra(campi, registro); }));

    // A colleague's program changes the article's price; here the price is changed too.
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        articoli.Edit();
        articoli.FieldByName("Prezzo")->SetAsString("2");
        articoli.Post();
        a.DC().SalvaTabella(articoli, "Data", "Articoli", 1);
        fermati();
        return true;
    });
    ASSERT_TRUE(altro.Fermo());
    ASSERT_TRUE(altro.Prosegui());
    registro->EditS_Prezzo->setText("3");
    // The user goes back to the registry, the user-field window staying above it.
    ClicSulTitolo(registro);
    ASSERT_TRUE(Attendi([&] { return Attiva(registro) && QApplication::activeWindow() == registro; }));

    bool davanti = false;
    QString testo;
    QTimer::singleShot(0, [&] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        testo = box->text();
        davanti = Attendi([&] { return box && AVista(box) && Sopra(box, campi) && Sopra(box, registro); });
        if (!davanti && box)
            ADD_FAILURE() << "window manager " << GestoreFinestre().toStdString() << ", stack: "
                          << Proprieta("root", "_NET_CLIENT_LIST_STACKING").toStdString()
                          << ", message " << Id(box).toStdString() << ", user fields " << Id(campi).toStdString();
        if (box && !box->buttons().isEmpty()) Clic(box->buttons().front());
        if (!Attendi([&] { return !box || !box->isVisible(); }) && box) box->done(0);
    });
    registro->BtnAggiorna->click();
    support::UserDialogs::SetCurrent(nullptr);
    EXPECT_TRUE(davanti);
    EXPECT_TRUE(testo.contains(QString::fromUtf8("La riga \"Carta\" è stata modificata anche dall'altro programma")))
        << testo.toStdString();
    if (registro) registro->close();
}
