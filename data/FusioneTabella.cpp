// Carrying a table's changes into the file another program wrote since: the
// rows are compared as multisets of their values (two equal rows are one row
// twice), this program's changes are the rows of the table it holds that its
// read lacked and the rows of the read it no longer holds, the other program's
// are the same between the read and the file. A change applies when the row
// it replaces or deletes is still in the file as it was read.
#include "data/FusioneTabella.h"

#include "data/SupportDB.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <map>
#include <set>

namespace data {

namespace {

const char Separatore = '\x1f';

struct Riga {
    std::vector<std::string> valori;
    std::string contenuto, chiave;
    db::TBookmark segno;
};

std::vector<std::string> CampiMemorizzati(const db::TDataSet& tabella)
{
    std::vector<std::string> campi;
    for (int i = 0; i < tabella.FieldCount(); ++i)
        if (!tabella.Fields()[i]->Calculated()) campi.push_back(tabella.Fields()[i]->FieldName());
    return campi;
}

std::string Unisci(const std::vector<std::string>& valori)
{
    std::string testo;
    for (const std::string& v : valori) testo += v + Separatore;
    return testo;
}

std::vector<db::TFieldRef> CampiChiave(const db::TDataSet& tabella, const std::vector<std::string>& chiave)
{
    std::vector<db::TFieldRef> campi;
    for (const std::string& c : chiave)
        if (db::TFieldRef f = tabella.FindField(c)) campi.push_back(f);
    if (campi.empty())
        for (int i = 0; i < tabella.FieldCount() && campi.empty(); ++i)
            if (!tabella.Fields()[i]->Calculated()) campi.push_back(tabella.Fields()[i]);
    return campi;
}

std::string Chiave(const std::vector<db::TFieldRef>& campi)
{
    std::string testo;
    for (const db::TFieldRef& f : campi) testo += (testo.empty() ? "" : " ") + f->AsString();
    return testo;
}

// Every row of the table, its values those of the named fields (empty for a
// field the table lacks); the cursor stays where it was.
std::vector<Riga> Righe(db::TDataSet& tabella, const std::vector<std::string>& campi,
                        const std::vector<std::string>& chiave)
{
    if (!tabella.Active()) return {};
    std::vector<db::TFieldRef> valori;
    for (const std::string& c : campi) valori.push_back(tabella.FindField(c));
    const std::vector<db::TFieldRef> campiChiave = CampiChiave(tabella, chiave);
    const db::TDataSet::ControlsDisabledScope quiete(tabella);
    const PosizioneSalvata posizione(tabella);
    std::vector<Riga> righe;
    for (tabella.First(); !tabella.Eof(); tabella.Next()) {
        Riga r;
        for (const db::TFieldRef& f : valori) r.valori.push_back(f ? f->AsString() : std::string());
        r.contenuto = Unisci(r.valori);
        r.chiave = Chiave(campiChiave);
        r.segno = tabella.GetBookmark();
        righe.push_back(std::move(r));
    }
    return righe;
}

// The rows of da that a lacks, counting equal rows.
std::vector<const Riga*> Mancanti(const std::vector<Riga>& da, const std::vector<Riga>& a)
{
    std::map<std::string, int> presenti;
    for (const Riga& r : a) ++presenti[r.contenuto];
    std::vector<const Riga*> mancanti;
    for (const Riga& r : da)
        if (int& n = presenti[r.contenuto]; n > 0) --n;
        else mancanti.push_back(&r);
    return mancanti;
}

std::string Tra(const std::string& testo)
{
    return "\"" + testo + "\"";
}

std::string TestoRiga(const RigaContesa& r)
{
    const bool mia = !r.mia.empty(), altrui = !r.altrui.empty();
    std::string testo;
    if (r.aggiunta)
        testo = "Anche l'altro programma ha aggiunto la riga " + Tra(r.riga) +
                ": quella aggiunta qui non è stata salvata.";
    else if (!mia)
        testo = "La riga " + Tra(r.riga) +
                ", eliminata qui, è stata modificata dall'altro programma: non è stata eliminata.";
    else if (!altrui)
        testo = "La riga " + Tra(r.riga) + " non è più nel file: l'altro programma l'ha eliminata o le ha cambiato nome; "
                "la modifica fatta qui non è stata salvata.";
    else
        testo = "La riga " + Tra(r.riga) + " è stata modificata anche dall'altro programma: la modifica fatta qui non è "
                "stata salvata.";
    // The fields whose versions differ, each version beside the others.
    for (std::size_t i = 0; i < r.campi.size(); ++i) {
        const std::string* prima = r.base.empty() ? nullptr : &r.base[i];
        const std::string* qui = mia ? &r.mia[i] : nullptr;
        const std::string* li = altrui ? &r.altrui[i] : nullptr;
        const std::string& uno = li ? *li : *qui;
        const bool diversi = (qui && *qui != uno) || (prima && *prima != uno);
        if (!diversi) continue;
        std::string riga;
        if (li) riga += Tra(*li) + " nell'altro programma";
        if (qui) riga += std::string(riga.empty() ? "" : ", ") + Tra(*qui) + " qui";
        if (prima && (!qui || !li)) riga += ", prima " + Tra(*prima);
        testo += "\n    " + r.campi[i] + ": " + riga;
    }
    return testo;
}

} // namespace

ETabellaCambiata::ETabellaCambiata(const std::string& file, std::vector<RigaContesa> righe)
    : rtl::Exception([&] {
          std::string testo =
              "Un altro programma ha cambiato la tabella " + Tra(file) + " dopo che questo programma l'aveva letta.";
          for (const RigaContesa& r : righe) testo += "\n" + TestoRiga(r);
          return testo + "\nLa tabella è stata letta di nuovo con le modifiche dell'altro programma.";
      }()),
      righe_(std::move(righe))
{
}

std::string ETabellaCambiata::TestoConCampiTenuti() const
{
    return std::string(what()) + "\nI dati digitati sono rimasti nei campi.";
}

std::vector<RigaContesa> FondiModifiche(db::TDataSet& base, db::TDataSet& mia, db::TDataSet& disco,
                                        const std::vector<std::string>& chiave)
{
    const std::vector<std::string> campi = CampiMemorizzati(mia);
    const std::vector<Riga> letta = Righe(base, campi, chiave), attuale = Righe(mia, campi, chiave),
                            file = Righe(disco, campi, chiave);
    const std::vector<const Riga*> tolte = Mancanti(letta, attuale), aggiunte = Mancanti(attuale, letta);
    // The other program's rows, by key: added, or a new version of a row (a
    // single row replaced by a single one, whatever its key became).
    std::multimap<std::string, const Riga*> altrui;
    const std::vector<const Riga*> tolteAltrui = Mancanti(letta, file), aggiunteAltrui = Mancanti(file, letta);
    for (const Riga* r : aggiunteAltrui) altrui.emplace(r->chiave, r);
    if (tolteAltrui.size() == 1 && aggiunteAltrui.size() == 1)
        altrui.emplace(tolteAltrui.front()->chiave, aggiunteAltrui.front());
    // The file's rows by their values, for the rows this program deletes or replaces.
    std::map<std::string, std::vector<db::TBookmark>> nelFile;
    for (const Riga& r : file) nelFile[r.contenuto].push_back(r.segno);

    std::set<const Riga*> fatte;
    const auto versione = [&](const std::string& k) -> const Riga* {
        for (const Riga* r : aggiunte)
            if (r->chiave == k && !fatte.count(r)) return r;
        return nullptr;
    };
    const auto altruiDi = [&](const std::string& k) -> const Riga* {
        const auto it = altrui.lower_bound(k);
        return it == altrui.end() || it->first != k ? nullptr : it->second;
    };
    std::vector<RigaContesa> contese;
    std::vector<db::TBookmark> daEliminare;
    for (const Riga* r : tolte) {
        std::vector<db::TBookmark>& uguali = nelFile[r->contenuto];
        if (!uguali.empty()) {
            daEliminare.push_back(uguali.back());
            uguali.pop_back();
            continue;
        }
        // The other program changed or deleted the row this program replaced
        // or deleted. A single row replaced by a single row is one change,
        // whatever its key became.
        const Riga* m = versione(r->chiave);
        if (!m && tolte.size() == 1 && aggiunte.size() == 1) m = aggiunte.front();
        const Riga* a = altruiDi(r->chiave);
        if (m) fatte.insert(m);
        if ((m && a && m->contenuto == a->contenuto) || (!m && !a)) continue; // the same change by both
        contese.push_back({r->chiave, campi, r->valori, m ? m->valori : std::vector<std::string>{},
                           a ? a->valori : std::vector<std::string>{}, false});
    }
    std::vector<const Riga*> daAccodare;
    for (const Riga* m : aggiunte) {
        if (fatte.count(m)) continue;
        if (const Riga* a = altruiDi(m->chiave)) {
            if (a->contenuto != m->contenuto) contese.push_back({m->chiave, campi, {}, m->valori, a->valori, true});
            continue;
        }
        daAccodare.push_back(m);
    }
    if (!contese.empty()) return contese;

    const db::TDataSet::ControlsDisabledScope quieteFile(disco), quieteMia(mia);
    const PosizioneSalvata posizione(mia);
    for (const db::TBookmark& b : daEliminare) {
        disco.GotoBookmark(b);
        disco.Delete();
    }
    for (const Riga* m : daAccodare) {
        mia.GotoBookmark(m->segno);
        AccodaRecordPerNome(mia, disco);
    }
    return {};
}

std::string ContenutoRiga(const db::TDataSet& tabella)
{
    std::vector<std::string> valori;
    for (const std::string& c : CampiMemorizzati(tabella)) valori.push_back(tabella.FieldByName(c)->AsString());
    return Unisci(valori);
}

std::string ChiaveRiga(const db::TDataSet& tabella, const std::vector<std::string>& chiave)
{
    return Chiave(CampiChiave(tabella, chiave));
}

bool TrovaRiga(db::TDataSet& tabella, const std::string& contenuto, const std::vector<std::string>& chiave,
               const std::string& valoriChiave)
{
    const db::TDataSet::ControlsDisabledScope quiete(tabella);
    db::TBookmark stessaChiave;
    for (tabella.First(); !tabella.Eof(); tabella.Next()) {
        if (!contenuto.empty() && ContenutoRiga(tabella) == contenuto) return true;
        if (stessaChiave.IsEmpty() && ChiaveRiga(tabella, chiave) == valoriChiave) stessaChiave = tabella.GetBookmark();
    }
    if (stessaChiave.IsEmpty()) return false;
    tabella.GotoBookmark(stessaChiave);
    return true;
}

} // namespace data
