// TFormCommenti: the registry of comments, notes and payment modes: a code,
// its kind ("CM" comment, "PM" payment mode) and the text.
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

namespace widgets {
class TComboBox;
class TEdit;
class TGroupBox;
class TMemo;
} // namespace widgets

namespace masterdata {

class TFormCommenti : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormCommenti(QWidget* parent = nullptr);
    // Makes the window (global FormCommenti); the caller shows it.
    static TFormCommenti* Create(QWidget* parent = nullptr);

    memtable::TnuvMemTable& Tabella() override;
    std::string TitoloElenco() override;

    widgets::TGroupBox* GrpCampi;
    widgets::TEdit* EditS_IdCommento;
    widgets::TComboBox* EditKS_IdTipologia;
    widgets::TMemo* EditS_Commento;
};

extern TFormCommenti* FormCommenti;

} // namespace masterdata
