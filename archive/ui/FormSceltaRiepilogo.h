// TFormSceltaRiepilogo, "Parametri riepilogo": year, customer, period and kind
// of the summary, and the four print variants (landscape or portrait, by
// customer or by number). The summary is shown in the print preview over the
// layout of its variant; the dialog closes after it.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QDialog>
#include <QPointer>

#include <string>

class QDate;
class QMenu;
class QToolButton;

namespace widgets {
class TBitBtn;
class TComboBox;
class TDateEdit;
class TGroupBox;
class TLabel;
class TSpeedButton;
class TMenuItem;
} // namespace widgets
namespace support {
class TFormPlacement;
}
namespace archive {

class TArchivioDocumenti;

class TFormSceltaRiepilogo : public QDialog {
    Q_OBJECT
public:
    explicit TFormSceltaRiepilogo(TArchivioDocumenti& archivio, QWidget* parent = nullptr);
    // Makes the dialog into FormSceltaRiepilogo; a failure is reported and
    // gives null. The caller shows it modally; it frees itself when closed.
    static TFormSceltaRiepilogo* Create(TArchivioDocumenti& archivio);

    widgets::TGroupBox *GrpAnno, *GrpCliente, *GrpPeriodo, *GrpTipologia;
    widgets::TComboBox *EditAnno, *EditDenominazione, *EditTipologia;
    widgets::TSpeedButton* BtnSrc_Cliente;
    widgets::TLabel *LblDa, *LblA;
    widgets::TDateEdit *EditDa, *EditA;
    widgets::TBitBtn *BtnRiepilogo, *BtnAnnulla;
    QToolButton* BtnStampa; // the drop-down of the four variants
    QMenu* PopupStampa;
    QToolButton* BtnFastHint;

    int Anno() const;
    // Fills TabellaFattureReport, sets the report variables, shows the summary
    // in the print preview and closes the dialog with OK.
    void CreaRiepilogo(rtl::TDateTime da, rtl::TDateTime a, const std::string& cliente,
                       const std::string& nomeArchivio, const std::string& orientamento, const std::string& ordine);

public slots:
    void EditAnnoChange();
    void EditDaChange();
    void EditAChange();
    void BtnSrc_ClienteClick();
    // A variant of the menu, or the "Riepilogo" button (landscape, by customer).
    void Stampa(const char* ordine, const char* orientamento);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    // A date outside the chosen year is said and replaced by the default one.
    void RiportaNellAnno(widgets::TDateEdit& edit, const QDate& predefinita);

    TArchivioDocumenti& archivio_;
    support::TFormPlacement* posizione_;
    // The opening step met a company replaced by a restore: the dialog does not open.
    bool dittaSostituita_ = false;
};

extern QPointer<TFormSceltaRiepilogo> FormSceltaRiepilogo;

} // namespace archive
