// Gives the archive service the windows it reports through: the progress
// window of a replication or an index rebuild, which the user closes to stop a
// rebuild. The program calls it once after making the service.
#pragma once

namespace archive {

class TArchivioDocumenti;

void CollegaFinestreArchivio(TArchivioDocumenti& archivio);

} // namespace archive
