// TFormConfermaLista: a list of texts with check boxes under a formatted
// notice, confirmed or cancelled as a whole. The replication of a document
// names the documents it will create here and goes on only when every one is
// confirmed. A locked list cannot lose a tick.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace components {
class THintBox;
}
namespace rtl {
class TObject;
class TStringList;
} // namespace rtl
namespace widgets {
class TBitBtn;
class TPanel;
} // namespace widgets

namespace masterdata {

class TFormConfermaLista : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfermaLista(QWidget* parent = nullptr);
    ~TFormConfermaLista() override;
    // Makes the window (global FormConfermaLista); the caller shows it through ConfermaElementi.
    static TFormConfermaLista* Create(QWidget* parent = nullptr);

    bool BloccaSelezione = false;
    // Made by ConfermaElementi and handed to its caller: the window never frees it.
    rtl::TStringList* ElementiConfermati = nullptr;

    widgets::TPanel* PnlHint;
    components::THintBox* HintBox;
    QListWidget* Lista;
    widgets::TBitBtn* BtnSelezionaTutti;
    widgets::TBitBtn* BtnInvertiSelezione;
    widgets::TBitBtn* BtnConferma;
    widgets::TBitBtn* BtnAnnulla;

public slots:
    void BtnConfermaClick();
    void BtnAnnullaClick();
    // Mode 0 ticks every entry, mode 1 inverts every tick.
    void SelezionaElementi(int modo);

private:
    friend std::unique_ptr<rtl::TStringList> ConfermaElementi(TFormConfermaLista*, const std::string&,
                                                              const std::string&, const rtl::TStringList&, bool, int,
                                                              int, int);
    void ListaClickCheck(QListWidgetItem* voce);
    // The objects of the entries, in list order.
    std::vector<rtl::TObject*> oggetti_;
};

extern TFormConfermaLista* FormConfermaLista;

// Caption, notice (inline tags such as <b> allowed), the entries with their
// objects, the lock, the window's width and height and the notice's height;
// shows the window modally and returns the ticked entries in list order (none
// after "Annulla"). The caller owns the list; the objects stay the caller's.
std::unique_ptr<rtl::TStringList> ConfermaElementi(TFormConfermaLista* finestra, const std::string& didascalia,
                                                   const std::string& avviso, const rtl::TStringList& elementi,
                                                   bool blocca, int larghezza, int altezza, int altezzaAvviso);

} // namespace masterdata
