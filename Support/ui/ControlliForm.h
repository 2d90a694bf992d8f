// Helpers that windows use on their controls: bringing a control into view,
// finding, enabling and destroying controls, the text a control shows, the
// field-error label and the information line, and creating a window without
// letting an error escape.
#pragma once

#include <QString>

#include <exception>
#include <string>

class QObject;
class QWidget;
namespace widgets {
class TDateEdit;
class TLabel;
}

namespace support {

// Every page control on the way up to the window shows the page the control is
// on; then the control takes the focus.
void MostraControllo(QWidget* controllo);
// The first direct child of the parent with that name (case-sensitive), or null.
QWidget* TrovaControllo(const QString& nome, QWidget* genitore);
// Enables or disables every control and menu item the owner holds.
void AbilitaComponenti(QObject* proprietario, bool abilitato);
// Destroys the children of a control, last to first (and the control too).
void DistruggiControlliFigli(QWidget* controllo, bool compresoSeStesso);
// The text a control shows, by its class; "" for controls that show none.
QString TestoControllo(const QObject* controllo);

// The message in red on a label (any control with a text); returns the message.
std::string MostraErroreCampo(QWidget* controllo, const std::string& messaggio);
// "Il campo specificato non è nel formato corretto" on the label.
std::string ErroreFormatoCampo(QWidget* controllo);
// False when the date edit holds a text that names no date: the notice says
// why (on the window's information line, in a message box when it has none),
// the text typed stays for correction and the edit takes the focus. A date is
// shown whole ("gg/mm/aaaa"); an empty edit passes.
bool ControllaData(widgets::TDateEdit& edit);
// "L'ora "2560" non è valida: scriverla come hh:mm, ..." on the label, with the
// forms a time is taken in.
std::string ErroreOraCampo(QWidget* controllo, const std::string& testo);
// With a message and a control, shows and focuses the control first.
std::string MostraErroreControllo(QWidget* etichetta, const std::string& messaggio, QWidget* controllo);
// A window's information line: "LabelInfo", bold and wrapping, where field
// errors and help lines are shown.
widgets::TLabel* CreaEtichettaInformazioni(QWidget* genitore);

// Reports a window that could not be made ("Create", level 1): used by CreaFormSicura.
void SegnalaErroreCreazione(const std::exception* errore);

// Makes a window; an error while making it is reported and the result is null.
template <typename Finestra, typename... Argomenti>
Finestra* CreaFormSicura(Argomenti&&... argomenti)
{
    try {
        return new Finestra(std::forward<Argomenti>(argomenti)...);
    } catch (const std::exception& e) {
        SegnalaErroreCreazione(&e);
    } catch (...) {
        SegnalaErroreCreazione(nullptr);
    }
    return nullptr;
}

} // namespace support
