// Keyboard accelerators: in each main window of the program an Alt+letter
// reaches one thing only. The visible buttons, check boxes, labels of a
// field, group boxes, page tabs and menu bar entries of a window share one
// set of letters; a letter held by two of them would reach the first and
// never the other.
#include "documents/ui/AnteprimaFattura.h"
#include "documents/ui/Composizione.h"
#include "documents/ui/FormInserimentoAccompagnatoria.h"
#include "documents/ui/FormInserimentoArticoli.h"
#include "documents/ui/FormInserimentoCliente.h"
#include "documents/ui/FormInserimentoIVA.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "masterdata/ui/FormDatiDitta.h"

#include "Support/ScriptedDialogs.h"
#include "tests/data/DataTree.h"
#include "tests/documents/ServiziFinti.h"
#include "tests/helpers/QtApp.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

// "Alt+T: MenuTabelle "&Tabelle", LblTitolo "&Titolo"" for each letter held twice.
std::string Conflitti(QWidget* finestra)
{
    QMap<QString, QStringList> lettere;
    auto aggiungi = [&](const QObject* chi, const QString& testo) {
        const QKeySequence tasto = QKeySequence::mnemonic(testo);
        if (!tasto.isEmpty())
            lettere[tasto.toString()] << QStringLiteral("%1 \"%2\"").arg(chi->objectName(), testo);
    };
    for (QWidget* w : finestra->findChildren<QWidget*>()) {
        if (w->window() != finestra || !w->isVisibleTo(finestra)) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            aggiungi(b, b->text());
        } else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) {
            aggiungi(l->buddy(), l->text()); // named after the field it leads to
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            aggiungi(g, g->title());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i)) aggiungi(t, t->tabText(i));
        } else if (auto* m = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : m->actions())
                if (a->isVisible()) aggiungi(a->menu() ? static_cast<QObject*>(a->menu()) : a, a->text());
        }
    }
    std::string esito;
    for (auto i = lettere.cbegin(); i != lettere.cend(); ++i)
        if (i.value().size() > 1) esito += (i.key() + ": " + i.value().join(", ") + "\n").toStdString();
    return esito;
}

struct Prova : ::testing::Test {
    datatest::DataTree albero;
    support::ScriptedDialogs dialoghi;
    documentstest::ServiziFinti servizi;
    documents::TComposizione composizione{servizi, documents::ui::PassoClienteFinestra()};

    static void SetUpTestSuite() { testsupport::EnsureWidgetApp(); }
    void SetUp() override
    {
        albero.AggiungiDitta("Prova");
        albero.Passa("Prova");
    }
};

} // namespace

TEST_F(Prova, OgniAcceleratoreRaggiungeUnSoloControllo)
{
    using namespace documents::ui;
    std::vector<std::unique_ptr<QWidget>> finestre;
    auto passo = [&](std::unique_ptr<documents::PassoComposizione> p) {
        finestre.emplace_back(dynamic_cast<QWidget*>(p.release()));
    };
    passo(TFormInserimentoCliente::Create(composizione, false));
    passo(TFormInserimentoIVA::Create(composizione, false));
    finestre.emplace_back(TFormInserimentoArticoli::Create(composizione).release());
    finestre.emplace_back(TFormInserimentoAccompagnatoria::Create(composizione));
    finestre.emplace_back(masterdata::TFormDatiClienti::Create());
    finestre.emplace_back(masterdata::TFormDatiArticoli::Create());
    finestre.emplace_back(masterdata::TFormDatiDitta::Create());
    finestre.emplace_back(std::make_unique<documents::TFormAnteprimaFattura>());
    for (const auto& f : finestre) {
        ASSERT_TRUE(f);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(Conflitti(f.get()), "") << f->objectName().toStdString();
    }
}
