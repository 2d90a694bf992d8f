// Qt's own Italian texts for its standard dialogs (print, page setup, files,
// colours, message-box buttons), from the translations Debian installs with
// Qt (package qt6-translations-l10n). Both programs install them at start.
#pragma once

class QCoreApplication;

namespace support {

// Loads Qt's Italian catalogue from Qt's translations folder and installs it
// in the application; false (and nothing installed) when it is missing, so
// the standard dialogs then stay in Qt's English.
bool InstallaTraduzioniQt(QCoreApplication& app);

} // namespace support
