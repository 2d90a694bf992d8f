// TFormExceptMessage, the error-report dialog of level 0: it writes the report
// text, a screenshot of the desktop and the log entry into the "Debug" folder,
// shows the report, and lets the user save it as a zip archive or send it
// through the registered report sender. What could not be saved is said in red
// under the report; the dialog never calls the error entry itself.
#pragma once

#include "Support/GestioneEccezioni.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace components {
class THintBox;
class TMinModal;
}
namespace widgets {
class TPanel;
}

namespace support {

class TFormExceptMessage : public QDialog {
    Q_OBJECT
public:
    explicit TFormExceptMessage(QWidget* parent = nullptr);

    // The steps of a report, in the order MostraRapportoErrore runs them.
    void ImpostaSender(IExceptSender* sender) { sender_ = sender; }
    void EliminaFileRapportoErrore();
    void ScriviRapportoErrore(const DatiEccezione& dati);
    void SalvaSchermataErrore();
    // Writes "Excp.exc"; its path, "" when it could not be written.
    std::string ComprimiRapportoErrore();

    const std::string& Cartella() const { return cartella_; }
    const std::string& FileImmagine() const { return fileImmagine_; }
    // What could not be saved, one sentence each, as the dialog shows it.
    const QStringList& NonSalvati() const { return nonSalvati_; }

    widgets::TPanel* PnlInfo;
    widgets::TPanel* BrdInfo;
    components::THintBox* Aiuto;
    widgets::TPanel* BarraPulsanti;
    QPushButton* BtnChiudi;
    QPushButton* BtnInvia;
    QPushButton* BtnSalva;
    widgets::TPanel* Panel3;
    widgets::TPanel* TitoloErrore;
    QPlainTextEdit* MemoErrore;
    QLabel* LblNonSalvato;
    widgets::TPanel* PnlImmagine;
    QCheckBox* ChkAllegaImmagine;
    QLineEdit* EditS_FileImmagine;
    QToolButton* BtnMostraImmagine;
    components::TMinModal* MinModal;

public slots:
    void BtnInviaClick();
    void BtnSalvaClick();
    void BtnChiudiClick();
    void EditS_FileImmagineDblClick();
    void BtnMostraImmagineClick();
    void PnlImmagineResize();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void NonSalvato(const QString& frase);

    std::string cartella_;
    std::string fileImmagine_;
    IExceptSender* sender_ = nullptr;
    QStringList nonSalvati_;
};

// The dialog of the report now being shown, null otherwise.
extern QPointer<TFormExceptMessage> FormExceptMessage;

// The report of level 0 and below: creates the dialog, writes the report files
// and shows the dialog modally; returns when it has closed.
void MostraRapportoErrore(const DatiEccezione& dati, IExceptSender* sender);

} // namespace support
