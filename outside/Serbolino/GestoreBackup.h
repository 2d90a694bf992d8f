// The backup library's own manager window, "Gestione backup": the archives of
// the last backup folder and of the background backups, newest first, with a
// new backup, a check of the chosen archive and its removal.
#pragma once

class QWidget;

namespace serbolino {

void MostraGestoreBackup(QWidget* genitore);

} // namespace serbolino
