// What every window picture program shares: the application, the folder the
// pictures go to, and saving a shown window as "<name>.png" there. The
// programs run through scripts/screens.sh in an isolated home, offscreen.
#pragma once

#include <string>

class QWidget;

namespace schermate {

// Makes the widget application of the picture program.
void Avvia(int& argc, char** argv);
// Shows the window at its size, lets it lay itself out and paint, and saves it
// as "<nome>.png" in the pictures folder. False when the picture was not saved.
bool Salva(QWidget& finestra, const std::string& nome);
// The pictures folder: $PV_SCREENS_DIR, else "screens" in the current folder.
std::string CartellaSchermate();

} // namespace schermate
