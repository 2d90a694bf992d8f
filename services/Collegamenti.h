// Shell links on this desktop: a freedesktop ".desktop" entry of type Link
// whose URL is the target file, named after the link and described by the
// target's file name. The linked-files windows of customers and articles
// place such links to chosen documents.
#pragma once

#include <string>

namespace services {

// The text of the entry (lines ending in LF).
std::string TestoCollegamento(const std::string& destinazione, const std::string& nomeCollegamento);

// Writes folder + link name + ".desktop" (an empty folder means the user's
// desktop), replacing a link of that name. A target without a file name (one
// ending in "/") makes nothing and says nothing; a link that cannot be written
// shows "MsgErr.CantCreateShortcut" ("Could not create shortcut").
void CreaCollegamento(const std::string& destinazione, const std::string& nomeCollegamento,
                      const std::string& cartella);

} // namespace services
