// The one way a window command is connected to its control, found by name in
// a window: a menu item's OnClick or a button's click runs the command through
// support::EseguiGestore, so that an error it does not catch itself opens the
// error-report dialog, named after the handler and the line that connects it,
// and the program goes on. A window without a control of that name is left as
// it is.
#pragma once

#include "Support/GestioneEccezioni.h"

#include <functional>
#include <source_location>

class QAbstractButton;
class QObject;

namespace support {

void CollegaVoce(const QObject& finestra, const char* nome, const char* funzione, std::function<void()> comando,
                 std::source_location riga = std::source_location::current());
void CollegaPulsante(const QObject& finestra, const char* nome, const char* funzione, std::function<void()> comando,
                     std::source_location riga = std::source_location::current());
void CollegaPulsante(QAbstractButton* pulsante, const char* funzione, std::function<void()> comando,
                     std::source_location riga = std::source_location::current());

} // namespace support
