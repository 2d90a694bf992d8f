// The one registry of the data module's 33 memory tables: for each table its
// fields (order, type, size, display settings), where its file lies and under
// which name, how it is sorted after a load, its index definitions, its filter
// settings, and the data source and report data set bound to it. The data
// module builds its tables from here; nothing else repeats these facts.
#pragma once

#include "platform/db/FieldType.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace memtable {
class TnuvMemTable;
}

namespace data {

struct DefinizioneCampo {
    std::string nome;
    db::TFieldType tipo;
    int dimensione = 0;
    bool obbligatorio = false;
    bool calcolato = false;   // written by code, never stored in a file
    std::string etichetta;    // display label ("" = the field name)
    std::string didascalia;   // the caption its windows show ("" = its readable name)
    std::string formato;      // display format of a number field
    int larghezza = 0;        // display width (0 = the field's own)
    // The values its window offers in a list, each with the words the list
    // shows for it ("PM", "Modalità di pagamento"); none for a typed field.
    std::vector<std::pair<std::string, std::string>> valori;
};

struct DefinizioneIndice {
    std::string nome;
    std::string campi;
    db::TIndexOptions opzioni;
};

// Where a table's file lies.
enum class Conservazione {
    Memoria,           // filled at run time, never saved by the data module
    Campione,          // structure sample in the shared "TableSamples" folder
    Condivisa,         // always the shared table folder
    Ditta,             // always the current company's folder
    SecondoCnd,        // company folder when the company's "Cnd" + regola flag is true
    IndiceAnnuale,     // the yearly document indexes, named by archive and year
};

struct DefinizioneTabella {
    std::string nome;                 // "TabellaClienti"
    std::vector<DefinizioneCampo> campi;
    Conservazione conservazione = Conservazione::Memoria;
    std::string file;                 // file name without extension ("Clienti")
    std::string estensione;           // "DAT", or the sample's own ("aft", "cft")
    std::string regola;               // the name the Cnd rule is asked for ("Clienti")
    std::string ordinamento;          // sort fields after a load ("Tipologia;Fattura")
    std::string chiave;               // the fields that pair a row's versions ("" = the first field)
    std::string titolo;               // the table as its windows name it ("Unità di misura")
    std::string nomeRiga;             // the field that names a row to the user ("" = the key)
    std::string contatore;            // an integer field numbering new rows, given at the save
    bool perDocumento = false;        // rows follow a stored document by Tipologia, Fattura, Modificatore, Anno
    std::vector<DefinizioneIndice> indici;
    bool filtrata = false;            // Filtered, with no filter ever set
    bool confrontoEsatto = false;     // filter options without partial compare
    std::string sorgente;             // data source name, or ""
    std::string report;               // report data set name, or ""
};

// The tables in the data module's order.
const std::vector<DefinizioneTabella>& StruttureTabelle();
// The definition of a table by name (exact), or null.
const DefinizioneTabella* StrutturaTabella(std::string_view nome);
// The fields of a row of a year's document index, as its file holds them.
std::vector<std::string> CampiElencoDocumenti();
// The definition of a table's field by name (exact), or null.
const DefinizioneCampo* CampoDefinito(const DefinizioneTabella& tabella, std::string_view nome);
// A field's value as its window's list shows it ("Modalità di pagamento"),
// else the value itself.
std::string ValoreMostrato(const DefinizioneCampo& campo, const std::string& valore);

// Gives an inactive, empty table its field objects, index definitions and
// settings, then opens it.
void CreaStruttura(memtable::TnuvMemTable& tabella, const DefinizioneTabella& definizione);
// Puts the display label, format and width of the definition back on the
// table's fields of the same names (a file load makes the fields anew).
void ApplicaImpostazioniCampi(memtable::TnuvMemTable& tabella, const DefinizioneTabella& definizione);

} // namespace data
