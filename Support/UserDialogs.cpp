// The current user-dialog instance and the fallback used before the program sets one.
#include "Support/UserDialogs.h"

#include <atomic>
#include <iostream>

namespace support {

namespace {

class StandardErrorDialogs : public UserDialogs {
public:
    void Warning(const std::string& caption, const std::string& text) override
    {
        std::cerr << caption << ": " << text << '\n';
    }
};

std::atomic<UserDialogs*> current{nullptr};

} // namespace

UserDialogs& UserDialogs::Current()
{
    static StandardErrorDialogs fallback;
    UserDialogs* set = current.load();
    return set ? *set : fallback;
}

void UserDialogs::SetCurrent(UserDialogs* dialogs)
{
    current.store(dialogs);
}

} // namespace support
