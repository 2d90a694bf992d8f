// The program's real file dialog answered as a user answers it: the steps run
// once a file dialog is the modal window in front, inside its own event loop,
// with the dialog active and its file name field holding the focus, as a user
// finds it; and a save dialog given a name that names an existing file once
// its extension is added, where the user declines to replace it; or given a
// path it refuses, whose message the user reads. Header-only.
#pragma once

#include "Support/ui/QtUserDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace testsupport {

inline void SulDialogoFile(std::function<void(QFileDialog&)> passi)
{
    QTimer::singleShot(0, [passi] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return SulDialogoFile(passi);
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d))
            return d->reject();
        if (auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nome->setFocus();
        passi(*d);
    });
}

// The program's real dialogs in force while it lives; the ones in force before
// come back after, even when a test stops half-way.
class DialoghiVeri {
public:
    DialoghiVeri() : prima_(&support::UserDialogs::Current()) { support::UserDialogs::SetCurrent(&qt_); }
    ~DialoghiVeri() { support::UserDialogs::SetCurrent(prima_); }
    DialoghiVeri(const DialoghiVeri&) = delete;
    DialoghiVeri& operator=(const DialoghiVeri&) = delete;

private:
    support::QtUserDialogs qt_;
    support::UserDialogs* prima_;
};

// What the user met: the question about replacing a file ("" when none came)
// and whether the save dialog stayed open after the answer No.
struct SostituzioneNegata {
    QString domanda;
    bool restaAperto = false;
};

// Answers the question the dialog asks with the button, while the dialog is open.
inline void RispondiAllaDomanda(QPointer<QFileDialog> dialogo, SostituzioneNegata& esito,
                                QMessageBox::StandardButton risposta)
{
    QTimer::singleShot(0, [dialogo, &esito, risposta] {
        if (!dialogo || !dialogo->isVisible()) return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return RispondiAllaDomanda(dialogo, esito, risposta);
        esito.domanda = box->text();
        if (QAbstractButton* pulsante = box->button(risposta)) pulsante->click();
        else box->reject();
    });
}

// Answers No to the question the dialog asks, while the dialog is open.
inline void RispondiNoAllaDomanda(QPointer<QFileDialog> dialogo, SostituzioneNegata& esito)
{
    RispondiAllaDomanda(dialogo, esito, QMessageBox::No);
}

// The next save dialog: the name typed as a user types it, then Enter; the
// question about replacing the file answered No; the dialog then cancelled.
inline void NegaSostituzione(const QString& nome, SostituzioneNegata& esito)
{
    SulDialogoFile([nome, &esito](QFileDialog& d) {
        auto* campo = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!campo) return d.reject();
        campo->selectAll();
        QTest::keyClicks(campo, nome);
        RispondiNoAllaDomanda(&d, esito);
        QTest::keyClick(campo, Qt::Key_Return);
        esito.restaAperto = d.isVisible();
        d.reject();
    });
}

// What the user met typing a path the dialog refuses: the message it showed
// ("" when none came), whether the dialog stayed open after it, and the name
// its field held then.
struct PercorsoRifiutato {
    QString messaggio;
    bool restaAperto = false;
    QString nomeDopo;
};

// The next file dialog: the path typed as a user types it, then Enter; the
// message the dialog shows read and closed with OK; the dialog then cancelled.
inline void ScriviPercorsoRifiutato(const QString& percorso, PercorsoRifiutato& esito)
{
    SulDialogoFile([percorso, &esito](QFileDialog& d) {
        auto* campo = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!campo) return d.reject();
        campo->selectAll();
        QTest::keyClicks(campo, percorso);
        if (campo->completer() && campo->completer()->popup()) campo->completer()->popup()->hide();
        SostituzioneNegata avviso;
        RispondiAllaDomanda(&d, avviso, QMessageBox::Ok);
        QTest::keyClick(campo, Qt::Key_Return);
        esito.messaggio = avviso.domanda;
        esito.restaAperto = d.isVisible();
        esito.nomeDopo = campo->text();
        d.reject();
    });
}

} // namespace testsupport
