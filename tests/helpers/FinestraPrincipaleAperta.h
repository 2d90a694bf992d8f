// The main window open on the sample company, its windows wired as the
// program wires them at the start; at the end it is closed with "Sì" to the
// quit question. Header-only, over AziendaEsempioAperta.
#pragma once

#include "Support/UserDialogs.h"
#include "documents/ui/AnteprimaFattura.h"
#include "programma/CollegamentiProgramma.h"
#include "tests/helpers/AziendaEsempioAperta.h"

#include <QCoreApplication>

#include <memory>

namespace testsupport {

struct FinestraPrincipaleAperta : AziendaEsempioAperta {
    std::unique_ptr<documents::TFormAnteprimaFattura> f = std::make_unique<documents::TFormAnteprimaFattura>();

    FinestraPrincipaleAperta()
    {
        programma::CollegaFinestre(*f, *archivio);
        f->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    ~FinestraPrincipaleAperta()
    {
        Chiudi();
        f.reset();
    }

    // Closes the window as the user quits, unless it is closed already.
    void Chiudi()
    {
        if (!f->isVisible())
            return;
        dialoghi.Answer(support::IDYES);
        f->close();
    }
};

} // namespace testsupport
