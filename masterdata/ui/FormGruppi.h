// TFormGruppi: the groups registry: one group name per row.
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

namespace widgets {
class TEdit;
class TGroupBox;
} // namespace widgets

namespace masterdata {

class TFormGruppi : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormGruppi(QWidget* parent = nullptr);
    // Makes the window (global FormGruppi); the caller shows it.
    static TFormGruppi* Create(QWidget* parent = nullptr);

    memtable::TnuvMemTable& Tabella() override;
    std::string TitoloElenco() override;

    widgets::TGroupBox* GrpCampi;
    widgets::TEdit* EditS_Gruppo;
};

extern TFormGruppi* FormGruppi;

} // namespace masterdata
