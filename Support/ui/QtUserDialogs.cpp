// Qt dialogs behind the user-dialog interface.
#include "Support/ui/QtUserDialogs.h"

#include "Support/ui/Aspetto.h"
#include "Support/ui/FormStandardPrompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace support {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

int QtUserDialogs::Message(const std::string& text, const std::string& caption, int flags)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(Q(caption));
    box.setText(Q(text));
    switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (flags & 0x0F) {
    case MB_YESNO:
        box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
        box.setDefaultButton(box.addButton(QStringLiteral("No"), QMessageBox::NoRole));
        box.exec();
        return box.buttonRole(box.clickedButton()) == QMessageBox::YesRole ? IDYES : IDNO;
    case MB_YESNOCANCEL: {
        QAbstractButton* si = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
        QAbstractButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        box.setDefaultButton(qobject_cast<QPushButton*>(si));
        box.setEscapeButton(box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole));
        box.exec();
        return box.clickedButton() == si ? IDYES : box.clickedButton() == no ? IDNO : IDCANCEL;
    }
    case MB_OKCANCEL:
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
        box.exec();
        return box.buttonRole(box.clickedButton()) == QMessageBox::AcceptRole ? IDOK : IDCANCEL;
    default:
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return IDOK;
    }
}

std::string QtUserDialogs::OpenFileName(const std::string& caption, const std::string& folder,
                                        const std::string& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), Q(caption), Q(folder), Q(filter)).toStdString();
}

std::string QtUserDialogs::SaveFileName(const std::string& caption, const std::string& folder,
                                        const std::string& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), Q(caption), Q(folder), Q(filter)).toStdString();
}

std::string QtUserDialogs::SaveFileNameFiltro(const std::string& caption, const std::string& folder,
                                              const std::string& filter, int& filterIndex)
{
    QString scelto;
    const std::string nome = QFileDialog::getSaveFileName(QApplication::activeWindow(), Q(caption), Q(folder),
                                                          Q(filter), &scelto)
                                 .toStdString();
    filterIndex = std::max<int>(1, int(Q(filter).split(";;").indexOf(scelto)) + 1);
    return nome;
}

std::string QtUserDialogs::FolderName(const std::string& caption, const std::string& folder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(caption), Q(folder)).toStdString();
}

bool QtUserDialogs::ChooseColour(int& colour)
{
    const QColor scelto = QColorDialog::getColor(ColoreQt(colour), QApplication::activeWindow());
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
