// The program's look (with the colour conversion of ColoriQt.h): panels
// coloured with their bevels, button pictures by name from the "pics" folder through one
// process-wide cache, and menus built and copied at run time.
#pragma once

#include "Support/ColoriQt.h"

#include <QPixmap>

#include <functional>
#include <string>

class QMenu;
class QObject;
class QWidget;

namespace widgets {
class TMenuItem;
}

namespace support {

// A panel's face in the colour, its light edge ColoreChiaro and its dark edge
// ColoreScuro of it (or lighter and darker by the amount).
void ImpostaColorePannello(QWidget* pannello, TColor colore);
void ImpostaColoriPannello(QWidget* pannello, TColor colore, int quantita);

// The "pics" folder (program folder + "pics/" unless set otherwise).
std::string CartellaImmagini();
void ImpostaCartellaImmagini(const std::string& cartella); // "" returns to the program's folder
// A cached picture: "PNG." + name for name.png, the bare name for name.bmp; null
// when the file is missing. The picture stays shared until the cache is freed.
const QPixmap* ImmagineDaCache(const std::string& nome, bool png);
void LiberaCacheImmagini();
// Sets a button's pictures by name: a picture button gets name, name_Over and
// name_Down (PNG); the glyph buttons get name.bmp as their glyph (none when
// missing), cut to the first of `numeroGlifi` glyphs. Other classes are left alone.
void ImpostaImmaginePulsante(QWidget* pulsante, const std::string& nome, int numeroGlifi = 1);

// Menus: a parent item is the QMenu that holds its sub-items.
widgets::TMenuItem* CreaVoceMenu(QObject* proprietario, QMenu* genitore, const std::string& nome,
                                 const std::string& didascalia, std::function<void(widgets::TMenuItem*)> click,
                                 int tag, int posizione);
void CopiaMenu(QObject* proprietario, QMenu* destinazione, const QMenu* sorgente, int scostamentoTag);
void EliminaVociMenu(QMenu* voce, int quante, bool tieniUltime);
void SvuotaMenu(QMenu* voce);

} // namespace support
