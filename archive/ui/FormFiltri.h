// The three filter dialogs of the document lists: by customer, by paid state
// and by period. Each only collects its choice; the calling list reads the
// named controls after "Conferma" (result 1) and applies it. "Annulla" and the
// close box do not confirm.
#pragma once

#include <QDialog>
#include <QPointer>

namespace widgets {
class TBitBtn;
class TCheckBox;
class TComboBox;
class TDateEdit;
}
namespace support {
class TFormPlacement;
}
class QAbstractButton;
class QGroupBox;

namespace archive {

struct FiltriElenco;

// Buttons, placement and F1 of the three dialogs.
class TFormFiltro : public QDialog {
    Q_OBJECT
public:
    widgets::TBitBtn *BtnConferma, *BtnAnnulla;
    QGroupBox* Gruppo;

protected:
    TFormFiltro(const char* nome, const char* didascalia, const char* gruppo, int esitoAnnulla);

private:
    support::TFormPlacement* posizione_ = nullptr;
};

class TFormFiltraCliente : public TFormFiltro {
    Q_OBJECT
public:
    TFormFiltraCliente();
    static TFormFiltraCliente* Create();
    // An editable list of the customers' names after "Tutti i clienti".
    widgets::TComboBox* EditDenominazione;

protected:
    void showEvent(QShowEvent* evento) override;
};

class TFormFiltraPagato : public TFormFiltro {
    Q_OBJECT
public:
    TFormFiltraPagato();
    static TFormFiltraPagato* Create();
    widgets::TCheckBox* CbPagato;
};

class TFormFiltraPeriodo : public TFormFiltro {
    Q_OBJECT
public:
    TFormFiltraPeriodo();
    static TFormFiltraPeriodo* Create();
    widgets::TDateEdit *EditDataStart, *EditDataStop;
    // The year the two dates open on.
    int Anno = 0;

protected:
    void showEvent(QShowEvent* evento) override;
};

// What the filter buttons of the document lists do. With the button down the
// dialog asks for the filter and sets it; with the button up, or when the
// dialog is not confirmed (which also raises the button), the filter takes
// every document again. The other filters stay. False when the dialog could
// not be made (reported), and the list is then left as it is.
bool ChiediFiltroPeriodo(QAbstractButton& pulsante, FiltriElenco& filtri, int anno);
bool ChiediFiltroCliente(QAbstractButton& pulsante, FiltriElenco& filtri);
bool ChiediFiltroPagato(QAbstractButton& pulsante, FiltriElenco& filtri);

} // namespace archive
