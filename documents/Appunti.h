// The user's notes and reminders ("Appunti e note") over TabellaAppunti: a
// note is checked and stored from the edit area's texts, deleted, sorted, and
// the list is refilled from the table, arming a reminder alarm at the due
// time and one at the warning time for every note due today at a time still
// to come. The table is saved after every change. The window binds the
// controls and shows the reminder when an alarm fires (OnAllarme).
#pragma once

#include "Support/RealAlarm.h"
#include "platform/db/Bookmark.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace memtable {
class TnuvMemTable;
}
namespace data {
class ETabellaCambiata;
}

namespace documents {

// The edit area as typed: the date, time and warning boxes hold texts.
struct DatiAppunto {
    std::string Titolo;
    std::string Testo;
    int Priorita = 0; // 0, 1, 2: shown as "1", "2", "3"
    bool Allarme = false;
    std::string Data;      // short date, "dd/mm/yyyy"
    std::string Ora;       // "hh:mm" ("." is read too)
    std::string Preavviso; // "hh:mm" before the due time
};

enum class ModoAppunto { Aggiungi, Modifica };

// One armed reminder; the component fires once at its alarm time.
struct TAllarme {
    rtl::TDateTime Scadenza = 0; // due date and time
    rtl::TDateTime Momento = 0;  // when the alarm fires
    int Priorita = 0;
    std::string Titolo;
    std::string Testo;
    std::unique_ptr<support::TRealAlarm> Allarme;
};

// A line of the notes list: its text and its picture (the priority).
struct RigaAppunto {
    std::string Titolo;
    int Priorita = 0;
};

// "Modifica" or "-" with no note to act on: none was shown in the edit
// area, or the note shown is no longer among the notes (deleted here or by a
// colleague, or refused). Nothing was changed; the text says why.
class EAppuntoNonScelto : public rtl::Exception {
public:
    using rtl::Exception::Exception;
    const char* ClassName() const noexcept override { return "EAppuntoNonScelto"; }
};

// The warning time of a box's text: hours before the first ":" (or "."),
// minutes after it; an empty text is 0 hours 0 minutes.
void LeggiPreavviso(const std::string& testo, int& ore, int& minuti);

class TAppunti {
public:
    using Orologio = std::function<rtl::TDateTime()>;

    // `salva` writes the table to its file (SalvaTabellaAppunti).
    TAppunti(memtable::TnuvMemTable& tabella, std::function<void()> salva, Orologio orologio = rtl::Now);
    ~TAppunti();
    TAppunti(const TAppunti&) = delete;
    TAppunti& operator=(const TAppunti&) = delete;

    // Without an alarm the date, time and warning become today, now and
    // "00:00" (written back into `dati`); then each must convert, else its
    // error box is shown and the answer is false.
    bool ControllaCampiAppunto(DatiAppunto& dati) const;
    // The note the edit area shows is named by its row, never by the table's
    // cursor, which the list's refills, the sorts and the saves move: it is
    // the note last shown (MostraAppunto), added or changed. "Modifica" and
    // "-" act on it wherever the cursor stands, and raise EAppuntoNonScelto
    // when there is none, or when it is no longer among the notes. A save
    // that another program's change refuses (data::ETabellaCambiata) leaves
    // that program's version of the note as the one shown, or none when its
    // file no longer holds the note.

    // Checks, then appends a row or edits the note shown, posts and saves;
    // an edit writes only the values the user changed since the note was
    // shown. False when a box did not convert: nothing is stored. A text the
    // table cannot hold (outside Windows-1252) raises EDatabaseError naming
    // the field, with the row cancelled and nothing stored.
    bool SalvaAppunto(ModoAppunto modo, DatiAppunto& dati);
    // Deletes the note shown without asking and saves.
    void EliminaAppunto();
    // After a refused save left another program's version of the note as the
    // one shown: that version with what the user changed over it (digitati
    // against the note as it was shown), for the edit area; the user's
    // changes are now counted from that version.
    DatiAppunto RiportaModifiche(const DatiAppunto& digitati);
    // Asks "MsgQst.ClearNotes"; on Yes empties the table and saves.
    bool EliminaTutti();
    // Asks "MsgQst.ClearOldNotes" for the date; on Yes deletes every note due
    // before that day and saves.
    bool EliminaVecchi(rtl::TDateTime data);
    // Sorts the table on the fields (";"-separated) with its sort options.
    void Ordina(const std::string& campi);

    // The list's lines in the table's order, arming today's alarms on the
    // way; the table is left on its last row.
    std::vector<RigaAppunto> AggiornaElenco();
    // The first note whose title is exactly that text, made the one shown,
    // with its warning as "hh:mm".
    std::optional<DatiAppunto> MostraAppunto(const std::string& titolo);

    // The alarms armed so far; they stay until the service goes.
    const std::vector<std::unique_ptr<TAllarme>>& Allarmi() const { return allarmi_; }
    // Raised when an alarm fires, with its record.
    std::function<void(const TAllarme&)> OnAllarme;

private:
    void ImpostaAllarmiAppunto();
    void CreaAllarme(int ore, int minuti);
    // The current row's note as the edit area shows it.
    DatiAppunto DatiRiga() const;
    // The row under the cursor is the note shown, the boxes showing letto.
    void Mostrato(const DatiAppunto& letto);
    // The cursor on the note shown; EAppuntoNonScelto when there is none.
    void VaiAllAppuntoMostrato();
    // Saves the table. The note shown is then the row as stored, the boxes
    // showing scritto (none after a delete); after a refusal, as the class
    // says, the user's changes counted from letto (none: from the other's version).
    void Salva(const std::optional<DatiAppunto>& scritto, const std::optional<DatiAppunto>& letto);
    void DopoRifiuto(const data::ETabellaCambiata& rifiuto, const std::optional<DatiAppunto>& letto);

    struct AppuntoMostrato {
        db::TBookmark segno;
        std::string contenuto; // the row's stored values (data::ContenutoRiga)
        DatiAppunto letto;     // as the boxes showed it
    };
    std::optional<AppuntoMostrato> mostrato_;
    std::string nonScelto_; // why no note is shown; "" when none was chosen yet

    memtable::TnuvMemTable& tabella_;
    std::function<void()> salva_;
    Orologio orologio_;
    std::vector<std::unique_ptr<TAllarme>> allarmi_;
};

} // namespace documents
