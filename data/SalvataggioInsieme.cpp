// A table saved with the tables whose rows belong to its rows, as one: under
// the locks of all their folders, each written by its own save (merged with
// what another program wrote since the read); when one of them cannot be
// written, the files written before it get back the bytes they held.
// Assumes a table's save changes only its own file.
#include "data/DataModule.h"

#include "data/FusioneTabella.h"

#include "platform/os/BloccoCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Paths.h"

#include <cstdio>
#include <utility>

namespace data {

TDC::TabelleInsieme::TabelleInsieme(TDC& dc, db::TDataSet& tabella, std::vector<TabellaCollegata> collegate)
    : dc_(dc), tabella_(&tabella)
{
    dc_.insieme_[tabella_] = std::move(collegate);
}

TDC::TabelleInsieme::~TabelleInsieme()
{
    dc_.insieme_.erase(tabella_);
}

void TDC::SalvaInsieme(bool condivisa, memtable::TnuvMemTable& tabella, const std::string& sottocartella,
                       const std::string& file, const std::vector<TabellaCollegata>& collegate)
{
    struct Parte {
        db::TDataSet* tabella;
        bool condivisa;
        std::string sottocartella, file, percorso;
        bool esisteva = false;
        std::string byte; // the file before the save
    };
    std::vector<Parte> parti{{&tabella, condivisa, sottocartella, file, {}}};
    for (const TabellaCollegata& c : collegate)
        parti.push_back({c.tabella, CondivisaPer(*c.tabella, c.file), c.sottocartella, c.file, {}});
    // No other program writes a file of the group between the saves.
    std::vector<std::unique_ptr<os::BloccoCartella>> blocchi;
    for (Parte& p : parti) {
        const std::string cartella = CartellaTabelle(p.condivisa, p.sottocartella);
        blocchi.push_back(std::make_unique<os::BloccoCartella>(cartella, AttesaTabelle));
        BloccaCartellaTabelle(*blocchi.back(), cartella, p.condivisa);
        p.percorso = rtl::ResolvePathCase(rtl::SafeFilePath(cartella, p.file + ".DAT"));
        p.esisteva = rtl::FileExists(p.percorso);
        if (p.esisteva) p.byte = LeggiFile(p.percorso);
    }
    // The saves below are each of one table.
    using Insieme = decltype(insieme_);
    struct Sospeso {
        Insieme& insieme;
        Insieme::node_type voce;
        ~Sospeso() { insieme.insert(std::move(voce)); }
    } sospeso{insieme_, insieme_.extract(&tabella)};
    std::size_t scritte = 0;
    const auto rimetti = [&](bool rifiutata) {
        for (std::size_t i = 0; i < parti.size(); ++i) {
            const Parte& p = parti[i];
            if (i < scritte) {
                if (p.esisteva) rtl::AtomicSave(p.percorso, p.byte);
                else std::remove(p.percorso.c_str());
            }
            // Refused, every table holds its file as it is now (the refused
            // one already does); after another failure a table written keeps
            // what this program changed, to be saved again over the file put back.
            if (rifiutata && i != scritte) RicaricaTabella(*p.tabella, p.sottocartella, p.file);
            else if (auto* t = dynamic_cast<memtable::TnuvMemTable*>(p.tabella); i < scritte && t && Seguita(*t))
                NotaFileLetto(*t, p.percorso, p.esisteva, p.byte);
        }
    };
    try {
        for (; scritte < parti.size(); ++scritte) {
            const Parte& p = parti[scritte];
            SalvaTabellaSuFile(p.condivisa, *p.tabella, p.sottocartella, p.file, 1);
        }
    } catch (const ETabellaCambiata&) {
        rimetti(true);
        throw;
    } catch (...) {
        rimetti(false);
        throw;
    }
}

} // namespace data
