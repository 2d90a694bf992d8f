// TFormContributi: the contributions and withholdings registry. A new row
// takes the number after the last one (IdContributo, never typed; the save
// gives the next free one of the file when another program took it), two rows
// never share a description, and every row saved here is printed in the
// document body (the hidden "Riporta in corpo fattura" box is always ticked).
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

namespace widgets {
class TCheckBox;
class TEdit;
class TGroupBox;
class TRxCalcEdit;
} // namespace widgets

namespace masterdata {

class TFormContributi : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormContributi(QWidget* parent = nullptr);
    // Makes the window (global FormContributi); the caller shows it.
    static TFormContributi* Create(QWidget* parent = nullptr);

    memtable::TnuvMemTable& Tabella() override;
    std::string TitoloElenco() override;
    bool ValidaRecord(int modo) override;
    bool SalvaRecord(int modo) override;
    void AggiornaControlli() override;

    widgets::TGroupBox* GrpCampi;
    widgets::TEdit* EditS_DescContributo;
    widgets::TGroupBox* PnlAliquota;
    widgets::TEdit* EditS_LabelContributo;
    widgets::TEdit* EditS_Dicitura;
    widgets::TRxCalcEdit* EditS_Aliquota;
    widgets::TCheckBox* EditB_IvaSuContributi;
    widgets::TCheckBox* EditB_RitenutaSuContributi;
    widgets::TCheckBox* EditB_RitenutaEnasarcoSuContributi;
    widgets::TGroupBox* PnlRitenuta;
    widgets::TRxCalcEdit* EditS_Ritenuta;
    widgets::TRxCalcEdit* EditS_RitenutaSul;
    widgets::TGroupBox* PnlEnasarco;
    widgets::TRxCalcEdit* EditS_RitenutaEnasarco;
    widgets::TRxCalcEdit* EditS_RitenutaEnasarcoSul;
    widgets::TCheckBox* EditB_ContributiCorpoFattura;
};

extern TFormContributi* FormContributi;

} // namespace masterdata
