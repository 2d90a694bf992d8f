// TFormTabellaFormati: the preferred print style of each document kind, one
// row per kind. Rows are only modified: the kind box is always disabled and
// the style box offers the kind's own layouts, taking any typed name too.
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

namespace widgets {
class TComboBox;
class TGroupBox;
} // namespace widgets

namespace masterdata {

class TFormTabellaFormati : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormTabellaFormati(QWidget* parent = nullptr);
    // Makes the window (global FormTabellaFormati); the caller shows it.
    static TFormTabellaFormati* Create(QWidget* parent = nullptr);

    memtable::TnuvMemTable& Tabella() override;
    std::string TitoloElenco() override;
    void AllaVisualizzazione() override;
    void DopoVisualizzazione() override;
    void AggiornaControlli() override;

    widgets::TGroupBox* GrpCampi;
    widgets::TComboBox* EditKS_Tipologia;
    widgets::TComboBox* EditS_Formato;

public slots:
    void EditKS_TipologiaChange();
};

extern TFormTabellaFormati* FormTabellaFormati;

} // namespace masterdata
