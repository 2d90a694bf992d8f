// User dialogs that answer from a script, for tests: each call is recorded, and
// answers are taken in order from a queue (texts; boxes read theirs as numbers).
// A save dialog's answer may end with "|N" to choose the filter's entry N; a
// name answered without an extension gets the default one, as the dialog adds it.
// A box without a scripted answer gets the base answer (OK, No or Cancel), a
// dialog the empty text. Installs itself as the current instance while it lives.
#pragma once

#include "Support/UserDialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace support {

class ScriptedDialogs : public UserDialogs {
public:
    struct Call {
        std::string kind; // "message", "open", "save", "folder", "colour", "prompt", "shell"
        std::string text;
        std::string caption;
        int flags = 0;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void Answer(const std::string& answer) { answers.push_back(answer); }
    void Answer(int button) { answers.push_back(std::to_string(button)); }

    int Message(const std::string& text, const std::string& caption, int flags) override;
    std::string OpenFileName(const std::string& caption, const std::string& folder,
                             const std::string& filter, const std::string& extension = "") override;
    std::string SaveFileName(const std::string& caption, const std::string& folder, const std::string& filter,
                             const std::string& extension) override;
    std::string SaveFileNameFiltro(const std::string& caption, const std::string& folder, const std::string& filter,
                                   const std::string& extension, int& filterIndex) override;
    std::string FolderName(const std::string& caption, const std::string& folder) override;
    bool ChooseColour(int& colour) override;
    std::string Prompt(const std::string& caption, const std::string& label, int maxLength, char passwordChar,
                       const std::vector<std::string>* choices) override;
    bool ShellOpen(const std::string& pathOrLink) override;

    std::vector<Call> calls;
    std::deque<std::string> answers;

private:
    // The next scripted answer, taken off the queue; none when the queue is empty.
    std::optional<std::string> Next();
};

} // namespace support
