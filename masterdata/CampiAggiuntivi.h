// User-defined fields of the customer and article tables: fields named
// "CstPn_" + the name the user gave. A field's structure changes only by
// rebuilding the table: a copy with the new field list takes every row by
// field name, is written over the table's file and the table is loaded again
// from it. A refused change leaves the table and its file as they were.
#pragma once

#include "masterdata/DepositoTabelle.h"
#include "platform/db/FieldType.h"

#include <string>
#include <vector>

namespace memtable {
class TnuvMemTable;
}
namespace rtl {
class TStringList;
}

namespace masterdata {

inline constexpr const char* PrefissoCampoAggiuntivo = "CstPn_";

// The registry table whose fields are edited: the table, its file name
// ("Clienti", "Articoli"), its key field and the names never listed.
struct TabellaCampiAggiuntivi {
    DepositoTabelle& dc;
    memtable::TnuvMemTable& tabella;
    std::string nomeTabella;
    std::string campoChiave;
    const rtl::TStringList& esclusi;
};

// The name the user sees: the text after the first "CstPn_" (the name itself without one).
std::string NomeCampoAggiuntivo(const std::string& campo);
// The user names of the table's fields that begin with "CstPn_" and are not excluded, in field order.
std::vector<std::string> NomiCampiAggiuntivi(const memtable::TnuvMemTable& tabella, const rtl::TStringList& esclusi);
// The name without the characters a field name may not hold (blanks,
// punctuation, path characters and some accented letters).
std::string PulisciNomeCampo(const std::string& nome);

// Adds the field "CstPn_" + nome. Raises rtl::Exception, with nothing changed,
// when a field of that name exists, when the name is that of a built-in field
// of the table or of the excluded ones, or when the file cannot be written.
void AggiungiCampoAggiuntivo(const TabellaCampiAggiuntivi& t, const std::string& nome, db::TFieldType tipo,
                             int dimensione, bool richiesto);
// Removes the field "CstPn_" + nome with its values in every row.
void EliminaCampoAggiuntivo(const TabellaCampiAggiuntivi& t, const std::string& nome);
// Loads the table again from its file (field definitions included) and sorts
// it on its key; nothing when the file is missing.
void RicaricaTabellaCampi(const TabellaCampiAggiuntivi& t);

} // namespace masterdata
