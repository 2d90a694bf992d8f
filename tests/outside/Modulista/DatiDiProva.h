// What the designer's tests share: a copy of a shipped layout in a temporary
// folder and a dump folder as the hand-off writes it, whose "TabellaDitta.dst"
// holds one company with a fax number that no layout prints.
#pragma once

#include "data/StruttureTabelle.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "printing/XMLDataset.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/helpers/TempDir.h"

#include <filesystem>
#include <string>

namespace modulistatest {

inline const std::string kFaxDiProva = "0577 998877";

// Copies a shipped layout into the folder and returns its path: a plain name
// from resources/Default/, "Report/<nome>" from the common styles.
inline std::string CopiaFormato(const testsupport::TempDir& dir, const std::string& nome)
{
    const std::filesystem::path origine(nome);
    const std::string copia = dir.file(origine.filename().string());
    std::filesystem::copy_file(testsupport::CartellaSorgenti() + "resources/" +
                                   (origine.has_parent_path() ? nome : "Default/" + nome),
                               copia, std::filesystem::copy_options::overwrite_existing);
    return copia;
}

// Writes the dump folder "DataSets/" of the temporary folder and returns it.
inline std::string ScriviDump(const testsupport::TempDir& dir)
{
    const std::string cartella = dir.path() + "DataSets/";
    std::filesystem::create_directories(cartella);
    memtable::TnuvMemTable ditta;
    data::CreaStruttura(ditta, *data::StrutturaTabella("TabellaDitta"));
    ditta.Append();
    ditta.FieldByName("Denominazione")->SetAsString("Tipografia Prova S.r.l.");
    ditta.FieldByName("NumeroFax")->SetAsString(kFaxDiProva);
    ditta.Post();
    printing::TXMLDataset xml;
    xml.SetDataSet(&ditta);
    xml.SaveToFile(cartella + "TabellaDitta.dst");
    return cartella;
}

} // namespace modulistatest
