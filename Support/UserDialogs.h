// How the support core reaches the user: an abstract set of dialogs with one
// process-wide current instance. The program sets its Qt implementation at start;
// tests set a scripted one. Kept small: further dialogs join as they are needed.
#pragma once

#include <string>

namespace support {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // A warning box (warning icon, one OK button) with the caption and text.
    virtual void Warning(const std::string& caption, const std::string& text) = 0;

    // The instance in use. Until the program sets one, a plain fallback writes the
    // texts to the standard error stream, so that nothing is lost without a GUI.
    static UserDialogs& Current();
    // Sets the instance in use (not owned); nullptr returns to the fallback.
    static void SetCurrent(UserDialogs* dialogs);
};

} // namespace support
