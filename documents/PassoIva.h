// The logic of the date, number and payment step that needs no window: the
// number it proposes for a date, the year rule of an edited document, the
// number check before going on, the contribution presets and the default one,
// and the named texts (comments and payment modes) the user keeps for reuse.
#pragma once

#include "platform/rtl/DateTime.h"

#include <string>
#include <vector>

namespace documents {

class TComposizione;

class TPassoIva {
public:
    explicit TPassoIva(TComposizione& composizione);

    // How the controls are first filled when the step is shown.
    enum class ModoIniziale {
        CampiParziali, // started from other documents: header values, today's date, a new number
        NuovaFattura,  // empty header date: today's date, a new number, the default contribution
        Caricati,      // the header as it is
    };
    ModoIniziale ModoInizialeDi(bool daDati) const;

    // The number for a document dated so: the archive's next number of that
    // year (which also loads that year's index), replaced by the first number
    // chosen for an empty archive, or else by the edited document's own number.
    int ProssimoNumeroDocumento(rtl::TDateTime data);
    // A change of date proposes a new number when its year is not the one last proposed for.
    bool DaRiproporre(rtl::TDateTime data) const;
    // A header shown as stored already carries its number: its year counts as proposed.
    void AnnoGiaProposto(rtl::TDateTime data);
    // An edited document keeps its year: the message for a date of another
    // year, "" when the date may stay.
    std::string ControlloAnno(rtl::TDateTime data) const;

    // The number check of "Avanti": a number 0 becomes the proposal; the date
    // order of the index, then for a new or renumbered document the overwrite
    // question, whose Yes the archive keeps for that very row. False keeps the
    // step open. Records the previous number and suffix.
    bool ControlloNumero(int& numero, const std::string& modificatore, rtl::TDateTime data);
    int NumeroPrecedente() const { return numeroPrecedente_; }
    const std::string& ModificatorePrecedente() const { return modificatorePrecedente_; }

    // The contribution preset of that DescContributo made current in
    // TabellaContributi; an error box when there is none.
    static bool SelezionaContributo(const std::string& descrizione);
    // Loads the presets from the shared "Data" folder when the table is empty;
    // their names in table order.
    static std::vector<std::string> NomiContributi();
    // Setting "ContributoPredefinito" of section "Predefiniti".
    static std::string ContributoPredefinito();
    static bool SalvaContributoPredefinito(const std::string& descrizione);

private:
    TComposizione& composizione_;
    int annoUltimaProposta_ = 0;
    int numeroPrecedente_ = -1;
    std::string modificatorePrecedente_;
};

// Named texts of TabellaCommenti: "CM" comments and notes, "PM" payment modes.
namespace preset_testi {
inline constexpr const char* Commenti = "CM";
inline constexpr const char* Pagamenti = "PM";
// The names of one type, the last row first (as the menu lists them).
std::vector<std::string> Nomi(const std::string& tipo);
// The text of a name, "" when it is no longer there.
std::string Testo(const std::string& nome, const std::string& tipo);
// Asks, deletes and saves the "Commenti" table file; true when deleted.
bool Elimina(const std::string& nome, const std::string& tipo);
// Asks a name (at most 32 characters), asks before overwriting one that
// exists, stores the text and saves the table file; true when stored.
bool Salva(const std::string& tipo, const std::string& testo);
} // namespace preset_testi

} // namespace documents
