// TFormPromemoria, the pop-up that shows a note's reminder: title, day, time,
// the marker of its priority and the note's text; "Ok" closes it.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace services {

class TFormPromemoria : public QDialog {
    Q_OBJECT
public:
    explicit TFormPromemoria(QWidget* parent = nullptr);

    // Fills the window without showing it; the day as a short date, the time as a long time.
    void ImpostaPromemoria(const std::string& titolo, const std::vector<std::string>& righe, rtl::TDateTime giorno,
                           rtl::TDateTime ora);
    // ImpostaPromemoria, then the window runs modally.
    int MostraPromemoria(const std::string& titolo, const std::vector<std::string>& righe, int, rtl::TDateTime giorno,
                         rtl::TDateTime ora);
    // Only the marker of that priority (0 green, 1 yellow, 2 red) stays visible.
    void MostraPriorita(int priorita);

    QLabel *LabelTitolo, *LabelGiorno, *LabelOra;
    QLabel *ImmagineVerde, *ImmagineGiallo, *ImmagineRosso;
    QPlainTextEdit* Testo;
    QPushButton* BtnOk;
};

} // namespace services
