// TFormDiciture: the print wordings, the labels of the totals summary under
// every document. Rows are only modified here: the key cannot change and the
// add and delete commands are off.
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

namespace widgets {
class TEdit;
class TGroupBox;
} // namespace widgets

namespace masterdata {

class TFormDiciture : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormDiciture(QWidget* parent = nullptr);
    // Makes the window (global FormDiciture); the caller shows it.
    static TFormDiciture* Create(QWidget* parent = nullptr);

    memtable::TnuvMemTable& Tabella() override;
    std::string TitoloElenco() override;
    void AllaVisualizzazione() override;

    widgets::TGroupBox* GrpCampi;
    widgets::TEdit* EditS_IdDicitura;
    widgets::TEdit* EditS_Dicitura;
};

extern TFormDiciture* FormDiciture;

} // namespace masterdata
