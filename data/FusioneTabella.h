// A table written from a copy read earlier, when another program wrote the
// table's file since: this program's changes (the rows it added and deleted,
// and in the rows it modified only the fields whose values it changed since
// the read) are carried into the file as it is now, field by field. A field
// only this program changed takes its value, every other field keeps the
// file's, and so do the fields and rows this program does not know (a user
// field another program added). A field both changed to different values, a
// row deleted here that the other changed, a row changed here that the other
// deleted, or a row of one key added by both with other values, is contested:
// nothing is written and the user is told with every version. A row's key
// (the fields that name it to the user, a customer's "Denominazione") pairs
// the versions of one row that changed; a row whose key changed is one row
// only where this program changed it, as it writes after every change: a row
// the other program deleted and one it added stay two rows.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <string>
#include <utility>
#include <vector>

namespace db {
class TDataSet;
}

namespace data {

// A row this program and another one both changed since this program read
// the table: as read (empty when both added it), as this program holds it and
// as the other left it. Values follow campi; an empty list: the row is deleted.
// For a row deleted here, campi are the file's fields, those this program
// does not know included.
struct RigaContesa {
    std::string riga; // the key's values, as the user names the row
    std::vector<std::string> campi, base, mia, altrui;
    bool aggiunta = false; // both added a row of that key
    std::string rigaAltrui; // the key's values of the other's version, when it has one
    std::vector<std::string> etichette; // the fields as the user reads them, as campi
    std::string contenutoAltrui; // the other's version as ContenutoRiga gives it once the file is read
    // For a row changed here that the other's version no longer holds, what
    // became of it as far as the file tells: Rinominata when a row the other
    // added holds every other field as read, not all of them empty
    // (aggiunteAltrui names it);
    // TraLeAggiunte when it may be one of the rows the other added, renamed
    // (aggiunteAltrui names them); Eliminata when the
    // other added none; Ignota when nothing tells.
    enum class Sorte { Ignota, Eliminata, Rinominata, TraLeAggiunte };
    Sorte sorte = Sorte::Ignota;
    std::vector<std::string> aggiunteAltrui;              // as the user names rows, as riga
    std::vector<std::vector<std::string>> valoriAggiunte; // their values, as campi

    // The fields this program changed in the row since the read (every field
    // holding a value, for a row it added), each with its value here.
    std::vector<std::pair<std::string, std::string>> CampiCambiatiQui() const;
};

// What became of a row changed here that the other program's version no
// longer holds, in the words of a refusal: "l'altro programma l'ha eliminata",
// "l'altro programma le ha cambiato nome in \"B\"", ...
std::string SorteRiga(const RigaContesa& riga);

// The contested rows of one table, the table as its windows name it.
struct TabellaContesa {
    std::string file;
    std::vector<RigaContesa> righe;
};

// A table save that met rows another program changed: nothing of this
// program's changes was written; the message names the rows and shows the
// versions of each. A save of tables as one names the rows of each table
// that it would have met, the table refused first before the others.
class ETabellaCambiata : public rtl::Exception {
public:
    // sullaRigaAltrui: the table is on the other program's version of the first
    // contested row; rigaScomparsa: the table holds no version of the row this
    // program changed, and is on another row.
    ETabellaCambiata(const std::string& file, std::vector<RigaContesa> righe, bool sullaRigaAltrui = false,
                     bool rigaScomparsa = false);
    ETabellaCambiata(std::vector<TabellaContesa> tabelle, bool sullaRigaAltrui, bool rigaScomparsa);
    const char* ClassName() const noexcept override { return "ETabellaCambiata"; }
    // The rows of the table refused first.
    const std::vector<RigaContesa>& Righe() const { return tabelle_.front().righe; }
    const std::vector<TabellaContesa>& Tabelle() const { return tabelle_; }
    bool SullaRigaAltrui() const { return sullaRigaAltrui_; }
    bool RigaScomparsa() const { return rigaScomparsa_; }

    // The message for a window whose fields keep what the user typed.
    std::string TestoConCampiTenuti() const;

private:
    std::vector<TabellaContesa> tabelle_;
    bool sullaRigaAltrui_;
    bool rigaScomparsa_;
};

// A row edited or deleted after a refused save, when it is not the row the
// refusal left to act on (TDC::ControllaRigaCorrente): nothing was changed.
// riga names the refused row as the user knows it; scomparsa: the file no
// longer holds it, sorte saying what became of it (SorteRiga; "" when
// nothing tells).
class ERigaNonScelta : public rtl::Exception {
public:
    ERigaNonScelta(const std::string& riga, bool scomparsa, const std::string& sorte = {});
    const char* ClassName() const noexcept override { return "ERigaNonScelta"; }
};

// A save whose change touches a field that the file no longer has, or can no
// longer hold, since another program changed the table's structure: nothing
// was written; the message says to start the program again.
class EStrutturaCambiata : public rtl::Exception {
public:
    EStrutturaCambiata(const std::string& file, const std::string& campo);
    const char* ClassName() const noexcept override { return "EStrutturaCambiata"; }
};

// What the file taking the changes is to this program.
enum class Fusione {
    // The file another program wrote since the read: rows both changed are contested.
    ConAltroProgramma,
    // The file a restore put in place of the one read: it takes what this
    // program changed, a changed row going over the row of its key, or added
    // when there is none; nothing is contested.
    NeiDatiRipristinati,
};

// base: the table's file as this program read it; mia: the table as this
// program holds it now; disco: the file as it lies now, its own structure.
// chiave: the key's fields (the first stored field when empty). When no row
// is contested, disco takes this program's changes and the result is empty;
// otherwise disco is left as it was and the contested rows are given. Raises
// EStrutturaCambiata (file names the table) when a change cannot go into
// disco's fields.
std::vector<RigaContesa> FondiModifiche(db::TDataSet& base, db::TDataSet& mia, db::TDataSet& disco,
                                        const std::vector<std::string>& chiave, const std::string& file = {},
                                        Fusione fusione = Fusione::ConAltroProgramma);

// Writes into the row being edited the values this program gave the contested
// row (RigaContesa::CampiCambiatiQui): the other program's version of the row
// with what was typed here over it.
void RiportaCampiCambiati(db::TDataSet& tabella, const RigaContesa& riga);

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
