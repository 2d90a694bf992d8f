// The archive benchmarks' company: a program folder inside the run's temporary
// folder whose settings keep the user and shared data folders there too, and
// the data module with one company, "Bench", loaded.
#pragma once

#include "data/DataModule.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace bencharchivio {

inline std::unique_ptr<data::TDC> CreaDittaDiProva(const std::string& cartella)
{
    std::filesystem::create_directories(cartella + "prog/Config/Ventoblu");
    std::ofstream(cartella + "prog/Config/Ventoblu/Pennaverde3.ini")
        << "[Avvio]\r\nUserDir=" << cartella << "Utente/\r\nSharedDir=" << cartella << "Comune/\r\n";
    auto dc = std::make_unique<data::TDC>(cartella + "prog/");
    auto& d = dc->TabellaDitta;
    d.Append();
    d.FieldByName("DenominazioneBreve")->SetAsString("Bench");
    d.Post();
    dc->LoadTabelle();
    return dc;
}

} // namespace bencharchivio
