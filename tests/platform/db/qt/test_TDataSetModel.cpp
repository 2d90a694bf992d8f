// The table model and the selection link in a real QTableView on the offscreen
// platform: cells read without moving the cursor, the view's selection and the
// data set's current row in step both ways, resets when the structure changes.
// Every model runs under QAbstractItemModelTester.
#include "platform/db/qt/TDataSetModel.h"
#include "platform/db/qt/TDataSetSelection.h"
#include "tests/platform/db/VectorDataSet.h"
#include "tests/helpers/QtApp.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace db;

namespace {

// Qt's warnings (the model tester reports through them) fail the test.
QStringList* g_warnings = nullptr;
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg && g_warnings) g_warnings->append(text);
}

struct Clienti : testsupport::VectorDataSet {
    int scrolls = 0;
    Clienti()
    {
        SetName("Clienti");
        FieldDefs().Add("Codice", ftInteger);
        FieldDefs().Add("Nome", ftString, 20);
        FieldDefs().Add("Nota", ftString, 20);
        BeforeScroll = [this](TDataSet&) { ++scrolls; };
    }
    void Add(int codice, const std::string& nome)
    {
        Append();
        FieldByName("Codice")->SetAsInteger(codice);
        FieldByName("Nome")->SetAsString(nome);
        Post();
    }
    std::string Nome() { return FieldByName("Nome")->AsString(); }
};

class ModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureWidgetApp(); } // before the first view is made
    void SetUp() override
    {
        g_warnings = &warnings;
        previousHandler = qInstallMessageHandler(CollectWarnings);
        ds.Open();
        ds.Add(1, "Rossi");
        ds.Add(2, "Bianchi");
        ds.Add(3, "Verdi");
        ds.First();
        source.SetDataSet(&ds);
        model.SetDataSource(&source);
        tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.resize(400, 300);
        view.show();
    }
    void TearDown() override
    {
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
        qInstallMessageHandler(previousHandler);
        g_warnings = nullptr;
    }
    int ViewRow() const { return view.selectionModel()->currentIndex().row(); }

    QStringList warnings;
    QtMessageHandler previousHandler = nullptr;
    Clienti ds;
    TDataSource source;
    TDataSetModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QTableView view;
};

} // namespace

TEST_F(ModelTest, ShowsVisibleFieldsWithoutMovingTheCursor)
{
    ds.Fields().FieldByName("Nota")->SetVisible(false);
    ds.Fields().FieldByName("Nome")->SetDisplayLabel("Ragione sociale");
    model.SetDataSource(&source); // columns are taken when the model loads
    ds.Next();
    const int scrolls = ds.scrolls;

    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Ragione sociale");
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "Verdi");
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "1");
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

    view.grab(); // paints every visible cell
    EXPECT_EQ(ds.scrolls, scrolls);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.Nome(), "Bianchi");
}

TEST_F(ModelTest, SelectionAndCurrentRowFollowEachOther)
{
    TDataSetSelection link(&model, view.selectionModel());
    EXPECT_EQ(ViewRow(), 0);

    ds.Last();
    EXPECT_EQ(ViewRow(), 2);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(2));

    // A click on a row moves the data set there.
    view.grab();
    const QRect cell = view.visualRect(model.index(1, 1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.Nome(), "Bianchi");
    // A click on the row being edited leaves the edit open.
    ds.Edit();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(1, 0)).center());
    EXPECT_EQ(ds.State(), dsEdit);
    ds.Cancel();

    // Moving away from a pending edit posts it, as any move does.
    ds.Edit();
    ds.FieldByName("Nota")->SetAsString("da richiamare");
    view.selectionModel()->setCurrentIndex(model.index(0, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.Nome(), "Rossi");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "da richiamare");

    // A move the data set refuses goes to the program's error entry, and the view
    // comes back to the data set's row.
    std::vector<std::string> reported;
    TDataSet::SetApplicationExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const rtl::Exception& error) {
            reported.push_back(error.Message());
        }
    });
    ds.Edit();
    ds.FieldByName("Nota")->SetAsString("x");
    ds.BeforePost = [](TDataSet& d) { DatabaseError("Nota non valida", &d); };
    view.selectionModel()->setCurrentIndex(model.index(2, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    TDataSet::SetApplicationExceptionHandler(nullptr);
    EXPECT_EQ(reported, (std::vector<std::string>{"Clienti: Nota non valida"}));
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ViewRow(), 0);
    ds.BeforePost = nullptr;
    ds.Cancel();
}

TEST_F(ModelTest, ResetsWhenTheStructureChanges)
{
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    // An edit of a row repaints; a new row reloads.
    ds.Edit();
    ds.FieldByName("Nome")->SetAsString("Rossini");
    ds.Post();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Rossini");
    ds.Add(4, "Neri");
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);

    // A filter shows only the rows it accepts, by position.
    ds.OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName("Nome")->AsString() != "Bianchi"; };
    ds.SetFiltered(true);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "Verdi");
    ds.SetFiltered(false);
    EXPECT_EQ(model.rowCount(), 4);

    // Closed: nothing to show; opened on new definitions: new columns.
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    ds.FieldDefs().Add("Saldo", ftFloat);
    ds.Open();
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "Saldo");
    EXPECT_EQ(model.rowCount(), 4);

    // A column hidden or relabelled while open, another data set, and a data set destroyed.
    const int before = resets.count();
    ds.Fields().FieldByName("Nota")->SetVisible(false);
    EXPECT_GT(resets.count(), before);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Saldo");
    ds.Fields().FieldByName("Saldo")->SetDisplayLabel("Saldo contabile");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Saldo contabile");

    auto other = std::make_unique<Clienti>();
    other->Open();
    other->Add(9, "Gialli");
    source.SetDataSet(other.get());
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Gialli");
    other.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.DataSet(), nullptr);
    view.grab();
}

TEST_F(ModelTest, AColumnListChoosesOrdersAndTitlesTheColumns)
{
    model.SetColumns({{"Nome", "", {}, {}}, {"Codice", "Cod.", Qt::AlignRight, Qt::AlignLeft}, {"Manca", "X"}});
    ASSERT_EQ(model.columnCount(), 2); // a missing field gives no column
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Nome");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Cod.");
    EXPECT_TRUE(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "Bianchi");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "2");
    EXPECT_TRUE(model.data(model.index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    model.SetColumns({});
    EXPECT_EQ(model.columnCount(), 3);
}
