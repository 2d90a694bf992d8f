// What every window picture program shares: the application, the program
// folder and the sample company it draws from, the folder the pictures go to,
// and saving a shown window, a modal dialog or a printed page as "<name>.png"
// there. The programs run through scripts/screens.sh in an isolated home, offscreen.
#pragma once

#include <string>

class QWidget;

namespace data {
class TDC;
}
namespace report {
struct TrpPreparedPage;
}

namespace schermate {

// Makes the widget application of the picture program.
void Avvia(int& argc, char** argv);
// The program folder in the (isolated) home, "Pennaverde3/", with its "Config" folder.
std::string CartellaProgramma();
// The data module's tables made, the button pictures of the built program, and
// the default print layouts where the program looks for them.
void PreparaProgramma(data::TDC& dc);
// The button pictures of the built program.
void ImpostaImmagini();
// Installs the sample company; false, with the reason on stderr, when it failed.
bool InstallaEsempio(data::TDC& dc);
// The rounding of printed amounts, as the program sets it at its start.
void ImpostaArrotondamenti();

// Shows the window at its size, lets it lay itself out and paint, and saves it
// as "<nome>.png" in the pictures folder. False when the picture was not saved.
bool Salva(QWidget& finestra, const std::string& nome);
// Saves the next modal dialog once it shows, then closes it (result 2).
void FotografaModale(const std::string& nome);
// Saves a prepared page drawn at 125% as "<nome>.png".
bool SalvaPagina(const report::TrpPreparedPage& pagina, const std::string& nome);
// The pictures folder: $PV_SCREENS_DIR, else "screens" in the current folder.
std::string CartellaSchermate();

} // namespace schermate
