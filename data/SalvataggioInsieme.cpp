// A table saved with the tables whose rows belong to its rows, as one: under
// the locks of all their folders and a journal of what each file held, each
// written by its own save (merged with what another program wrote since the
// read); when one of them cannot be written, the files written before it get
// back the bytes they held, and a save killed half way is put back the same
// way by the next program at the folder (GiornaleInsieme.h). A row belongs to
// the row of its table whose key it holds: a row changed here whose owner is
// no longer in the file is refused, and the rows of an owner this program
// renamed or deleted follow it, also those another program wrote meanwhile.
// Assumes a table's save changes only its own file, and the tables of a group
// lie in one folder.
#include "data/DataModule.h"

#include "data/FusioneTabella.h"
#include "data/GiornaleInsieme.h"
#include "data/StruttureTabelle.h"
#include "data/SupportDB.h"

#include "platform/db/Field.h"
#include "platform/db/Fields.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace data {

namespace {

using Valori = std::map<std::string, std::string>;
// Rows by their key's values: each row's stored values, by field.
using RighePerChiavi = std::map<std::string, Valori>;

RighePerChiavi RighePerChiave(db::TDataSet& tabella, const std::vector<std::string>& chiave)
{
    RighePerChiavi righe;
    if (!tabella.Active()) return righe;
    const db::TDataSet::ControlsDisabledScope quiete(tabella);
    const PosizioneSalvata posizione(tabella);
    for (tabella.First(); !tabella.Eof(); tabella.Next()) {
        auto& valori = righe[ChiaveRiga(tabella, chiave)];
        for (int i = 0; i < tabella.FieldCount(); ++i)
            if (const db::TField* f = tabella.Fields()[i]; !f->Calculated()) valori[f->FieldName()] = f->AsString();
    }
    return righe;
}

// A row of that key's values, the table on it.
bool SuChiave(db::TDataSet& tabella, const std::vector<std::string>& chiave, const std::string& valori)
{
    for (tabella.First(); !tabella.Eof(); tabella.Next())
        if (ChiaveRiga(tabella, chiave) == valori) return true;
    return false;
}

// The rows of a table that this program changed or added since the read
// (base), each with its values as read (none for a row added); a field the
// file has and this program does not know is no change of it.
RighePerChiavi RigheToccate(db::TDataSet& tabella, db::TDataSet& base, const std::vector<std::string>& chiave)
{
    RighePerChiavi toccate;
    const RighePerChiavi prima = RighePerChiave(base, chiave);
    for (const auto& [k, valori] : RighePerChiave(tabella, chiave)) {
        const auto b = prima.find(k);
        bool cambiata = b == prima.end();
        for (const auto& [campo, valore] : valori)
            cambiata = cambiata || (b->second.count(campo) ? b->second.at(campo) : std::string()) != valore;
        if (cambiata) toccate[k] = b == prima.end() ? Valori{} : b->second;
    }
    return toccate;
}

// Refuses the rows changed or added here (toccate, of that table) whose owner
// the table of the owners no longer holds: the other program deleted or
// renamed it. The message names the owner and what was changed here.
void RifiutaSenzaProprietario(db::TDataSet& proprietari, const std::string& file, const std::vector<std::string>& chiave,
                              db::TDataSet& tabella, const RighePerChiavi& toccate)
{
    const RighePerChiavi presenti = RighePerChiave(proprietari, chiave);
    const RighePerChiavi ora = RighePerChiave(tabella, chiave);
    for (const auto& [k, prima] : toccate) {
        if (presenti.count(k)) continue;
        RigaContesa r{k};
        for (const auto& [campo, valore] : ora.at(k)) {
            const bool diChiave = std::find(chiave.begin(), chiave.end(), campo) != chiave.end();
            const std::string letto = prima.count(campo) ? prima.at(campo) : std::string();
            if (diChiave || letto == valore) continue;
            const db::TFieldRef f = tabella.FindField(campo);
            r.campi.push_back(campo);
            r.etichette.push_back(f && !f->DisplayLabel().empty() ? f->DisplayLabel() : campo);
            r.base.push_back(letto);
            r.mia.push_back(valore);
        }
        // A row added here holds its values over empty ones; one that differs
        // in nothing else is named by its key.
        if (r.campi.empty()) {
            r.campi.push_back(chiave.empty() ? std::string() : chiave.front());
            r.etichette.push_back(r.campi.back());
            r.base.emplace_back();
            r.mia.push_back(k);
        }
        throw ETabellaCambiata(file, {r}, false, true);
    }
}

} // namespace

TDC::TabelleInsieme::TabelleInsieme(TDC& dc, db::TDataSet& tabella, std::vector<TabellaCollegata> collegate)
    : dc_(dc), tabella_(&tabella)
{
    dc_.insieme_[tabella_] = std::move(collegate);
}

TDC::TabelleInsieme::~TabelleInsieme()
{
    dc_.insieme_.erase(tabella_);
}

std::unique_ptr<memtable::TnuvMemTable> TDC::TabellaLetta(const memtable::TnuvMemTable& tabella)
{
    const auto letto = letti_.find(&tabella);
    if (!Seguita(tabella) || letto == letti_.end() || letto->second.righe != tabella.Common().DataID()) return nullptr;
    auto base = std::make_unique<memtable::TnuvMemTable>();
    if (letto->second.esiste) {
        rtl::TStringStream stream(letto->second.byte);
        base->LoadFromStreamViaFormat(stream, &SaveFormat);
    }
    return base;
}

void TDC::SalvaInsieme(bool condivisa, memtable::TnuvMemTable& tabella, const std::string& sottocartella,
                       const std::string& file, const std::vector<TabellaCollegata>& collegate)
{
    struct Parte {
        memtable::TnuvMemTable* tabella;
        bool condivisa;
        std::string sottocartella, file, percorso;
        bool esisteva = false;
        std::string byte; // the file before the save
        RighePerChiavi toccate; // the rows changed or added here since the read
    };
    std::vector<Parte> parti{{&tabella, condivisa, sottocartella, file, {}}};
    for (const TabellaCollegata& c : collegate) {
        auto* t = dynamic_cast<memtable::TnuvMemTable*>(c.tabella);
        if (!t) throw std::logic_error("SalvaInsieme: una tabella collegata non è una tabella in memoria");
        parti.push_back({t, CondivisaPer(*c.tabella, c.file), c.sottocartella, c.file, {}});
    }
    const std::string cartella = CartellaTabelle(condivisa, sottocartella);
    // No other program writes a file of the group between the saves.
    std::vector<std::unique_ptr<os::BloccoCartella>> blocchi;
    for (Parte& p : parti) {
        const std::string suaCartella = CartellaTabelle(p.condivisa, p.sottocartella);
        if (suaCartella != cartella) throw std::logic_error("SalvaInsieme: le tabelle collegate sono in altre cartelle");
        blocchi.push_back(std::make_unique<os::BloccoCartella>(cartella, AttesaTabelle));
        BloccaCartellaTabelle(*blocchi.back(), cartella, p.condivisa);
    }
    // A group another save left half written is whole again before this one reads it.
    RecuperaGiornaleInsieme(cartella);
    for (Parte& p : parti) {
        p.percorso = rtl::ResolvePathCase(rtl::SafeFilePath(cartella, p.file + ".DAT"));
        p.esisteva = rtl::FileExists(p.percorso);
        if (p.esisteva) p.byte = LeggiFile(p.percorso);
    }

    // The owners' keys as read and as this program holds them: a single key
    // gone and a single one new are one owner renamed, the others gone were deleted.
    const DefinizioneTabella* d = Definizione(tabella);
    const std::vector<std::string> chiave = d ? db::SplitFieldNames(d->chiave) : std::vector<std::string>{};
    std::set<std::string> lette, tenute, tolte, nuove;
    if (const auto base = TabellaLetta(tabella))
        for (const auto& [k, v] : RighePerChiave(*base, chiave)) lette.insert(k);
    for (const auto& [k, v] : RighePerChiave(tabella, chiave)) tenute.insert(k);
    for (const std::string& k : lette)
        if (!tenute.count(k)) tolte.insert(k);
    for (const std::string& k : tenute)
        if (!lette.count(k)) nuove.insert(k);
    const bool rinomina = tolte.size() == 1 && nuove.size() == 1;
    for (std::size_t i = 1; i < parti.size(); ++i)
        if (const auto base = TabellaLetta(*parti[i].tabella))
            parti[i].toccate = RigheToccate(*parti[i].tabella, *base, chiave);

    ScriviGiornaleInsieme(cartella, [&] {
        std::vector<FileInsieme> file;
        for (const Parte& p : parti) file.push_back({rtl::ExtractFileName(p.percorso), p.esisteva, p.byte});
        return file;
    }());
    // The saves below are each of one table.
    using Insieme = decltype(insieme_);
    struct Sospeso {
        Insieme& insieme;
        Insieme::node_type voce;
        ~Sospeso() { insieme.insert(std::move(voce)); }
    } sospeso{insieme_, insieme_.extract(&tabella)};
    std::size_t scritte = 0;
    // Puts back the files written; refused, every table then holds its file
    // as it is now (the one whose own save refused already does); after
    // another failure a table written keeps what this program changed, to be
    // saved again over the file put back.
    const auto rimetti = [&](bool rifiutata, std::size_t giaRiletta) {
        for (std::size_t i = 0; i < parti.size(); ++i) {
            const Parte& p = parti[i];
            if (i < scritte) {
                if (p.esisteva) rtl::AtomicSave(p.percorso, p.byte);
                else std::remove(p.percorso.c_str());
            }
        }
        ChiudiGiornaleInsieme(cartella);
        for (std::size_t i = 0; i < parti.size(); ++i) {
            const Parte& p = parti[i];
            if (rifiutata && i != giaRiletta) RicaricaTabella(*p.tabella, p.sottocartella, p.file);
            else if (i < scritte && Seguita(*p.tabella)) NotaFileLetto(*p.tabella, p.percorso, p.esisteva, p.byte);
        }
    };
    // The owner the file holds under the old key now holds the new one: the
    // row of a renamed owner takes its new key; where the new owner has its
    // row already, that row takes the values it lacks; the rows of an owner
    // deleted here go.
    const auto seguiProprietari = [&](memtable::TnuvMemTable& t) {
        const RighePerChiavi proprietari = RighePerChiave(tabella, chiave);
        bool cambiata = false;
        const db::TDataSet::ControlsDisabledScope quiete(t), quieteProprietari(tabella);
        const PosizioneSalvata posizione(tabella);
        for (const std::string& k : tolte) {
            if (proprietari.count(k)) continue;
            while (SuChiave(t, chiave, k)) {
                cambiata = true;
                const std::string nuova = rinomina ? *nuove.begin() : std::string();
                if (!rinomina || !SuChiave(t, chiave, nuova)) {
                    SuChiave(t, chiave, k);
                    if (!rinomina) {
                        t.Delete();
                        continue;
                    }
                    SuChiave(tabella, chiave, nuova);
                    t.Edit();
                    for (const std::string& c : chiave)
                        if (const db::TFieldRef f = t.FindField(c)) f->SetValue(tabella.FieldByName(c)->Value());
                    t.Post();
                    continue;
                }
                const auto vecchia = RighePerChiave(t, chiave).at(k);
                t.Edit();
                for (const auto& [campo, valore] : vecchia)
                    if (const db::TFieldRef f = t.FindField(campo); f && f->AsString().empty() && !valore.empty())
                        f->SetAsString(valore);
                t.Post();
                SuChiave(t, chiave, k);
                t.Delete();
            }
        }
        return cambiata;
    };
    // The table whose own save refused, holding its file as it is now.
    std::size_t riletta = parti.size();
    std::size_t inCorso = 0;
    try {
        for (std::size_t i = 0; i < parti.size(); ++i) {
            inCorso = i;
            Parte& p = parti[i];
            // A row changed here is not written to an owner the file no longer holds.
            if (i > 0) RifiutaSenzaProprietario(tabella, file, chiave, *p.tabella, p.toccate);
            riletta = i;
            SalvaTabellaSuFile(p.condivisa, *p.tabella, p.sottocartella, p.file, 1);
            riletta = parti.size();
            scritte = i + 1;
            if (i > 0 && !tolte.empty() && seguiProprietari(*p.tabella))
                SalvaTabellaSuFile(p.condivisa, *p.tabella, p.sottocartella, p.file, 1);
        }
    } catch (const ETabellaCambiata& e) {
        // The user hears of every row of the group that the other program
        // changed too, not only of those of the table refused first: the
        // tables after it are merged with their files without writing them.
        std::vector<TabellaContesa> tabelle = e.Tabelle();
        for (std::size_t i = inCorso + 1; i < parti.size(); ++i) {
            Parte& p = parti[i];
            try {
                if (std::vector<RigaContesa> r = ConteseNelFile(*p.tabella, p.percorso, p.file); !r.empty())
                    tabelle.push_back({TitoloTabella(*p.tabella, p.file), std::move(r)});
            } catch (const std::exception&) {
                // Its own save would tell what keeps it from the file.
            }
        }
        rimetti(true, riletta);
        // Refused for a row whose owner the file no longer holds: the owners
        // were read again, and none of them is the row the user acted on.
        if (riletta == parti.size() && e.RigaScomparsa() && !e.Righe().empty())
            TrattieniRiga(tabella, {e.Righe().front().riga, std::string(), SorteRiga(e.Righe().front())});
        if (tabelle.size() > e.Tabelle().size())
            throw ETabellaCambiata(std::move(tabelle), e.SullaRigaAltrui(), e.RigaScomparsa());
        throw;
    } catch (...) {
        rimetti(false, parti.size());
        throw;
    }
    ChiudiGiornaleInsieme(cartella);
}

} // namespace data
