// The program's application object and the installation of the error display.
// TApplicazione's notify is the application-wide handler: an exception that no
// handler caught while an event was delivered reaches the error entry at level
// 0 (the error-report dialog), and the program goes on. It also gives every
// window its F1: the window's help page in the help viewer, takes each
// window's place on the screen from the X server where a window manager
// reports it elsewhere, and widens message boxes for their titles.
#pragma once

#include <QApplication>

namespace support {

class TApplicazione : public QApplication {
    Q_OBJECT
public:
    TApplicazione(int& argc, char** argv);
    bool notify(QObject* destinatario, QEvent* evento) override;
};

// Called by a program entry once the application object exists: the error
// entry then shows reports of level 0 and below in the error-report dialog,
// plain error boxes of level 1 on the user-interface thread whatever thread
// reports them, and the errors that data-set views cannot raise reach it at
// level 0. RimuoviGestioneEccezioni undoes it before the application goes.
void InstallaGestioneEccezioni();
void RimuoviGestioneEccezioni();

} // namespace support
