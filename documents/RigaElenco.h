// Filling a row of the yearly index from a document's header, the save and the
// rebuild alike, so that both give the same bytes. The fields of the two
// tables are found once: a rebuild writes thousands of rows between the same
// two tables.
#pragma once

#include "documents/AggregazioneImporti.h"
#include "platform/db/Fields.h"

#include <array>

namespace db {
class TDataSet;
}

namespace documents {

// The six totals, stored under these names alike in a document's header and
// in the index, each with its member of the totals.
struct CampoTotale {
    const char* nome;
    double TAggregazioneImporti::*valore;
};
inline constexpr std::array<CampoTotale, 6> CampiTotali = {{{"ImportoTotale", &TAggregazioneImporti::ImportoTotale},
                                                            {"ScontoTotale", &TAggregazioneImporti::ScontoTotale},
                                                            {"AliquotaTotale", &TAggregazioneImporti::AliquotaTotale},
                                                            {"IVATotale", &TAggregazioneImporti::IvaTotale},
                                                            {"RitenutaTotale", &TAggregazioneImporti::RitenutaTotale},
                                                            {"RitenutaEnasarcoTotale",
                                                             &TAggregazioneImporti::RitenutaEnasarcoTotale}}};

class RigaElenco {
public:
    RigaElenco(const db::TDataSet& testata, db::TDataSet& riga);

    // False once a field of either table is gone (its definitions were loaded
    // again): the fields are then to be found again.
    bool Valida() const;
    // Fills the current row (in insert or edit mode; the caller posts it):
    // the key, then ScriviDati.
    void Scrivi(const TAggregazioneImporti& totali, bool protetta) const;
    // The withholding rate from the header, the six totals, the kind, the due
    // date, the paid state and date, and the protection flag.
    void ScriviDati(const TAggregazioneImporti& totali, bool protetta) const;
    // The six totals as the header holds them.
    TAggregazioneImporti TotaliTestata() const;

private:
    // Number, suffix, date and recipient from the header.
    void ScriviChiave() const;

    using CampiDeiTotali = std::array<db::TFieldRef, CampiTotali.size()>;
    struct Coppia {
        db::TFieldRef da, a;
    };
    db::TFieldRef numero_, fattura_, pagato_, pagatoRiga_, protetta_;
    Coppia modificatore_, data_, denominazione_, ritenuta_, tipologia_, scadenza_, pagamento_;
    CampiDeiTotali totaliTestata_, totaliRiga_;
};

} // namespace documents
