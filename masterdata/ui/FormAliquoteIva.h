// TFormAliquoteIva: the VAT rates registry: a code, the rate in percent and
// the wording printed for it.
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

namespace widgets {
class TEdit;
class TGroupBox;
class TRxCalcEdit;
} // namespace widgets

namespace masterdata {

class TFormAliquoteIva : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormAliquoteIva(QWidget* parent = nullptr);
    // Makes the window (global FormAliquoteIva); the caller shows it.
    static TFormAliquoteIva* Create(QWidget* parent = nullptr);

    memtable::TnuvMemTable& Tabella() override;
    std::string TitoloElenco() override;

    widgets::TGroupBox* GrpCampi;
    widgets::TEdit* EditS_CodiceIva;
    widgets::TRxCalcEdit* EditS_IVA;
    widgets::TEdit* EditS_DicituraIva;
};

extern TFormAliquoteIva* FormAliquoteIva;

} // namespace masterdata
