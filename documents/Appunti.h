// The user's notes and reminders ("Appunti e note") over TabellaAppunti: a
// note is checked and stored from the edit area's texts, deleted, sorted, and
// the list is refilled from the table, arming a reminder alarm at the due
// time and one at the warning time for every note due today at a time still
// to come. The table is saved after every change. The window binds the
// controls and shows the reminder when an alarm fires (OnAllarme).
#pragma once

#include "Support/RealAlarm.h"
#include "platform/rtl/DateTime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace memtable {
class TnuvMemTable;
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
    // Checks, then appends a row or edits the current one, posts and saves.
    // False when a box did not convert: nothing is stored. A text the table
    // cannot hold (outside Windows-1252) raises EDatabaseError naming the
    // field, with the row cancelled and nothing stored.
    bool SalvaAppunto(ModoAppunto modo, DatiAppunto& dati);
    // Deletes the current row without asking and saves; an empty table raises.
    void EliminaAppunto();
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
    // The first note whose title is exactly that text, made current; its
    // warning box text is left empty (the window keeps its own).
    std::optional<DatiAppunto> MostraAppunto(const std::string& titolo);

    // The alarms armed so far; they stay until the service goes.
    const std::vector<std::unique_ptr<TAllarme>>& Allarmi() const { return allarmi_; }
    // Raised when an alarm fires, with its record.
    std::function<void(const TAllarme&)> OnAllarme;

private:
    void ImpostaAllarmiAppunto();
    void CreaAllarme(int ore, int minuti);

    memtable::TnuvMemTable& tabella_;
    std::function<void()> salva_;
    Orologio orologio_;
    std::vector<std::unique_ptr<TAllarme>> allarmi_;
};

} // namespace documents
