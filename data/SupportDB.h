// Dataset helpers shared by the whole program: copying rows and whole tables by
// field name or by position, locating a row, reading a field by name with a
// fallback and listing field names. A copy by name carries each value as text
// (the source field's text becomes the target field's text), so a null source
// gives an empty text, which leaves a number or date target null; between
// fields of one class it writes the stored value that text would give.
#pragma once

#include "platform/db/Bookmark.h"
#include "platform/db/Fields.h"
#include "platform/db/Variant.h"

#include <memory>
#include <string>
#include <vector>

namespace db {
class TDataSet;
}
namespace memtable {
class TnuvMemTable;
}
namespace rtl {
class TStringList;
}

namespace data {

// Keeps a data set's current row across a walk over its rows: the row it was
// on becomes current again when this goes out of scope.
class PosizioneSalvata {
public:
    explicit PosizioneSalvata(db::TDataSet& ds);
    ~PosizioneSalvata();
    PosizioneSalvata(const PosizioneSalvata&) = delete;
    PosizioneSalvata& operator=(const PosizioneSalvata&) = delete;

private:
    db::TDataSet& ds_;
    db::TBookmark segnalibro_;
};

// Copying. Every copy by name fills each target field for which the source
// has a field definition of that name.
// Appends a copy of every source row; the source's position is kept. The flag
// empties the target only for tables of another engine: memory tables keep
// their rows. Returns the number of rows copied.
int CopiaTuttiRecord(db::TDataSet& sorgente, db::TDataSet& destinazione, bool svuotaPrima);
// Appends a copy of the source's current row and posts it. A value the target
// field cannot take (letters for a number) cancels the new row and raises
// EConvertError naming the field and the value.
bool AccodaRecordPerNome(db::TDataSet& sorgente, db::TDataSet& destinazione);
// The same, appending (accoda) or over the target's current row; any error
// gives false and leaves the target row in its edit or insert state.
bool CopyRecordByFieldName(db::TDataSet& sorgente, db::TDataSet& destinazione, bool accoda);
bool AppendRecordByFieldName(db::TDataSet& sorgente, db::TDataSet& destinazione);
// Appends the current row field by field at the same positions (value and null
// state) when both sets have the same field names in the same order; otherwise
// cancels the new row and returns false.
bool AccodaRecordPerPosizione(db::TDataSet& sorgente, db::TDataSet& destinazione);
// Replaces the table's rows by copies of the source's rows by name; the
// source's position is kept. A source without rows leaves the table empty.
bool CopiaTabellaPerNome(db::TDataSet& sorgente, db::TDataSet& tabella);

// The fields of a copy by name, paired once for many rows of the same two
// sets (a walk over documents read into one table).
class CopiaPerNome {
public:
    // Pairs each target field with the source field of its name, when the
    // source has a field definition of that name.
    CopiaPerNome(const db::TDataSet& sorgente, db::TDataSet& destinazione);
    // True while both sets still have the fields that were paired: a set
    // that made its fields again needs a new pairing.
    bool Valida() const;
    // Copies the source's current row into the target's row being edited, as
    // text; raises as AccodaRecordPerNome does.
    void Copia() const;

private:
    // How a pair travels: as text, or by its stored value where the pair's
    // classes give that value the same as its text would.
    enum class Via : unsigned char;
    struct Coppia {
        const db::TField* da;  // null: defined in the source without a field
        db::TField* a;
        std::string nome;
        Via via;
    };
    static Via ViaDi(const db::TField& da, const db::TField& a);
    // Copies the pair by its stored value where it can; false when it travels as text.
    bool CopiaSenzaTesto(const Coppia& c, const db::TField& da) const;

    const db::TDataSet& sorgente_;
    std::vector<Coppia> coppie_;
    std::vector<db::TFieldRef> campi_;
    mutable std::vector<char> valore_; // a stored text on its way, reused row after row
};
// AppendRecordByFieldName with the fields paired beforehand (the pairing's sets).
bool AppendRecordByFieldName(const CopiaPerNome& copia, db::TDataSet& destinazione);

// Locating (the found row becomes the current row). The field list separates
// names with ";".
bool LocalizzaRecord(db::TDataSet& dataSet, const std::string& campi, const std::string& valore);
// Case-free match of the beginning of the field's text.
bool LocalizzaRecordParziale(db::TDataSet& dataSet, const std::string& campi, const std::string& valore);
bool LocalizzaRecordMultiplo(db::TDataSet& dataSet, const std::string& campi, const std::vector<std::string>& valori);

// Reading.
bool EsisteCampo(const db::TDataSet& dataSet, const std::string& nome); // case-free
std::string ValoreCampo(const db::TDataSet& dataSet, const std::string& nome); // "" when missing
int ValoreCampoIntero(const db::TDataSet& dataSet, const std::string& nome);   // -1 when missing or unreadable
std::unique_ptr<rtl::TStringList> NomiCampi(const memtable::TnuvMemTable& tabella);
// The current row as an array, element i holding field i (null for null fields).
db::Variant RecordComeVariant(const memtable::TnuvMemTable& tabella);

} // namespace data
