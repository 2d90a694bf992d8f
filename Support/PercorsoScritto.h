// The path a name typed in a file dialog names, read as the toolkit's own
// dialog reads it: "~" is the user's home folder, "~utente" that user's (an
// unknown user leaves the name as typed), a relative name is taken from the
// folder the dialog shows, an absolute one as it stands; a name that exists as
// typed in the shown folder ("~bozza") is that entry. The dialog decides from
// this path whether the name is a folder to enter or a file, and adds the
// default extension to it.
#pragma once

#include <string>

namespace support {

// The absolute path, "." and ".." steps resolved as the dialog resolves them
// and a final "/" kept (the user named a folder); "" for an empty name.
std::string PercorsoScritto(const std::string& cartella, const std::string& scritto);

} // namespace support
