// Window translation: the component lines of a language file
// (Window.Component.Property=value) applied to a window's controls by their
// class names, and the reverse dump of a window's texts as such lines. A window
// owns every object below it, so one pass over its descendants covers it.
// Multi-line values (label captions, notice-box lines, combo items) end each
// line with a section sign.
#pragma once

#include "platform/rtl/StringList.h"

#include <string>

class QObject;
class QWidget;

namespace support {

// Makes the language current, reloads the dictionary from its file and
// translates the window from the same file.
void ImpostaLingua(QWidget* finestra, const std::string& lingua);
// Applies a file's component lines to a component; false (after the error box)
// when the file does not exist.
bool TraduciComponenti(QObject* componente, const std::string& percorso);
void ApplicaTraduzione(QObject* radice, const rtl::TStringList& righe);
// Appends the translatable texts of a component as component lines.
void EstraiTestiComponenti(QObject* radice, rtl::TStringList& righe);
// Writes those lines to a file (CR LF), creating its folder.
void SalvaTestiComponenti(QObject* radice, const std::string& percorso);

} // namespace support
