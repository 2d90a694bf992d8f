// A table written from a copy read earlier, when another program wrote the
// table's file since: this program's changes (the rows it added, modified and
// deleted since the read) are carried into the file as it is now, row by row,
// where they touch a row the other program left as it was. A row both changed
// is left as the other program left it, and the user is told with both
// versions. Rows are compared by every stored value of this program's table;
// a row's key (the fields that name it to the user, a customer's
// "Denominazione") pairs the versions of one row.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <string>
#include <vector>

namespace db {
class TDataSet;
}

namespace data {

// A row this program and another one both changed since this program read
// the table: as read (empty when both added it), as this program holds it and
// as the other left it. Values follow campi; an empty list: the row is deleted.
struct RigaContesa {
    std::string riga; // the key's values, as the user names the row
    std::vector<std::string> campi, base, mia, altrui;
    bool aggiunta = false; // both added a row of that key
};

// A table save that met rows another program changed: nothing of this
// program's changes was written; the message names the rows and shows both
// versions of each.
class ETabellaCambiata : public rtl::Exception {
public:
    ETabellaCambiata(const std::string& file, std::vector<RigaContesa> righe);
    const char* ClassName() const noexcept override { return "ETabellaCambiata"; }
    const std::vector<RigaContesa>& Righe() const { return righe_; }

    // The message for a window whose fields keep what the user typed.
    std::string TestoConCampiTenuti() const;

private:
    std::vector<RigaContesa> righe_;
};

// base: the table's file as this program read it; mia: the table as this
// program holds it now; disco: the file as it lies now. chiave: the key's
// fields (the first stored field when empty). When no row is contested,
// disco takes this program's changes and the result is empty; otherwise
// disco is left as it was and the contested rows are given.
std::vector<RigaContesa> FondiModifiche(db::TDataSet& base, db::TDataSet& mia, db::TDataSet& disco,
                                        const std::vector<std::string>& chiave);

// What the row the cursor is on holds, every stored value of the table's
// fields: the same row after the table was read again holds the same.
std::string ContenutoRiga(const db::TDataSet& tabella);
// Moves the cursor to the row holding that content (not looked for when
// empty), else to the first row of that key (chiave as FondiModifiche takes it); false when none.
bool TrovaRiga(db::TDataSet& tabella, const std::string& contenuto, const std::vector<std::string>& chiave,
               const std::string& valoriChiave);
// The key's values of the row the cursor is on.
std::string ChiaveRiga(const db::TDataSet& tabella, const std::vector<std::string>& chiave);

} // namespace data
