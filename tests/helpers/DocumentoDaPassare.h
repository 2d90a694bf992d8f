// A document as another program hands it to this one: two table files, the
// lines (".aft") and the header (".cft"), of a quote of 1 February 2025 to the
// customer named, written in a folder of the test through the data module's
// in-document tables, which are left empty. Header-only.
#pragma once

#include "data/DataModule.h"
#include "platform/rtl/DateTime.h"

#include <filesystem>
#include <string>

namespace testsupport {

// The document text that names the two files: lines, "%$%", header.
inline std::string DocumentoDaPassare(data::TDC& dc, const std::string& cartella, const std::string& cliente)
{
    auto& testata = dc.TabellaClienteInFattura;
    auto& righe = dc.TabellaArticoliInFattura;
    testata.EmptyTable();
    righe.EmptyTable();
    testata.Append();
    testata.FieldByName("Tipologia")->SetAsString("PV");
    testata.FieldByName("Denominazione")->SetAsString(cliente);
    testata.FieldByName("Data")->SetAsDateTime(rtl::EncodeDate(2025, 2, 1));
    testata.Post();
    righe.Append();
    righe.FieldByName("Nome")->SetAsString("BV100");
    righe.FieldByName("Quantita")->SetAsFloat(2);
    righe.FieldByName("Prezzo")->SetAsFloat(10);
    righe.FieldByName("IVA")->SetAsFloat(22);
    righe.Post();
    std::filesystem::create_directories(cartella);
    const std::string file = (std::filesystem::path(cartella) / cliente).string();
    righe.SaveToFileViaFormat(file + ".aft", &dc.SaveFormat);
    testata.SaveToFileViaFormat(file + ".cft", &dc.SaveFormat);
    testata.EmptyTable();
    righe.EmptyTable();
    return file + ".aft%$%" + file + ".cft";
}

} // namespace testsupport
