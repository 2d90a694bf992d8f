// TFormGruppiClienti: assigns customers to groups, one pair per row. Both
// combo boxes offer the names in the tables and take typed text as well; the
// groups window opens from here and its new groups are offered at once.
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

namespace widgets {
class TBitBtn;
class TComboBox;
class TGroupBox;
} // namespace widgets

namespace masterdata {

class TFormGruppiClienti : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormGruppiClienti(QWidget* parent = nullptr);
    // Makes the window (global FormGruppiClienti); the caller shows it.
    static TFormGruppiClienti* Create(QWidget* parent = nullptr);

    memtable::TnuvMemTable& Tabella() override;
    std::string TitoloElenco() override;
    void ImpostaPulsanti() override;
    void AllaVisualizzazione() override;
    // The group names of TabellaGruppi into the group list.
    void CaricaGruppi();

    widgets::TGroupBox* GrpCampi;
    widgets::TComboBox* EditS_Denominazione;
    widgets::TComboBox* EditS_Gruppo;
    widgets::TBitBtn* BtnGruppi;

public slots:
    void BtnGruppiClick();
};

extern TFormGruppiClienti* FormGruppiClienti;

} // namespace masterdata
