// TFormTabellaDaImportare, "Tabelle Importabili": the choice of the archive
// table whose CSV import interface is to be defined, opened by the main
// window's "Int. CSV"; it opens the interface editor on that table's file in
// the shared folder "Interfacce" and closes after one choice or a cancel.
#pragma once

#include <QDialog>
#include <QPointer>

#include <string>
#include <vector>

class QListWidget;
class QToolButton;

namespace components {
class TMinModal;
}
namespace db {
class TDataSet;
}
namespace widgets {
class TBitBtn;
}

namespace printing::ui {

// One entry of the list: the table of the data module, the editor's title and the file.
struct TabellaImportabile {
    const char* voce;
    const char* titolo;
    const char* file;
    db::TDataSet* (*tabella)();
};
const std::vector<TabellaImportabile>& TabelleImportabili();

class TFormTabellaDaImportare : public QDialog {
    Q_OBJECT
public:
    explicit TFormTabellaDaImportare(QWidget* parent = nullptr);
    // Makes the chooser into FormTabellaDaImportare; the caller shows it. It frees itself when closed.
    static void Create(QWidget* parent = nullptr);

    QListWidget* ListaTabelle;
    widgets::TBitBtn* BtnConferma;
    widgets::TBitBtn* BtnAnnulla;
    QToolButton* BtnFastHint;
    components::TMinModal* MinModal;

public slots:
    void BtnConfermaClick();
    void BtnAnnullaClick();
    void ListaTabelleDblClick();

protected:
};

extern QPointer<TFormTabellaDaImportare> FormTabellaDaImportare;

// Connects the main window's "BtnInterfacciaCSV" to the chooser.
void CollegaInterfacceCSV(QWidget& finestraPrincipale);

} // namespace printing::ui
