// The export option dialogs: scales, pictures, empty rows and which bands to
// export (TFormExportOptions, for the standard PDF, text, CSV and RTF filters),
// plus "Riempi pagina" for HTML and formats and one font for the spreadsheet.
// They store nothing: every showing starts from the same defaults. The filled
// options object goes to TrpReport::ExportToWithOptions.
#pragma once

#include "platform/report/export/TrpExportFilter.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace printing::ui {

class TFormExportOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFormExportOptions(QWidget* parent = nullptr);

    // A new options object of the dialog's kind; the caller owns it.
    virtual std::unique_ptr<report::TrpExportOptions> CreaOpzioni() const;
    // The controls into the options object.
    virtual void CompilaOpzioni(report::TrpExportOptions& opzioni) const;
    // The controls at their defaults (run when the dialog is shown).
    virtual void ImpostaPredefiniti();

    QGroupBox* GrpEsportaOpzioni;
    QDoubleSpinBox* EditScalaX;
    QDoubleSpinBox* EditScalaY;
    QCheckBox* ChkEsportaImmagini;
    QCheckBox* ChkEliminaRigheVuote;
    QComboBox* EditElementiEsportazione;
    QPushButton* BtnConferma;
    QPushButton* BtnAnnulla;

protected:
    void showEvent(QShowEvent* event) override;
    // Extra controls of the derived dialogs go below the base ones.
    QVBoxLayout* AreaAggiuntiva;
};

class TFormHtmlExportOptions : public TFormExportOptions {
    Q_OBJECT
public:
    explicit TFormHtmlExportOptions(QWidget* parent = nullptr);
    std::unique_ptr<report::TrpExportOptions> CreaOpzioni() const override;
    void CompilaOpzioni(report::TrpExportOptions& opzioni) const override;
    void ImpostaPredefiniti() override;

    QCheckBox* ChkRiempiPagina;
};

class TFormXlsExportOptions : public TFormExportOptions {
    Q_OBJECT
public:
    explicit TFormXlsExportOptions(QWidget* parent = nullptr);
    std::unique_ptr<report::TrpExportOptions> CreaOpzioni() const override;
    void CompilaOpzioni(report::TrpExportOptions& opzioni) const override;
    void ImpostaPredefiniti() override;

    QCheckBox* ChkApplicaFormati;
    QCheckBox* ChkStessoFont;
    QToolButton* BtnSceltaFont;
    // The font chosen through BtnSceltaFont (the font dialog's font).
    report::TrpFont Font;

public slots:
    void BtnSceltaFontClick();
};

extern QPointer<TFormExportOptions> FormExportOptions;

// Runs the dialog modally: on "Conferma" a new options object filled from it
// (and the global FormExportOptions released), otherwise null.
std::unique_ptr<report::TrpExportOptions> EseguiOpzioniEsportazione(TFormExportOptions& dialogo);

// The options window for a report filter's class name, made anew: the base
// window for the standard PDF (scales disabled), text and CSV (scales and
// pictures disabled, pictures off) and rich RTF filters, the spreadsheet and
// HTML windows for "TrpXLSExportFilter" and "TrpIHTMExport"; none for any other
// filter, which then exports with its defaults.
std::unique_ptr<TFormExportOptions> FinestraOpzioniEsportazione(const std::string& classeFiltro,
                                                                QWidget* parent = nullptr);
// The filter's window run as above: the options chosen, null when the filter
// has no window or the window was cancelled.
std::unique_ptr<report::TrpExportOptions> ChiediOpzioniEsportazione(const std::string& classeFiltro,
                                                                     QWidget* parent = nullptr);

} // namespace printing::ui
