// TFormSuggerimenti: the small tool window that shows a few lines of guidance
// beside the control that asked for them: a window's quick tips ("H") or the
// full text of its information line ("..."). It belongs to the window that
// asked (one per window: a second request reuses it), opens above it even when
// that window runs modally, closes as soon as it loses the focus or its owner
// closes, and frees itself when closed.
#pragma once

#include <QDialog>

class QLabel;
class QToolButton;

#include <string>
#include <vector>

namespace components {
class THintBox;
}

namespace services {

class TFormSuggerimenti : public QDialog {
    Q_OBJECT
public:
    explicit TFormSuggerimenti(QWidget* parent = nullptr);
    ~TFormSuggerimenti() override;

    // The tips window of `proprietaria` (the window of the control that asks),
    // made when it has none yet, as the global FormSuggerimenti; a failure is
    // reported (level 1) and gives null.
    static TFormSuggerimenti* Create(QWidget* proprietaria = nullptr);

    components::THintBox* HintBox;

protected:
    void changeEvent(QEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
};

extern TFormSuggerimenti* FormSuggerimenti;

// Caption, lines, then placed beside the anchor (not modal) or, without one,
// centred on the screen and shown modally.
void MostraElencoSuggerimenti(TFormSuggerimenti* finestra, const std::string& didascalia,
                              const std::vector<std::string>& righe, QWidget* ancora);
void MostraTestoSuggerimento(TFormSuggerimenti* finestra, const std::string& didascalia, const std::string& testo,
                             QWidget* ancora);
void PosizionaSuggerimenti(TFormSuggerimenti* finestra, QWidget* ancora);
// Shows the lines of a tips file in a new window captioned "Suggerimenti"; a
// missing file shows nothing.
void MostraFinestraSuggerimenti(const std::string& file, QWidget* ancora);
// A window's quick tips: the file "Helper" folder + its object name + ".hpr",
// shown as MostraFinestraSuggerimenti does.
void MostraSuggerimentiRapidi(QWidget* finestra, QWidget* ancora);
// The flat button "H" ("Suggerimenti rapidi") that shows the window's quick tips.
QToolButton* PulsanteSuggerimenti(QWidget* finestra);
// The flat button "..." beside the information line that shows its whole text,
// when there is one, in the window's tips window under the caption: the line
// of the control the user is in, help or error, since neither a click nor the
// Tab key on the button clears it.
QToolButton* PulsanteEspandiInformazioni(QWidget* finestra, const QLabel* etichetta,
                                         const std::string& didascalia = "Suggerimenti");

} // namespace services
