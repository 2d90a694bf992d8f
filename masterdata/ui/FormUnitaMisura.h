// TFormUnitaMisura: the units of measure registry: a unit's code and its description.
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

namespace widgets {
class TEdit;
class TGroupBox;
} // namespace widgets

namespace masterdata {

class TFormUnitaMisura : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormUnitaMisura(QWidget* parent = nullptr);
    // Makes the window (global FormUnitaMisura); the caller shows it.
    static TFormUnitaMisura* Create(QWidget* parent = nullptr);

    memtable::TnuvMemTable& Tabella() override;
    std::string TitoloElenco() override;
    void DopoCreazione() override;
    void AllaVisualizzazione() override;

    widgets::TGroupBox* GrpCampi;
    widgets::TEdit* EditS_Unita;
    widgets::TEdit* EditS_Descrizione;
};

extern TFormUnitaMisura* FormUnitaMisura;

} // namespace masterdata
