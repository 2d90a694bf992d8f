// The backup manager window of the backup library.
#include "GestoreBackup.h"

#include "StatoBackup.h"

#include "Support/ui/DialogoFile.h"

#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace serbolino {

namespace {

// A modal window over the archives that Stato().ElencoArchivi() finds; the list is rebuilt from
// disk after each action that may change files.
class TFormGestioneBackup : public QDialog {
public:
    explicit TFormGestioneBackup(QWidget* genitore) : QDialog(genitore)
    {
        setObjectName("FormGestioneBackup");
        setWindowTitle("Gestione backup");
        resize(620, 380);
        auto* colonna = new QVBoxLayout(this);
        auto* cartella = new QLabel(QString("Cartella dei dati: %1").arg(QString::fromStdString(Stato().Radice)), this);
        cartella->setObjectName("LabelCartella");
        colonna->addWidget(cartella);
        Lista = new QTreeWidget(this);
        Lista->setObjectName("ListaBackup");
        Lista->setHeaderLabels({"Archivio", "Data", "Dimensione"});
        Lista->setRootIsDecorated(false);
        Lista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        colonna->addWidget(Lista);
        auto* pulsanti = new QHBoxLayout;
        // Each button gets a name and loses auto-default, so pressing Enter in the window presses
        // none of them.
        const auto pulsante = [&](const char* nome, const char* testo) {
            auto* b = new QPushButton(QString::fromUtf8(testo), this);
            b->setObjectName(nome);
            b->setAutoDefault(false);
            pulsanti->addWidget(b);
            return b;
        };
        auto* nuovo = pulsante("BtnNuovoBackup", "Nuovo backup...");
        auto* verifica = pulsante("BtnVerifica", "Verifica");
        auto* elimina = pulsante("BtnElimina", "Elimina");
        pulsanti->addStretch();
        auto* chiudi = pulsante("BtnChiudi", "Chiudi");
        colonna->addLayout(pulsanti);
        // The window is the context object of each connection, so the connections end with it.
        connect(nuovo, &QPushButton::clicked, this, [this] { NuovoBackup(); });
        connect(verifica, &QPushButton::clicked, this, [this] { Verifica(); });
        connect(elimina, &QPushButton::clicked, this, [this] { Elimina(); });
        connect(chiudi, &QPushButton::clicked, this, &QDialog::accept);
        // Filled once on opening; after that only the actions refresh it.
        Aggiorna();
    }

private:
    void Aggiorna()
    {
        // Rebuilt from scratch in the order ElencoArchivi returns, newest first.
        Lista->clear();
        for (const std::string& archivio : Stato().ElencoArchivi()) {
            const QFileInfo info(QString::fromStdString(archivio));
            auto* riga = new QTreeWidgetItem(Lista);
            riga->setText(0, info.fileName());
            riga->setToolTip(0, info.absoluteFilePath());
            // The full path goes in the user-role data, which Scelto reads back; the visible text
            // holds only the file name.
            riga->setData(0, Qt::UserRole, info.absoluteFilePath());
            riga->setText(1, info.lastModified().toString("dd/MM/yyyy hh:mm"));
            riga->setText(2, support::TestoDimensione(info.size()));
            riga->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        }
        Lista->resizeColumnToContents(1);
        // The first row, the newest archive, is selected so that Verifica and Elimina have a
        // target without a click.
        if (Lista->topLevelItemCount() > 0) Lista->setCurrentItem(Lista->topLevelItem(0));
    }

    QString Scelto() const
    {
        // Empty when no row is selected, and each action returns at once in that case.
        return Lista->currentItem() ? Lista->currentItem()->data(0, Qt::UserRole).toString() : QString();
    }

    void NuovoBackup()
    {
        const QString estensione = QString::fromStdString(Stato().Estensione);
        // Starts in the folder of the last archive made or read, or in the documents folder when
        // none is recorded.
        QString cartella = QString::fromStdString(Stato().UltimaCartella());
        if (cartella.isEmpty()) cartella = QString::fromStdString(Stato().CartellaDocumenti);
        const auto dialogo = support::CreaDialogoFile(
            this, "Nuovo backup", cartella.toStdString(),
            QString("File di backup (*.%1);;Tutti i file (*)").arg(estensione).toStdString(),
            support::ModoDialogoFile::Salva, 1, "." + estensione.toStdString());
        // Cancel, or no file chosen, leaves everything untouched.
        if (dialogo->exec() != QDialog::Accepted || dialogo->selectedFiles().isEmpty()) return;
        if (!Stato().Comprimi(dialogo->selectedFiles().constFirst().toStdString()))
            QMessageBox::critical(this, "Backup non riuscito", QString::fromStdString(Stato().UltimoErrore));
        // Refreshed whether or not the backup succeeded.
        Aggiorna();
    }

    void Verifica()
    {
        if (Scelto().isEmpty()) return;
        // The false flag makes Estrai only check the archive, without restoring anything.
        if (Stato().Estrai(Scelto().toStdString(), false))
            QMessageBox::information(this, "Verifica backup", "L'archivio è integro.");
        else
            QMessageBox::critical(this, "Verifica backup", QString::fromStdString(Stato().UltimoErrore));
    }

    void Elimina()
    {
        if (Scelto().isEmpty()) return;
        // No is the default button, so Enter alone does not delete.
        if (QMessageBox::question(this, "Elimina backup", "Eliminare l'archivio \"" + Scelto() + "\"?",
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        // The path goes to std::remove in the local 8-bit encoding; a non-zero result means the
        // file is still there.
        if (std::remove(Scelto().toLocal8Bit().constData()) != 0)
            QMessageBox::critical(this, "Elimina backup", "Impossibile eliminare l'archivio.");
        Aggiorna();
    }

    QTreeWidget* Lista;
};

} // namespace

void MostraGestoreBackup(QWidget* genitore)
{
    // The window lives on the stack; exec blocks until it is closed.
    TFormGestioneBackup finestra(genitore);
    finestra.exec();
}

} // namespace serbolino
