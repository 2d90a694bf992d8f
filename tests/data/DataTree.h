// A data module over a temporary data tree: the program folder's settings put
// the user data and the shared data folder inside the test's own folder, and
// helpers add companies and fill tables with rows made from their fields.
#pragma once

#include "data/DataModule.h"
#include "tests/helpers/TempDir.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/Versioni.h"
#include "platform/db/Field.h"
#include "platform/rtl/Streams.h"

#include <memory>
#include <string>

namespace datatest {

struct DataTree {
    testsupport::TempDir dir;
    std::string comune = dir.path() + "Comune/";
    std::unique_ptr<data::TDC> dc;

    DataTree()
    {
        dir.write("prog/Config/Ventoblu/Pennaverde3.ini",
                  "[Avvio]\r\nUserDir=" + dir.path() + "Utente/\r\nSharedDir=" + comune + "\r\n");
        dc = std::make_unique<data::TDC>(dir.path() + "prog/");
        // Data written by this program carries its data version.
        support::ConfigurazioneUtente()->WriteString("Versioning", "Database", support::VersioneArchivi);
    }

    std::string Dati() const { return comune + "Data/"; }

    // Appends a company; cnd: the Cnd flags set to true ("Clienti", "Formati"...).
    void AggiungiDitta(const std::string& breve, std::initializer_list<const char*> cnd = {})
    {
        auto& d = dc->TabellaDitta;
        d.Append();
        d.FieldByName("DenominazioneBreve")->SetAsString(breve);
        d.FieldByName("Denominazione")->SetAsString(breve + " S.r.l.");
        for (int i = 0; i < d.Fields().Count(); ++i)
            if (d.Fields()[i]->FieldName().rfind("Cnd", 0) == 0)
                d.Fields()[i]->SetAsBoolean(false);
        for (const char* n : cnd)
            d.FieldByName(std::string("Cnd") + n)->SetAsBoolean(true);
        d.Post();
    }

    // Makes a company current and loads its tables.
    std::vector<data::ErroreCaricamento> Passa(const std::string& breve)
    {
        dc->TabellaDitta.Locate("DenominazioneBreve", db::Variant(breve), {});
        return dc->LoadTabelle();
    }

    std::string Bytes(memtable::TnuvMemTable& t)
    {
        rtl::TStringStream s;
        t.SaveToStreamViaFormat(s, &dc->SaveFormat);
        return s.DataString();
    }
};

// The first n characters of a UTF-8 text.
inline std::string Taglia(const std::string& testo, int n)
{
    std::size_t fine = 0;
    for (int c = 0; c < n && fine < testo.size(); ++c)
        do
            ++fine;
        while (fine < testo.size() && (static_cast<unsigned char>(testo[fine]) & 0xC0) == 0x80);
    return testo.substr(0, fine);
}

// Appends n rows whose values come from the field types, a tag and the row
// number; every third field of the second row stays null.
inline void Riempi(memtable::TnuvMemTable& t, const std::string& tag, int n)
{
    for (int r = 0; r < n; ++r) {
        t.Append();
        for (int i = 0; i < t.Fields().Count(); ++i) {
            db::TField* f = t.Fields()[i];
            if (f->Calculated() || (r == 1 && i % 3 == 2))
                continue;
            switch (f->DataType()) {
            case db::ftString:
                f->SetAsString(Taglia(tag + std::to_string(r) + "è" + f->FieldName(), f->Size()));
                break;
            case db::ftInteger: f->SetAsInteger(r * 7 + i); break;
            case db::ftFloat: f->SetAsFloat(r + i * 0.25); break;
            case db::ftBoolean: f->SetAsBoolean((r + i) % 2 == 0); break;
            case db::ftDate: f->SetAsDateTime(40000 + r * 3 + i); break;
            case db::ftTime: f->SetAsDateTime(0.25 + r * 0.01); break;
            default: f->SetAsDateTime(40000.5 + r); break;
            }
        }
        t.Post();
    }
}

} // namespace datatest
