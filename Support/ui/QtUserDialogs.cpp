// Qt dialogs behind the user-dialog interface.
#include "Support/ui/QtUserDialogs.h"

#include "Support/ui/Aspetto.h"
#include "Support/ui/DialogoFile.h"
#include "Support/ui/FormStandardPrompt.h"
#include "components/TMinModal.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace support {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// True when `finestra` is `modale` or one of its windows (a window a modal one
// owns is not blocked by it).
bool AppartieneA(const QWidget* finestra, const QWidget* modale)
{
    for (const QWidget* w = finestra; w; w = w->parentWidget())
        if (w == modale) return true;
    return false;
}

// A message comes up in front of every window of the program: above its
// always-on-top tool windows (the user fields beside a registry) as well,
// which the window manager would otherwise keep over it, unreadable.
void SopraLeFinestreFisse(QWidget* messaggio)
{
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != messaggio && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
            messaggio->setWindowFlag(Qt::WindowStaysOnTopHint);
            return;
        }
}

} // namespace

QWidget* FinestraProprietaria()
{
    QWidget* attiva = QApplication::activeWindow();
    if (attiva && (attiva->windowType() == Qt::Popup || attiva->windowType() == Qt::ToolTip)) attiva = nullptr;
    QWidget* modale = QApplication::activeModalWidget();
    if (modale && (!attiva || !AppartieneA(attiva, modale))) return modale;
    // None active yet (the window manager has not handed the focus back after
    // a window closed): the main window, so that a window opened at that
    // moment still belongs to the program's main window.
    return attiva ? attiva : components::FinestraPrincipale();
}

void TieniSopraProprietaria(QWidget* dialogo)
{
    for (const QWidget* w = dialogo->parentWidget(); w; w = w->parentWidget())
        if (w->windowFlags() & Qt::WindowStaysOnTopHint) {
            dialogo->setWindowFlag(Qt::WindowStaysOnTopHint);
            return;
        }
}

int QtUserDialogs::Message(const std::string& text, const std::string& caption, int flags)
{
    QMessageBox box(FinestraProprietaria());
    TieniSopraProprietaria(&box);
    SopraLeFinestreFisse(&box);
    box.setWindowTitle(Q(caption));
    box.setText(Q(text));
    switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const std::size_t predefinito = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    // The first button is the default one unless the flags name another the box has.
    const auto Pulsanti = [&](std::initializer_list<std::pair<QString, QMessageBox::ButtonRole>> voci) {
        std::vector<QPushButton*> pulsanti;
        for (const auto& [testo, ruolo] : voci)
            pulsanti.push_back(box.addButton(testo, ruolo));
        box.setDefaultButton(pulsanti[predefinito < pulsanti.size() ? predefinito : 0]);
        return pulsanti;
    };
    switch (flags & 0x0F) {
    case MB_YESNO: {
        const auto p = Pulsanti({{QStringLiteral("Sì"), QMessageBox::YesRole}, {QStringLiteral("No"), QMessageBox::NoRole}});
        box.setEscapeButton(p[1]);
        box.exec();
        return box.clickedButton() == p[0] ? IDYES : IDNO;
    }
    case MB_YESNOCANCEL: {
        const auto p = Pulsanti({{QStringLiteral("Sì"), QMessageBox::YesRole},
                                 {QStringLiteral("No"), QMessageBox::NoRole},
                                 {QStringLiteral("Annulla"), QMessageBox::RejectRole}});
        box.setEscapeButton(p[2]);
        box.exec();
        return box.clickedButton() == p[0] ? IDYES : box.clickedButton() == p[1] ? IDNO : IDCANCEL;
    }
    case MB_OKCANCEL: {
        const auto p = Pulsanti({{QStringLiteral("OK"), QMessageBox::AcceptRole},
                                 {QStringLiteral("Annulla"), QMessageBox::RejectRole}});
        box.setEscapeButton(p[1]);
        box.exec();
        return box.clickedButton() == p[0] ? IDOK : IDCANCEL;
    }
    default:
        Pulsanti({{QStringLiteral("OK"), QMessageBox::AcceptRole}});
        box.exec();
        return IDOK;
    }
}

namespace {

// The file or folder chosen in the program's dialog, "" when cancelled; with
// an index, the filter of that number (from 1) is chosen at the start, and
// the index gets the filter in force. The dialog applies the default extension.
std::string SceltaFile(const std::string& titolo, const std::string& percorso, const std::string& filtro,
                       ModoDialogoFile modo, int* indiceFiltro = nullptr, const std::string& estensione = "")
{
    const std::unique_ptr<QFileDialog> dialogo = CreaDialogoFile(FinestraProprietaria(), titolo, percorso, filtro, modo,
                                                                 indiceFiltro ? *indiceFiltro : 1, estensione);
    if (dialogo->exec() != QDialog::Accepted || dialogo->selectedFiles().isEmpty()) return {};
    if (indiceFiltro)
        *indiceFiltro = std::max<int>(1, int(dialogo->nameFilters().indexOf(dialogo->selectedNameFilter())) + 1);
    return dialogo->selectedFiles().constFirst().toStdString();
}

} // namespace

std::string QtUserDialogs::OpenFileName(const std::string& caption, const std::string& folder,
                                        const std::string& filter, const std::string& extension)
{
    return SceltaFile(caption, folder, filter, ModoDialogoFile::Apri, nullptr, extension);
}

std::string QtUserDialogs::OpenFileNameFiltro(const std::string& caption, const std::string& folder,
                                              const std::string& filter, int filterIndex)
{
    return SceltaFile(caption, folder, filter, ModoDialogoFile::Apri, &filterIndex);
}

std::string QtUserDialogs::SaveFileName(const std::string& caption, const std::string& folder,
                                        const std::string& filter, const std::string& extension)
{
    return SceltaFile(caption, folder, filter, ModoDialogoFile::Salva, nullptr, extension);
}

std::string QtUserDialogs::SaveFileNameFiltro(const std::string& caption, const std::string& folder,
                                              const std::string& filter, const std::string& extension,
                                              int& filterIndex)
{
    filterIndex = 1;
    return SceltaFile(caption, folder, filter, ModoDialogoFile::Salva, &filterIndex, extension);
}

std::string QtUserDialogs::FolderName(const std::string& caption, const std::string& folder)
{
    return SceltaFile(caption, folder, "", ModoDialogoFile::Cartella);
}

bool QtUserDialogs::ChooseColour(int& colour)
{
    const QColor scelto = QColorDialog::getColor(ColoreQt(colour), FinestraProprietaria());
    if (!scelto.isValid()) return false;
    colour = ColoreDaQt(scelto);
    return true;
}

std::string QtUserDialogs::Prompt(const std::string& caption, const std::string& label, int maxLength,
                                  char passwordChar, const std::vector<std::string>* choices)
{
    TFormStandardPrompt* prompt = CreaFormStandardPrompt();
    return prompt ? prompt->ChiediValore(caption, label, maxLength, passwordChar, choices) : std::string();
}

} // namespace support
