// The main window open on the sample company with the archive manager made as
// the program makes it, owned by the main window and reachable from its
// commands. Header-only, over FinestraPrincipaleAperta.
#pragma once

#include "archive/ui/FormCaricaFattura.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"

#include <memory>

namespace testsupport {

struct GestioneArchivioAperta : FinestraPrincipaleAperta {
    std::unique_ptr<archive::TFormCaricaFattura> gestione =
        std::make_unique<archive::TFormCaricaFattura>(*archivio, f.get());

    GestioneArchivioAperta() { archive::FormCaricaFattura = gestione.get(); }
    ~GestioneArchivioAperta()
    {
        Chiudi();
        gestione.reset();
    }
};

} // namespace testsupport
