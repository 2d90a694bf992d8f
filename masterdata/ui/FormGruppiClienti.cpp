// The customer groups window.
#include "masterdata/ui/FormGruppiClienti.h"

#include "Support/ui/Aspetto.h"
#include "data/DataModule.h"
#include "data/FieldBinding.h"
#include "masterdata/ui/FormGruppi.h"
#include "masterdata/ui/PannelloCampi.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"

namespace masterdata {

TFormGruppiClienti* FormGruppiClienti = nullptr;

namespace {

// Refills a combo box with the values of one field of a table and keeps what the user had typed or
// chosen. clear() would wipe the edit text, and setEditText puts it back even when that text is
// not among the new items.
void RiempiCombo(QComboBox* combo, db::TDataSet& tabella, const std::string& campo)
{
    rtl::TStringList voci;
    data::RiempiListaDaCampo(voci, tabella, campo);
    const QString testo = combo->currentText();
    combo->clear();
    for (int i = 0; i < voci.Count(); ++i) combo->addItem(QString::fromStdString(voci.Strings(i)));
    combo->setEditText(testo);
}

} // namespace

TFormGruppiClienti::TFormGruppiClienti(QWidget* parent) : TFormTabellaBase(parent, "FormGruppiClienti")
{
    GrpCampi = GruppoCampi(PnlCampi, "Associazione gruppo-cliente");
    Etichetta(GrpCampi, "Cliente", 12, 24);
    EditS_Denominazione = Campo<widgets::TComboBox>(GrpCampi, "EditS_Denominazione", 12, 40, 330);
    // Editable, so a name that is not offered by the list can still be typed and stored.
    EditS_Denominazione->setEditable(true);
    Etichetta(GrpCampi, "Gruppo", 354, 24);
    EditS_Gruppo = Campo<widgets::TComboBox>(GrpCampi, "EditS_Gruppo", 354, 40, 200);
    EditS_Gruppo->setEditable(true);
    BtnGruppi = Campo<widgets::TBitBtn>(GrpCampi, "BtnGruppi", 560, 39, 26, 23);
    BtnGruppi->setToolTip("Gruppi");
    BtnGruppi->setText("+");
    // Only these two fields become grid columns, in this order.
    ImpostaColonne({{"Denominazione", ""}, {"Gruppo", ""}});
    connect(BtnGruppi, &QPushButton::clicked, this, &TFormGruppiClienti::BtnGruppiClick);
}

TFormGruppiClienti* TFormGruppiClienti::Create(QWidget* parent)
{
    return CreaFinestra(FormGruppiClienti, parent, __FILE__);
}

memtable::TnuvMemTable& TFormGruppiClienti::Tabella()
{
    return data::DC->TabellaGruppiClienti;
}

std::string TFormGruppiClienti::TitoloElenco()
{
    return "Associazione Gruppi Clienti";
}

void TFormGruppiClienti::ImpostaPulsanti()
{
    TFormTabellaBase::ImpostaPulsanti();
    // The base sets the common command pictures first; the groups button then gets its own.
    support::ImpostaImmaginePulsante(BtnGruppi, "BtnSomma", 2);
}

void TFormGruppiClienti::AllaVisualizzazione()
{
    // Both lists are refilled at each showing, so customers and groups added elsewhere since the
    // last opening are offered.
    RiempiCombo(EditS_Denominazione, data::DC->TabellaClienti, "Denominazione");
    CaricaGruppi();
}

void TFormGruppiClienti::CaricaGruppi()
{
    RiempiCombo(EditS_Gruppo, data::DC->TabellaGruppi, "Gruppo");
}

void TFormGruppiClienti::BtnGruppiClick()
{
    // The groups window runs modally. Once it closes, the group list is reloaded, so groups added
    // there are offered at once, and any group text already in the combo is kept.
    if (TFormGruppi* gruppi = TFormGruppi::Create(this)) gruppi->exec();
    CaricaGruppi();
}

} // namespace masterdata
