// The standard and the multiple search over a data set.
#include "services/RicercaInTabella.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

#include <QString>

namespace services {

std::vector<std::string> ParoleRicerca(const std::string& chiavi)
{
    std::vector<std::string> parole;
    std::string parola;
    // Only the space character separates words, so a tab stays inside a word. The appended blank
    // flushes the last word. For example, "  rossi  mario " gives {"rossi", "mario"}.
    for (char c : chiavi + ' ') {
        if (c == ' ') {
            if (!parola.empty()) parole.push_back(parola);
            parola.clear();
        } else {
            parola += c;
        }
    }
    return parole;
}

bool CampoConfrontabile(const db::TField& campo)
{
    switch (campo.DataType()) {
    case db::ftBoolean:
    case db::ftBlob:
    case db::ftParadoxOle:
    case db::ftDBaseOle:
    case db::ftTypedBinary:
    case db::ftCursor:
        return false;
    default:
        return true;
    }
}

bool ParolaInTesto(const std::string& testo, const std::string& parola, bool maiuscoleMinuscole)
{
    // The case-sensitive test is a plain byte search. The other test converts both strings from
    // UTF-8 and compares them in upper case.
    if (maiuscoleMinuscole) return testo.find(parola) != std::string::npos;
    return QString::fromStdString(testo).toUpper().contains(QString::fromStdString(parola).toUpper());
}

std::string TestoCondizione(const CondizioneRicerca& c)
{
    // For example, {"Nome", "rossi mario", true, false} gives "Nome=rossi marioTF".
    return c.campo + "=" + c.chiavi + (c.tutteLeParole ? "T" : "F") + (c.maiuscoleMinuscole ? "T" : "F");
}

CondizioneRicerca LeggiCondizione(const std::string& testo)
{
    CondizioneRicerca c;
    // The text is split at the first '='. Without one, the whole text is the field name, the keys
    // are empty and the defaults are kept.
    const std::size_t uguale = testo.find('=');
    c.campo = testo.substr(0, uguale);
    std::string valore = uguale == std::string::npos ? std::string() : testo.substr(uguale + 1);
    // The last two characters are the flags: "Nome=rossiTF" gives the keys "rossi", all words
    // true, case false. A value shorter than two characters keeps the default flags and becomes
    // the keys as it stands.
    if (valore.size() >= 2) {
        c.tutteLeParole = valore[valore.size() - 2] == 'T';
        c.maiuscoleMinuscole = valore.back() == 'T';
        valore.resize(valore.size() - 2);
    }
    c.chiavi = valore;
    return c;
}

void TRicercaTabella::Imposta(db::TDataSet* dataSet)
{
    dataSet_ = dataSet;
    // Changing the data set always restarts, so the next walk begins at the first record.
    riparti_ = true;
}

template <class Corrisponde>
bool TRicercaTabella::Cerca(Corrisponde&& corrisponde)
{
    db::TDataSet& ds = *dataSet_;
    // After a restart the first record is tested too. Later calls step past the current record, so
    // the same match is not found twice. When nothing matches, the cursor is left at the end and
    // riparti_ stays false.
    if (riparti_) {
        riparti_ = false;
        ds.First();
    } else {
        ds.Next();
    }
    while (!ds.Eof()) {
        if (corrisponde()) return true;
        ds.Next();
    }
    return false;
}

bool TRicercaTabella::CercaInCampi(const std::string& parola, bool maiuscoleMinuscole,
                                   const std::vector<db::TField*>& campi)
{
    // Fields that cannot be compared are skipped. The word must lie inside a single field's text.
    for (db::TField* campo : campi)
        if (CampoConfrontabile(*campo) && ParolaInTesto(campo->AsString(), parola, maiuscoleMinuscole)) return true;
    return false;
}

bool TRicercaTabella::CercaInCampo(const std::string& campo, bool maiuscoleMinuscole, const std::string& parola)
{
    // The field is looked up by name on every test. An unknown name counts as not found.
    db::TField* f = dataSet_->FindField(campo).Get();
    return f && CampoConfrontabile(*f) && ParolaInTesto(f->AsString(), parola, maiuscoleMinuscole);
}

bool TRicercaTabella::CercaInTabella(const std::string& chiavi, bool tutteLeParole, bool maiuscoleMinuscole,
                                     const std::vector<std::string>& nomiCampi)
{
    const std::vector<std::string> parole = ParoleRicerca(chiavi);
    // This check comes before the data set check, so a text without words answers true even with
    // no active data set.
    if (parole.empty()) return true;
    if (!dataSet_ || !dataSet_->Active()) return false;
    std::vector<db::TField*> campi;
    if (nomiCampi.empty()) {
        for (int i = 0; i < dataSet_->FieldCount(); ++i) campi.push_back(dataSet_->Fields()[i]);
    } else {
        // Unknown names are dropped. If every name is unknown, the list is empty and no record
        // matches.
        for (const std::string& n : nomiCampi)
            if (db::TField* f = dataSet_->FindField(n).Get()) campi.push_back(f);
    }
    return Cerca([&] {
        // In any-word mode the test stops at the first word found; in all-words mode it stops at
        // the first word missing. With "rossi mario" in all-words mode, a record holding only
        // "rossi" fails on "mario".
        for (const std::string& parola : parole) {
            const bool trovata = CercaInCampi(parola, maiuscoleMinuscole, campi);
            if (trovata && !tutteLeParole) return true;
            if (!trovata && tutteLeParole) return false;
        }
        // When the loop ends, all-words mode has found every word, which gives true. Any-word mode
        // has found none, which gives false.
        return tutteLeParole;
    });
}

bool TRicercaTabella::CercaInTabella(const std::vector<CondizioneRicerca>& condizioni)
{
    // Unlike the standard search, an empty key text does not answer early. An empty list of
    // conditions matches the first record the walk reaches.
    if (!dataSet_ || !dataSet_->Active()) return false;
    return Cerca([&] {
        for (const CondizioneRicerca& c : condizioni) {
            // The keys are split again for every record.
            const std::vector<std::string> parole = ParoleRicerca(c.chiavi);
            if (parole.empty()) continue;
            // The condition starts at its mode's neutral value. All-words mode stays true unless a
            // word is missing; any-word mode stays false unless a word is found. Every word is
            // looked for only in the condition's own field.
            bool tiene = c.tutteLeParole;
            for (const std::string& parola : parole) {
                const bool trovata = CercaInCampo(c.campo, c.maiuscoleMinuscole, parola);
                if (trovata && !c.tutteLeParole) { tiene = true; break; }
                if (!trovata && c.tutteLeParole) { tiene = false; break; }
            }
            if (!tiene) return false;
        }
        return true;
    });
}

} // namespace services
