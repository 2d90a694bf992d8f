// The composition with its windows, for the main window's "Nuovo", "Da modello",
// "Da altri documenti", "Modifica" and "Sproteggi" commands: the program's
// services (with the archive's and registries' windows the program gives) and
// a composition whose first step is the recipient window. The main window
// keeps one for its whole life, for example
//     composizione.Composizione().NuovoDocumentoVuoto("Fattura");
#pragma once

#include "documents/Composizione.h"
#include "documents/ui/ServiziProgramma.h"

namespace documents::ui {

// The recipient step window as the composition's first step.
CreaPassoCliente PassoClienteFinestra();

class TComposizioneFinestre {
public:
    TComposizioneFinestre(archive::TArchivioDocumenti& archivio, FinestreProgramma finestre)
        : servizi_(archivio, std::move(finestre)), composizione_(servizi_, PassoClienteFinestra())
    {
    }
    TComposizione& Composizione() { return composizione_; }
    ServiziProgramma& Servizi() { return servizi_; }

private:
    ServiziProgramma servizi_;
    TComposizione composizione_;
};

} // namespace documents::ui
