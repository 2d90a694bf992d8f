// How the program reaches the user: an abstract set of dialogs with one
// process-wide current instance. The program sets its Qt implementation at start
// (Support/ui/QtUserDialogs.h); tests set a scripted one (Support/ScriptedDialogs.h).
// Until one is set, the base behaviour stands in for an absent user: texts go to
// the standard error stream, boxes answer OK or No, dialogs are cancelled.
#pragma once

#include <string>
#include <vector>

namespace support {

// Flags of a message box: buttons in the low four bits, icon above, then the
// default button: the first unless MB_DEFBUTTON2 or MB_DEFBUTTON3 names another.
enum FlagsMessaggio : int {
    MB_OK = 0, MB_OKCANCEL = 1, MB_YESNOCANCEL = 3, MB_YESNO = 4,
    MB_ICONERROR = 16, MB_ICONQUESTION = 32, MB_ICONWARNING = 48, MB_ICONINFORMATION = 64,
    MB_DEFBUTTON2 = 256, MB_DEFBUTTON3 = 512,
};
// The buttons that close a box.
enum RispostaMessaggio : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // A message box with the text, caption and flags; returns the button pressed.
    virtual int Message(const std::string& text, const std::string& caption, int flags);
    // A warning box (warning icon, one OK button) with the caption and text.
    virtual void Warning(const std::string& caption, const std::string& text);

    // File dialogs: the chosen path, "" when cancelled. The filter reads as Qt's
    // ("Documenti (*.pnt);;Tutti i file (*)") or as the class library's
    // description|mask pairs ("File CSV (*.CSV)|*.CSV").
    // A name that names no file opens the one with the default extension
    // (".bkp"; none when empty) when there is one, as the save dialog would
    // have named it.
    virtual std::string OpenFileName(const std::string& caption, const std::string& folder,
                                     const std::string& filter, const std::string& extension = "");
    // The open dialog with the filter of that number (1 the first) chosen at the start.
    virtual std::string OpenFileNameFiltro(const std::string& caption, const std::string& folder,
                                           const std::string& filter, int filterIndex);
    // The save dialog: a name chosen without an extension gets the default
    // one (".pdf"; none when empty) before the dialog asks whether to replace
    // an existing file, so the question is about the file the caller writes,
    // and the answer carries it.
    virtual std::string SaveFileName(const std::string& caption, const std::string& folder,
                                     const std::string& filter, const std::string& extension);
    // The save dialog that also tells which entry of the filter was chosen
    // (1 the first), as the "(Opzioni avanzate)" entries need.
    virtual std::string SaveFileNameFiltro(const std::string& caption, const std::string& folder,
                                           const std::string& filter, const std::string& extension,
                                           int& filterIndex);
    virtual std::string FolderName(const std::string& caption, const std::string& folder);
    // The colour dialog on a class-library colour (0x00BBGGRR); false when cancelled.
    virtual bool ChooseColour(int& colour);
    // The one-field prompt: the text entered, "" when cancelled. A maximum length
    // of 0 means none, a password character of 0 shows the text; with choices the
    // field is a combo box over them that also takes free text.
    virtual std::string Prompt(const std::string& caption, const std::string& label, int maxLength,
                               char passwordChar, const std::vector<std::string>* choices);
    // Hands a file or a web link to the desktop; false when it could not.
    virtual bool ShellOpen(const std::string& pathOrLink);

    // The instance in use.
    static UserDialogs& Current();
    // Sets the instance in use (not owned); nullptr returns to the fallback.
    static void SetCurrent(UserDialogs* dialogs);

protected:
    // The button an absent user leaves a box with: No, Cancel or OK by its buttons.
    static int AnswerWithoutUser(int flags);
};

} // namespace support
