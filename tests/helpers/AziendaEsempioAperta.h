// The sample company open in a temporary data tree, as the main window's tests
// start from it: the widget application, the report's rounding, two decimals
// everywhere, the shipped pictures and default layouts, the sample company
// installed and current, scripted answers to every question, and the archive.
// Header-only; tests/data/DataTree.h provides the tree.
#pragma once

#include "Support/Arrotondamento.h"
#include "Support/FileHelpers.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ui/Aspetto.h"
#include "archive/ArchivioDocumenti.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/FormatiStampa.h"
#include "platform/report/prepare/TrpRounding.h"
#include "services/AziendaEsempio.h"
#include "tests/data/DataTree.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/QtApp.h"

#include <memory>

namespace testsupport {

struct AziendaEsempioAperta {
    datatest::DataTree t;
    support::ScriptedDialogs dialoghi;
    std::unique_ptr<archive::TArchivioDocumenti> archivio;

    AziendaEsempioAperta()
    {
        EnsureWidgetApp();
        report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
        documents::ImpostaDecimali(2, 2, 2, 2);
        support::ImpostaCartellaImmagini(testsupport::CartellaProgramma() + "pics/");
        support::CopiaCartella(testsupport::CartellaSorgenti() + "resources/Default/", documents::CartellaFormatiPredefiniti(), false);
        services::InstallaAziendaEsempio(*t.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
        t.dc->TabellaDitta.First();
        archivio = std::make_unique<archive::TArchivioDocumenti>(*t.dc);
    }
    ~AziendaEsempioAperta() { support::ImpostaCartellaImmagini(""); }
    AziendaEsempioAperta(const AziendaEsempioAperta&) = delete;
    AziendaEsempioAperta& operator=(const AziendaEsempioAperta&) = delete;
};

} // namespace testsupport
