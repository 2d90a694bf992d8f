// Scripted user dialogs for tests.
#include "Support/ScriptedDialogs.h"

#include "Support/EstensioneNome.h"

namespace support {

ScriptedDialogs::ScriptedDialogs()
{
    SetCurrent(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    SetCurrent(nullptr);
}

std::optional<std::string> ScriptedDialogs::Next()
{
    // An empty queue means no scripted answer.
    if (answers.empty()) return std::nullopt;
    std::string answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

int ScriptedDialogs::Message(const std::string& text, const std::string& caption, int flags)
{
    calls.push_back({"message", text, caption, flags});
    const std::optional<std::string> answer = Next();
    // A scripted answer must be a number (std::stoi throws otherwise); without one the flags
    // choose the fallback through AnswerWithoutUser.
    return answer ? std::stoi(*answer) : AnswerWithoutUser(flags);
}

std::string ScriptedDialogs::OpenFileName(const std::string& caption, const std::string& folder,
                                          const std::string& filter, const std::string& extension)
{
    // The recorded text joins folder and filter with "|"; the default extension is not recorded.
    calls.push_back({"open", folder + "|" + filter, caption, 0});
    const std::string answer = Next().value_or("");
    // An empty answer is returned unchanged, as a cancelled dialog, without going through
    // FileDaAprire.
    return answer.empty() ? answer : FileDaAprire(answer, extension, filter);
}

std::string ScriptedDialogs::SaveFileName(const std::string& caption, const std::string& folder,
                                          const std::string& filter, const std::string& extension)
{
    calls.push_back({"save", folder + "|" + filter, caption, 0});
    const std::string answer = Next().value_or("");
    return answer.empty() ? answer : NomeConEstensione(answer, extension, filter);
}

std::string ScriptedDialogs::SaveFileNameFiltro(const std::string& caption, const std::string& folder,
                                                const std::string& filter, const std::string& extension,
                                                int& filterIndex)
{
    calls.push_back({"save", folder + "|" + filter, caption, 0});
    std::string answer = Next().value_or("");
    filterIndex = 1;
    // The last "|" splits off the index: "report|3" gives name "report" and index 3, "a|b|2" gives
    // "a|b" and 2; no "|" keeps index 1.
    const std::size_t bar = answer.rfind('|');
    if (bar != std::string::npos) {
        filterIndex = std::stoi(answer.substr(bar + 1));
        answer.erase(bar);
    }
    // An answer of just "|2" sets the index and still returns the empty name.
    return answer.empty() ? answer : NomeConEstensione(answer, extension, filter);
}

std::string ScriptedDialogs::FolderName(const std::string& caption, const std::string& folder)
{
    calls.push_back({"folder", folder, caption, 0});
    return Next().value_or("");
}

bool ScriptedDialogs::ChooseColour(int& colour)
{
    // The colour passed in is recorded as decimal text.
    calls.push_back({"colour", std::to_string(colour), "", 0});
    const std::optional<std::string> answer = Next();
    if (!answer || answer->empty()) return false;
    // Base 0: "0xFF0000" is read as hex, "010" as octal, "255" as decimal.
    colour = std::stoi(*answer, nullptr, 0);
    return true;
}

std::string ScriptedDialogs::Prompt(const std::string& caption, const std::string& label, int maxLength,
                                    char passwordChar, const std::vector<std::string>* choices)
{
    // maxLength is recorded in flags; passwordChar and choices are ignored.
    calls.push_back({"prompt", label, caption, maxLength});
    return Next().value_or("");
}

bool ScriptedDialogs::ShellOpen(const std::string& pathOrLink)
{
    calls.push_back({"shell", pathOrLink, "", 0});
    // Nothing is opened and no scripted answer is consumed; it always reports success.
    return true;
}

} // namespace support
