// The program's user dialogs on Qt: message boxes with the icons and buttons of
// their flags, the file, folder and colour dialogs, the one-field prompt and
// the desktop's shell open.
#pragma once

#include "Support/UserDialogs.h"

class QWidget;

namespace support {

// The window a new dialog opens over: the active window, unless a modal window
// blocks it or none is active yet (right after a box closes), then the modal
// window in front; with neither, the program's main window. Null before the
// main window exists.
QWidget* FinestraProprietaria();
// A dialog whose owner stays on top stays on top too, so that it shows above
// the window that asked for it. Call before showing it.
void TieniSopraProprietaria(QWidget* dialogo);

class QtUserDialogs : public UserDialogs {
public:
    int Message(const std::string& text, const std::string& caption, int flags) override;
    std::string OpenFileName(const std::string& caption, const std::string& folder,
                             const std::string& filter, const std::string& extension = "") override;
    std::string OpenFileNameFiltro(const std::string& caption, const std::string& folder, const std::string& filter,
                                   int filterIndex) override;
    std::string SaveFileName(const std::string& caption, const std::string& folder, const std::string& filter,
                             const std::string& extension) override;
    std::string SaveFileNameFiltro(const std::string& caption, const std::string& folder, const std::string& filter,
                                   const std::string& extension, int& filterIndex) override;
    std::string FolderName(const std::string& caption, const std::string& folder) override;
    bool ChooseColour(int& colour) override;
    std::string Prompt(const std::string& caption, const std::string& label, int maxLength, char passwordChar,
                       const std::vector<std::string>* choices) override;
};

} // namespace support
