// "Modalità di aggregazione": how lines of the same article picked from stored
// documents are merged, whether reference lines go before each document's
// lines (only when nothing is merged) and whether descriptive lines are left out.
#pragma once

#include "archive/PrelievoDocumenti.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QRadioButton;
class QToolButton;
namespace widgets {
class TBitBtn;
class TCheckBox;
}

namespace archive {

class TFormSceltaSommaArticoli : public QDialog {
    Q_OBJECT
public:
    TFormSceltaSommaArticoli();
    static TFormSceltaSommaArticoli* Create();

    QGroupBox* Modalita;
    QButtonGroup* GruppoModalita;
    widgets::TCheckBox *ChkRiferimenti, *ChkIgnoraDescrittive;
    widgets::TBitBtn *BtnConferma, *BtnAnnulla;
    QToolButton* BtnFastHint;

    int ModalitaScelta() const;
    void SelezionaModalita(int indice);

private:
    void ModalitaClick();
};

// Shows the dialog modally and frees it; mode -1 and both flags false unless
// confirmed.
SceltaAggregazione ChiediModalitaAggregazione(TFormSceltaSommaArticoli* dialogo);

} // namespace archive
