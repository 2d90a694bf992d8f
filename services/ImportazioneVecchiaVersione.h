// Import from the previous version (2.9.x) of the program: the article,
// customer and company tables from the old "Data" folder, and the documents
// of one year (old header ".cft" and lines ".aft" pairs in the folders "FT",
// "PV" and "DT") zipped into document files of the current company, whose
// yearly indexes are then rebuilt. Each import replaces what the program
// holds, after a warning. Headless: questions, the folder browser and the year
// prompt go through support::UserDialogs.
#pragma once

#include <functional>
#include <string>

namespace archive {
class TArchivioDocumenti;
}
namespace data {
class TDC;
}
namespace db {
class TDataSet;
}
namespace rtl {
class TStringList;
}

namespace services {

// Deletes every file matching the wildcard path.
void EliminaFilesDaMaschera(const std::string& maschera);

class TImportazioneVecchiaVersione {
public:
    TImportazioneVecchiaVersione(data::TDC& dc, archive::TArchivioDocumenti& archivio);

    // Called after "MsgErr.CantImportTable": the program ends.
    std::function<void()> OnTerminaApplicazione;

    void PopImportaArticoliClick();
    void PopImportaClientiClick();
    // True when the company table was imported and reloaded.
    bool PopImportaDitteClick();
    void PopImportaFattureClick();

    // The warning and the folder browser; the old folder ending in "/", or ""
    // when the user stopped.
    std::string ChiediCartellaVecchia();
    // True when the table was imported and saved.
    bool ImportaTabellaVecchia(db::TDataSet& tabella, const std::string& cartella, const std::string& nome);
    void ImportaFattureVecchie(const std::string& vecchia, const std::string& anno);
    void ImportaDocumentiVecchi(const std::string& vecchia, const std::string& codice, const std::string& lavoro,
                                const std::string& anno, rtl::TStringList& errori);

    // "import.err" in the "logs" folder of the per-user application data.
    static std::string FileErrori();

private:
    // An empty lines table of the current structure at the path; false (logged) when it cannot be written.
    bool SalvaRigheVuote(const std::string& percorso);

    data::TDC& dc_;
    archive::TArchivioDocumenti& archivio_;
};

} // namespace services
