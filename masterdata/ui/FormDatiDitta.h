// TFormDatiDitta: the company registry over TabellaDitta. A company is known
// by its short name, which names its folder: saving checks the name, offers
// the table copies when a table moves between the shared data folder and the
// company's folder, and copies the company's folder when the name changes.
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

#include <functional>
#include <memory>
#include <string>

namespace data {
class RinominaDitta;
}

namespace widgets {
class TCheckBox;
class TEdit;
class TPageControl;
class TSpeedButton;
} // namespace widgets

namespace masterdata {

class TFormDatiDitta : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormDatiDitta(QWidget* parent = nullptr);
    // Makes the window (global FormDatiDitta); the caller shows it.
    static TFormDatiDitta* Create(QWidget* parent = nullptr);
    ~TFormDatiDitta() override;

    memtable::TnuvMemTable& Tabella() override;
    std::string TitoloElenco() override;
    ElencoCampiObbligatori CampiObbligatori() override;
    bool ValidaRecord(int modo) override;
    bool SalvaRecord(int modo) override;
    void DopoCreazione() override;
    void AllaVisualizzazione() override;
    // Add (0) and modify (1): the short name, the table copies, the folder
    // copy of a renamed company; delete (2) is always valid.
    bool ValidaDatiDitta(int modo);

    // Told of every company whose short name was changed, once it is saved.
    std::function<void(const std::string& vecchio, const std::string& nuovo)> OnRinomina;

    widgets::TPageControl* Pages;
    widgets::TEdit* EditS_DenominazioneBreve;
    widgets::TEdit* EditS_Denominazione;
    widgets::TEdit* EditS_CodiceFiscale;
    widgets::TEdit* EditS_PartitaIVA;
    widgets::TEdit* EditS_Indirizzo;
    widgets::TEdit* EditS_Citta;
    widgets::TEdit* EditS_CAP;
    widgets::TEdit* EditS_Provincia;
    widgets::TEdit* EditS_NumeroTelefono;
    widgets::TEdit* EditS_NumeroFax;
    widgets::TEdit* EditS_NumeroCellulare;
    widgets::TEdit* EditS_IndirizzoMail;
    widgets::TEdit* EditS_Colore;
    widgets::TSpeedButton* BtnColore;
    widgets::TEdit* EditS_Banca;
    widgets::TEdit* EditS_IBAN;
    widgets::TEdit* EditS_BIC;
    widgets::TEdit* EditS_Abi;
    widgets::TEdit* EditS_Cab;
    widgets::TEdit* EditS_Conto;
    widgets::TEdit* EditS_CodiceSIA;

public slots:
    void BtnColoreClick();
    void EditS_ColoreChange();

private:
    // A rename whose table save failed: the row goes back under its stored name.
    void RiportaNome(const std::string& nome, const std::string& memorizzato);
    // A rename under way, from the check of the new name to its save.
    std::unique_ptr<data::RinominaDitta> rinomina_;
};

extern TFormDatiDitta* FormDatiDitta;

} // namespace masterdata
