// Carrying a table's changes into the file another program (or a restore)
// wrote since it was read. The rows of each later version are paired with the
// rows read (Abbina); a paired row's changes are the fields whose values
// differ from the read. This program's are read over its own fields, the
// other program's over the file's, so that a value in a field this program
// does not know counts as the other's change and stays.
#include "data/FusioneTabella.h"

#include "data/SupportDB.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>
#include <map>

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

// For each row read, the row of a later version that is its version now
// (-1: deleted); rows of the later version that are no row's version were added.
struct Abbinamento {
    std::vector<int> versione;  // by row read
    std::vector<bool> abbinata; // by row of the later version
};

// Pairs the rows read with a later version's: equal rows first (two equal
// rows are one row twice), then rows of one key in their order. With
// rinominata (this program's version, written after every change), a single
// row left on each side is one row whose key changed; in the other program's
// version, which may hold several changes, they are a row deleted and a row
// added.
Abbinamento Abbina(const std::vector<Riga>& lette, const std::vector<Riga>& dopo, bool rinominata)
{
    Abbinamento a{std::vector<int>(lette.size(), -1), std::vector<bool>(dopo.size(), false)};
    const auto abbina = [&](std::size_t l, std::size_t d) {
        a.versione[l] = int(d);
        a.abbinata[d] = true;
    };
    std::map<std::string, std::vector<std::size_t>> uguali, stessaChiave;
    for (std::size_t d = dopo.size(); d-- > 0;) uguali[dopo[d].contenuto].push_back(d);
    for (std::size_t l = 0; l < lette.size(); ++l)
        if (std::vector<std::size_t>& u = uguali[lette[l].contenuto]; !u.empty()) {
            abbina(l, u.back());
            u.pop_back();
        }
    for (std::size_t d = dopo.size(); d-- > 0;)
        if (!a.abbinata[d]) stessaChiave[dopo[d].chiave].push_back(d);
    std::vector<std::size_t> restanti;
    for (std::size_t l = 0; l < lette.size(); ++l) {
        if (a.versione[l] >= 0) continue;
        if (std::vector<std::size_t>& s = stessaChiave[lette[l].chiave]; !s.empty()) {
            abbina(l, s.back());
            s.pop_back();
        } else {
            restanti.push_back(l);
        }
    }
    const auto nuove = std::count(a.abbinata.begin(), a.abbinata.end(), false);
    if (rinominata && restanti.size() == 1 && nuove == 1)
        abbina(restanti.front(), std::size_t(std::find(a.abbinata.begin(), a.abbinata.end(), false) - a.abbinata.begin()));
    return a;
}

// The places of the values that differ between two versions of a row.
std::vector<std::size_t> Cambiati(const Riga& prima, const Riga& dopo)
{
    std::vector<std::size_t> cambiati;
    for (std::size_t i = 0; i < prima.valori.size(); ++i)
        if (prima.valori[i] != dopo.valori[i]) cambiati.push_back(i);
    return cambiati;
}

std::string Tra(const std::string& testo)
{
    return "\"" + testo + "\"";
}

// A field's name as the user reads it: a user field by the name the user gave
// it, another by its words ("NumeroFax": "Numero fax", "Citta": "Città").
std::string NomeLeggibile(const std::string& nome)
{
    const std::string prefissoUtente = "CstPn_";
    if (nome.size() > prefissoUtente.size() && nome.rfind(prefissoUtente, 0) == 0)
        return nome.substr(prefissoUtente.size());
    static const std::map<std::string, std::string> accentate = {
        {"citta", "città"},       {"unita", "unità"},     {"modalita", "modalità"}, {"quantita", "quantità"},
        {"localita", "località"}, {"attivita", "attività"}, {"iva", "IVA"},        {"mail", "e-mail"},
    };
    const auto maiuscola = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto piccola = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    std::vector<std::string> parole(1);
    for (std::size_t i = 0; i < nome.size(); ++i) {
        const char c = nome[i];
        // A word begins at a capital after a small letter or a digit, or at
        // the last capital of a run that a small letter follows ("CodiceSIA",
        // "IVAPagata").
        const bool inizio = maiuscola(c) && i > 0 &&
                            (piccola(nome[i - 1]) ||
                             (maiuscola(nome[i - 1]) && i + 1 < nome.size() && piccola(nome[i + 1])));
        if (c == '_' || inizio) parole.emplace_back();
        if (c != '_') parole.back() += c;
    }
    std::string testo;
    for (std::string parola : parole) {
        if (parola.empty()) continue;
        if (std::none_of(parola.begin() + 1, parola.end(), maiuscola) || parola.size() == 1) {
            const std::string minuscole = rtl::LowerCase(parola);
            const auto a = accentate.find(minuscole);
            parola = a != accentate.end() ? a->second : minuscole;
        }
        testo += (testo.empty() ? "" : " ") + parola;
    }
    if (testo.empty()) return nome;
    if (testo[0] >= 'a' && testo[0] <= 'z') testo[0] = char(testo[0] - 'a' + 'A');
    return testo;
}

// The label the table gives the field, else its readable name.
std::string Etichetta(const db::TDataSet& mia, const db::TDataSet& disco, const std::string& nome)
{
    for (const db::TDataSet* t : {&mia, &disco})
        if (const db::TFieldRef f = t->FindField(nome); f && !f->DisplayLabel().empty() && f->DisplayLabel() != nome)
            return f->DisplayLabel();
    return NomeLeggibile(nome);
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
        testo = "La riga " + Tra(r.riga) + " non è più nel file: " + SorteRiga(r) +
                "; la modifica fatta qui non è stata salvata.";
    else
        testo = "La riga " + Tra(r.riga) + " è stata modificata anche dall'altro programma: la modifica fatta qui non è "
                "stata salvata.";
    // The fields in conflict, each version beside the others: in a row both
    // changed, those both gave different values; in a row one deleted, those
    // the other changed; in a row both added, those that differ.
    for (std::size_t i = 0; i < r.campi.size(); ++i) {
        const std::string* prima = r.base.empty() ? nullptr : &r.base[i];
        const std::string* qui = mia ? &r.mia[i] : nullptr;
        const std::string* li = altrui ? &r.altrui[i] : nullptr;
        const bool inConflitto = !prima ? *qui != *li
                                 : !qui ? *prima != *li
                                 : !li  ? *prima != *qui
                                        : *prima != *qui && *prima != *li && *qui != *li;
        if (!inConflitto) continue;
        std::string riga;
        if (li) riga += Tra(*li) + " nell'altro programma";
        if (qui) riga += std::string(riga.empty() ? "" : ", ") + Tra(*qui) + " qui";
        if (prima && (!qui || !li)) riga += ", prima " + Tra(*prima);
        const std::string& nome = i < r.etichette.size() ? r.etichette[i] : r.campi[i];
        testo += "\n    " + nome + ": " + riga;
    }
    return testo;
}

} // namespace

ETabellaCambiata::ETabellaCambiata(const std::string& file, std::vector<RigaContesa> righe, bool sullaRigaAltrui,
                                   bool rigaScomparsa)
    : ETabellaCambiata(std::vector<TabellaContesa>{{file, std::move(righe)}}, sullaRigaAltrui, rigaScomparsa)
{
}

ETabellaCambiata::ETabellaCambiata(std::vector<TabellaContesa> tabelle, bool sullaRigaAltrui, bool rigaScomparsa)
    : rtl::Exception([&] {
          std::string testo;
          for (const TabellaContesa& t : tabelle) {
              testo += testo.empty() ? "Un altro programma ha cambiato la tabella " + Tra(t.file) +
                                           " dopo che questo programma l'aveva letta."
                                     : "\nL'altro programma ha cambiato anche la tabella " + Tra(t.file) + ":";
              for (const RigaContesa& r : t.righe) testo += "\n" + TestoRiga(r);
          }
          return testo + (tabelle.size() > 1
                              ? "\nLe tabelle sono state lette di nuovo con le modifiche dell'altro programma."
                              : "\nLa tabella è stata letta di nuovo con le modifiche dell'altro programma.");
      }()),
      tabelle_(std::move(tabelle)), sullaRigaAltrui_(sullaRigaAltrui), rigaScomparsa_(rigaScomparsa)
{
}

std::string SorteRiga(const RigaContesa& r)
{
    // A few names tell the user where to look; an import of hundreds is counted.
    const std::size_t mostrate = 5;
    std::string nomi;
    for (std::size_t i = 0; i < r.aggiunteAltrui.size() && i < mostrate; ++i)
        nomi += (nomi.empty() ? "" : ", ") + Tra(r.aggiunteAltrui[i]);
    if (r.aggiunteAltrui.size() > mostrate)
        nomi += " e altre " + std::to_string(r.aggiunteAltrui.size() - mostrate);
    switch (r.sorte) {
    case RigaContesa::Sorte::Eliminata: return "l'altro programma l'ha eliminata";
    case RigaContesa::Sorte::Rinominata: return "l'altro programma le ha cambiato nome in " + nomi;
    case RigaContesa::Sorte::TraLeAggiunte:
        return "l'altro programma l'ha eliminata o le ha cambiato nome (righe che ha aggiunto: " + nomi + ")";
    case RigaContesa::Sorte::Ignota: break;
    }
    return "l'altro programma l'ha eliminata o le ha cambiato nome";
}

ERigaNonScelta::ERigaNonScelta(const std::string& riga, bool scomparsa, const std::string& sorte)
    : rtl::Exception(scomparsa ? "La riga " + Tra(riga) + " non è più nel file: " +
                                     (sorte.empty() ? SorteRiga({}) : sorte) +
                                     ", e nessun'altra riga è stata cambiata al suo posto. Quanto scritto è ancora nei "
                                     "campi: \"Aggiungi\" lo salva come nuova riga; per lavorare su un'altra riga, "
                                     "sceglierla nell'elenco."
                               : "La riga " + Tra(riga) +
                                     " è stata letta di nuovo con le modifiche dell'altro programma e non è più quella "
                                     "selezionata: per modificarla o eliminarla, sceglierla nell'elenco. Nessun'altra "
                                     "riga è stata cambiata al suo posto.")
{
}

EStrutturaCambiata::EStrutturaCambiata(const std::string& file, const std::string& campo)
    : rtl::Exception("Un altro programma ha cambiato la struttura della tabella " + Tra(file) +
                     " dopo che questo programma l'aveva letta: il campo " + Tra(campo) +
                     " non può più ricevere il valore digitato. La modifica non è stata salvata: riavviare il "
                     "programma.")
{
}

std::vector<std::pair<std::string, std::string>> RigaContesa::CampiCambiatiQui() const
{
    std::vector<std::pair<std::string, std::string>> cambiati;
    for (std::size_t i = 0; i < mia.size() && i < campi.size(); ++i)
        if (base.empty() ? !mia[i].empty() : base[i] != mia[i]) cambiati.emplace_back(campi[i], mia[i]);
    return cambiati;
}

std::string ETabellaCambiata::TestoConCampiTenuti() const
{
    return std::string(what()) + "\nI dati digitati sono rimasti nei campi.";
}

std::vector<RigaContesa> FondiModifiche(db::TDataSet& base, db::TDataSet& mia, db::TDataSet& disco,
                                        const std::vector<std::string>& chiave, const std::string& file,
                                        Fusione fusione)
{
    // This program's rows over its own fields; the other's over the file's,
    // a value in a field this program does not know being the other's change.
    const std::vector<std::string> campi = CampiMemorizzati(mia), campiFile = CampiMemorizzati(disco);
    const std::vector<Riga> lette = Righe(base, campi, chiave), mie = Righe(mia, campi, chiave),
                            nelFile = Righe(disco, campi, chiave), letteF = Righe(base, campiFile, chiave),
                            nelFileF = Righe(disco, campiFile, chiave);
    const Abbinamento qui = Abbina(lette, mie, true), altrui = Abbina(letteF, nelFileF, false);
    std::map<std::string, std::size_t> posto;
    for (std::size_t j = 0; j < campiFile.size(); ++j) posto[campiFile[j]] = j;
    const auto postoNelFile = [&](std::size_t i) {
        const auto p = posto.find(campi[i]);
        if (p == posto.end()) throw EStrutturaCambiata(file, campi[i]);
        return p->second;
    };

    struct Modifica {
        std::size_t riga, mia;
        std::vector<std::string> campi;
    };
    std::vector<Modifica> modifiche;
    std::vector<std::size_t> daEliminare, daAccodare;
    std::vector<bool> presa(nelFile.size(), false);
    std::vector<RigaContesa> contese;
    const auto modifica = [&](std::size_t riga, std::size_t m, const std::vector<std::size_t>& cambiati) {
        Modifica mod{riga, m, {}};
        for (std::size_t i : cambiati) {
            // A field the file lacks takes no value; an empty one is no change.
            if (!posto.count(campi[i]) && mie[m].valori[i].empty()) continue;
            postoNelFile(i);
            mod.campi.push_back(campi[i]);
        }
        modifiche.push_back(std::move(mod));
        presa[riga] = true;
    };
    const auto accoda = [&](std::size_t m) {
        for (std::size_t i = 0; i < campi.size(); ++i)
            if (!mie[m].valori[i].empty()) postoNelFile(i);
        daAccodare.push_back(m);
    };
    const auto libera = [&](const auto& adatta) -> int {
        for (std::size_t d = 0; d < nelFile.size(); ++d)
            if (!presa[d] && adatta(d)) return int(d);
        return -1;
    };
    std::vector<std::size_t> tutti(campi.size());
    for (std::size_t i = 0; i < tutti.size(); ++i) tutti[i] = i;
    // What became of a row read that the other's version no longer holds:
    // among the rows that version added, the one holding every field but the
    // key's as read, one of them at least not empty, is the row renamed.
    std::vector<bool> diChiave(campi.size(), false);
    for (const db::TFieldRef& f : CampiChiave(mia, chiave))
        for (std::size_t i = 0; i < campi.size(); ++i) diChiave[i] = diChiave[i] || campi[i] == f->FieldName();
    const auto scomparsa = [&](std::size_t l, RigaContesa& r) {
        std::vector<std::size_t> aggiunte;
        for (std::size_t d = 0; d < nelFile.size(); ++d)
            if (!altrui.abbinata[d]) aggiunte.push_back(d);
        r.sorte = aggiunte.empty() ? RigaContesa::Sorte::Eliminata : RigaContesa::Sorte::TraLeAggiunte;
        for (std::size_t d : aggiunte) {
            bool uguale = true, pieno = false;
            for (std::size_t i = 0; i < campi.size() && uguale; ++i) {
                uguale = diChiave[i] || lette[l].valori[i] == nelFile[d].valori[i];
                pieno = pieno || (!diChiave[i] && !lette[l].valori[i].empty());
            }
            if (uguale && pieno) {
                r.sorte = RigaContesa::Sorte::Rinominata;
                aggiunte = {d};
                break;
            }
        }
        for (std::size_t d : aggiunte) {
            r.aggiunteAltrui.push_back(nelFile[d].chiave);
            r.valoriAggiunte.push_back(nelFile[d].valori);
        }
    };

    for (std::size_t l = 0; l < lette.size(); ++l) {
        const int m = qui.versione[l];
        if (m >= 0) {
            const std::vector<std::size_t> cambiati = Cambiati(lette[l], mie[std::size_t(m)]);
            if (cambiati.empty()) continue;
            // A restored file takes the change over the row of its key, or as a new row.
            const int d = fusione == Fusione::NeiDatiRipristinati
                              ? libera([&](std::size_t d) { return nelFile[d].chiave == lette[l].chiave; })
                              : altrui.versione[l];
            if (d < 0 && fusione == Fusione::NeiDatiRipristinati) {
                accoda(std::size_t(m));
                continue;
            }
            if (d < 0) {
                contese.push_back({lette[l].chiave, campi, lette[l].valori, mie[std::size_t(m)].valori, {}, false});
                scomparsa(l, contese.back());
                continue;
            }
            bool contesa = false;
            for (std::size_t i : cambiati) {
                const auto p = posto.find(campi[i]);
                contesa = contesa || (fusione == Fusione::ConAltroProgramma && p != posto.end() &&
                                      letteF[l].valori[p->second] != nelFileF[std::size_t(d)].valori[p->second] &&
                                      nelFileF[std::size_t(d)].valori[p->second] != mie[std::size_t(m)].valori[i]);
            }
            if (contesa)
                contese.push_back({lette[l].chiave, campi, lette[l].valori, mie[std::size_t(m)].valori,
                                   nelFile[std::size_t(d)].valori, false, nelFile[std::size_t(d)].chiave, {},
                                   nelFileF[std::size_t(d)].contenuto});
            else
                modifica(std::size_t(d), std::size_t(m), cambiati);
            continue;
        }
        // Deleted here: the row goes when the file holds it as it was read.
        const int d = fusione == Fusione::NeiDatiRipristinati
                          ? libera([&](std::size_t d) { return nelFile[d].contenuto == lette[l].contenuto; })
                          : altrui.versione[l];
        if (d < 0) continue; // deleted there too, or not in the restored file
        if (fusione == Fusione::NeiDatiRipristinati || letteF[l].contenuto == nelFileF[std::size_t(d)].contenuto) {
            daEliminare.push_back(std::size_t(d));
            presa[std::size_t(d)] = true;
        } else {
            // Over the file's fields: what the other changed may be in a field this program does not know.
            contese.push_back({lette[l].chiave, campiFile, letteF[l].valori, {}, nelFileF[std::size_t(d)].valori,
                               false, nelFile[std::size_t(d)].chiave, {}, nelFileF[std::size_t(d)].contenuto});
        }
    }
    for (std::size_t m = 0; m < mie.size(); ++m) {
        if (qui.abbinata[m]) continue;
        // A row of this key that the other added too, or that the restored file holds.
        const int d = libera([&](std::size_t d) {
            return nelFile[d].chiave == mie[m].chiave &&
                   (fusione == Fusione::NeiDatiRipristinati || !altrui.abbinata[d]);
        });
        if (d < 0) {
            accoda(m);
        } else if (fusione == Fusione::NeiDatiRipristinati) {
            modifica(std::size_t(d), m, tutti);
        } else {
            presa[std::size_t(d)] = true;
            if (nelFile[std::size_t(d)].contenuto != mie[m].contenuto)
                contese.push_back({mie[m].chiave, campi, {}, mie[m].valori, nelFile[std::size_t(d)].valori, true,
                                   nelFile[std::size_t(d)].chiave, {}, nelFileF[std::size_t(d)].contenuto});
        }
    }
    if (!contese.empty()) {
        for (RigaContesa& r : contese)
            for (const std::string& c : r.campi) r.etichette.push_back(Etichetta(mia, disco, c));
        return contese;
    }

    const db::TDataSet::ControlsDisabledScope quieteFile(disco), quieteMia(mia);
    const PosizioneSalvata posizione(mia);
    std::string campo;
    try {
        for (const Modifica& mod : modifiche) {
            disco.GotoBookmark(nelFile[mod.riga].segno);
            mia.GotoBookmark(mie[mod.mia].segno);
            disco.Edit();
            for (const std::string& c : mod.campi) {
                campo = c;
                disco.FieldByName(c)->SetValue(mia.FieldByName(c)->Value());
            }
            campo.clear();
            disco.Post();
        }
        for (std::size_t d : daEliminare) {
            disco.GotoBookmark(nelFile[d].segno);
            disco.Delete();
        }
        for (std::size_t m : daAccodare) {
            mia.GotoBookmark(mie[m].segno);
            AccodaRecordPerNome(mia, disco);
        }
    } catch (const rtl::Exception& e) {
        // A value the file's field of another type cannot hold: the file is
        // not written, the error says which field.
        if (disco.State() != db::TDataSetState::dsBrowse) disco.Cancel();
        throw EStrutturaCambiata(file, campo.empty() ? std::string(e.what()) : campo);
    }
    return {};
}

void RiportaCampiCambiati(db::TDataSet& tabella, const RigaContesa& riga)
{
    for (const auto& [nome, valore] : riga.CampiCambiatiQui())
        if (db::TField* campo = tabella.FindField(nome).Get()) {
            if (valore.empty()) campo->Clear();
            else campo->SetAsString(valore);
        }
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
