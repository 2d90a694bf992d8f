// TFormAvanzamento, the small progress window of long conversions: a caption,
// one line of text and a bar. Shown without blocking; the caller updates it
// step by step on the user-interface thread, then closes and frees it and
// clears the global FormAvanzamento.
#pragma once

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QProgressBar;

namespace data {

class TFormAvanzamento : public QDialog {
    Q_OBJECT
public:
    explicit TFormAvanzamento(QWidget* parent = nullptr);

    // Makes the window into the global FormAvanzamento; a failure goes to the
    // error entry with "Errore nella creazione della finestra." (level 1) and
    // leaves the global empty.
    static void Create();

    // Sets the caption and the text and shows the window without making it modal.
    void Avvia(const QString& titolo, const QString& testo);
    // Sets the bar's maximum, then its position, then the text, and repaints at once.
    void Aggiorna(const QString& testo, int posizione, int massimo);

    QFrame* PnlLavoro;
    QLabel* LblAvanzamento;
    QProgressBar* Avanzamento;
};

extern QPointer<TFormAvanzamento> FormAvanzamento;

} // namespace data
