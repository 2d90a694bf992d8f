// The program's wiring of the main window: every command of it that opens a
// window of another subsystem (registries, archive, summaries, bank receipts,
// print styles and layouts, CSV interfaces, the about box, the export
// options, and the archive's and registries' windows of the composition) is
// connected here by the subsystem's own function, once the data module, the
// archive service and the main window exist. The main window knows none of those windows.
// data/main.cpp calls it, and so do the tests that drive the main window's
// commands and compositions.
#pragma once

#include "documents/ui/ServiziProgramma.h"

namespace archive {
class TArchivioDocumenti;
}
namespace documents {
class TFormAnteprimaFattura;
}

namespace programma {

void CollegaFinestre(documents::TFormAnteprimaFattura& finestra, archive::TArchivioDocumenti& archivio);

// The archive's and the registries' windows for a composition
// (documents::ui::TComposizioneFinestre).
documents::ui::FinestreProgramma FinestreComposizione(archive::TArchivioDocumenti& archivio);

} // namespace programma
