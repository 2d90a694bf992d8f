// TFormTrasporto: the transport presets: carrier, reason, the goods'
// appearance, who transports, parcels and weight, ready for transport documents.
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

namespace widgets {
class TComboBox;
class TEdit;
class TGroupBox;
class TMemo;
class TRxSpinEdit;
} // namespace widgets

namespace masterdata {

class TFormTrasporto : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormTrasporto(QWidget* parent = nullptr);
    // Makes the window (global FormTrasporto); the caller shows it.
    static TFormTrasporto* Create(QWidget* parent = nullptr);

    memtable::TnuvMemTable& Tabella() override;
    std::string TitoloElenco() override;

    widgets::TGroupBox* GrpCampi;
    widgets::TEdit* EditS_Identificativo;
    widgets::TRxSpinEdit* EditS_NumeroColli;
    widgets::TEdit* EditS_Peso;
    widgets::TComboBox* EditS_UnitaPeso;
    widgets::TEdit* EditS_Vettore;
    widgets::TEdit* EditS_CausaleTrasporto;
    widgets::TComboBox* EditS_CuratoreTrasporto;
    widgets::TMemo* EditS_AspettoEsteriore;
};

extern TFormTrasporto* FormTrasporto;

} // namespace masterdata
