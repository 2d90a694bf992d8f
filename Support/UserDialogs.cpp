// The current user-dialog instance and the behaviour used before the program sets one.
#include "Support/UserDialogs.h"

#include "platform/os/ShellOpen.h"

#include <atomic>
#include <iostream>

namespace support {

namespace {

// The instance set by SetCurrent, not owned; null means Current hands out the fallback. It is
// atomic so a load in Current and a store in SetCurrent on different threads do not race on the
// pointer.
std::atomic<UserDialogs*> current{nullptr};

} // namespace

int UserDialogs::Message(const std::string& text, const std::string& caption, int flags)
{
    // With no user to answer, the box becomes one line on standard error, as "caption: text".
    std::cerr << caption << ": " << text << '\n';
    return AnswerWithoutUser(flags);
}

int UserDialogs::AnswerWithoutUser(int flags)
{
    // Only the low four bits (the buttons) choose the answer; the icon and default-button bits are
    // masked off. For example, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 4 + 32 + 256 = 292,
    // and 292 & 0x0F = 4, so the answer is IDNO even though the second button is the default.
    switch (flags & 0x0F) {
    case MB_YESNO: return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    // MB_OK and any other button value fall here.
    default: return IDOK;
    }
}

void UserDialogs::Warning(const std::string& caption, const std::string& text)
{
    Message(text, caption, MB_OK | MB_ICONWARNING);
}

std::string UserDialogs::OpenFileName(const std::string&, const std::string&, const std::string&, const std::string&)
{
    return {};
}

std::string UserDialogs::OpenFileNameFiltro(const std::string& caption, const std::string& folder,
                                            const std::string& filter, int)
{
    // The filter number is dropped because the base open dialog has no filter to preselect.
    return OpenFileName(caption, folder, filter);
}

std::string UserDialogs::SaveFileName(const std::string&, const std::string&, const std::string&, const std::string&)
{
    return {};
}

std::string UserDialogs::SaveFileNameFiltro(const std::string& caption, const std::string& folder,
                                            const std::string& filter, const std::string& extension,
                                            int& filterIndex)
{
    // The index is set before the call, so a caller that reads it after an empty (cancelled)
    // result still finds the first entry.
    filterIndex = 1;
    return SaveFileName(caption, folder, filter, extension);
}

std::string UserDialogs::FolderName(const std::string&, const std::string&)
{
    return {};
}

bool UserDialogs::ChooseColour(int&)
{
    return false;
}

std::string UserDialogs::Prompt(const std::string&, const std::string&, int, char, const std::vector<std::string>*)
{
    return {};
}

bool UserDialogs::ShellOpen(const std::string& pathOrLink)
{
    // A web link and a file take different routes; a file counts as handed over only when
    // OpenDocument returns 0.
    if (os::IsWebLink(pathOrLink)) return os::OpenWebLink(pathOrLink);
    return os::OpenDocument(pathOrLink) == 0;
}

UserDialogs& UserDialogs::Current()
{
    // This is a function-local static, built on the first call and kept until exit, so a reference
    // to it stays valid across SetCurrent(nullptr).
    static UserDialogs fallback;
    UserDialogs* set = current.load();
    // The caller gets the instance current at this load, and a later SetCurrent does not change
    // that reference.
    return set ? *set : fallback;
}

void UserDialogs::SetCurrent(UserDialogs* dialogs)
{
    current.store(dialogs);
}

} // namespace support
