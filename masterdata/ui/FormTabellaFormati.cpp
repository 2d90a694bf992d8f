// The print formats window.
#include "masterdata/ui/FormTabellaFormati.h"

#include "Support/Supportstring.h"
#include "data/DataModule.h"
#include "documents/FormatiStampa.h"
#include "masterdata/TipologieDocumenti.h"
#include "masterdata/ui/PannelloCampi.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"

namespace masterdata {

// Set through Create, which hands it to CreaFinestra together with this file's name.
TFormTabellaFormati* FormTabellaFormati = nullptr;

TFormTabellaFormati::TFormTabellaFormati(QWidget* parent) : TFormTabellaBase(parent, "FormTabellaFormati")
{
    GrpCampi = GruppoCampi(PnlCampi, "Campi formato");
    Etichetta(GrpCampi, "Tipologia", 12, 24);
    // The kind is shown but never chosen here: the box is neither editable nor enabled, so a row's
    // kind stays as loaded.
    EditKS_Tipologia = Campo<widgets::TComboBox>(GrpCampi, "EditKS_Tipologia", 12, 40, 260);
    EditKS_Tipologia->setEditable(false);
    EditKS_Tipologia->setEnabled(false);
    Etichetta(GrpCampi, "Formato", 284, 24);
    EditS_Formato = Campo<widgets::TComboBox>(GrpCampi, "EditS_Formato", 284, 40, 300);
    // Editable, so a style name that is not among the kind's layouts can still be typed and kept.
    EditS_Formato->setEditable(true);
    ImpostaColonne({{"Tipologia", ""}, {"Formato", ""}});
    // Each change of the selected kind rebuilds the style list through EditKS_TipologiaChange.
    connect(EditKS_Tipologia, &QComboBox::currentIndexChanged, this, &TFormTabellaFormati::EditKS_TipologiaChange);
}

TFormTabellaFormati* TFormTabellaFormati::Create(QWidget* parent)
{
    return CreaFinestra(FormTabellaFormati, parent, __FILE__);
}

memtable::TnuvMemTable& TFormTabellaFormati::Tabella()
{
    return data::DC->TabellaFormati;
}

std::string TFormTabellaFormati::TitoloElenco()
{
    return "Formati di stampa predefiniti";
}

void TFormTabellaFormati::AllaVisualizzazione()
{
    // Rows can only be modified in this window: adding and deleting stay disabled.
    BtnAggiungi->setEnabled(false);
    BtnElimina->setEnabled(false);
    EditKS_Tipologia->clear();
    for (const std::string& voce : VociTipologie(data::DC->TabellaTipologieDocumenti))
        EditKS_Tipologia->addItem(QString::fromStdString(voce));
    // After clear() the index is -1, so selecting entry 0 fires currentIndexChanged and fills the
    // style list; with no kinds nothing is selected and the style list is not rebuilt here.
    if (EditKS_Tipologia->count() > 0) EditKS_Tipologia->setCurrentIndex(0);
}

void TFormTabellaFormati::DopoVisualizzazione()
{
    AggiornaControlli();
}

void TFormTabellaFormati::AggiornaControlli()
{
    TFormTabellaBase::AggiornaControlli();
    // The style list follows the kind of the row, whatever the box showed before.
    const QString formato = EditS_Formato->currentText();
    EditKS_TipologiaChange();
    EditS_Formato->setEditText(formato);
}

void TFormTabellaFormati::EditKS_TipologiaChange()
{
    // The kind code is what TestoPrimaDi returns for the box text and " - "; with an empty code or
    // an empty TabellaDitta no layouts are asked for and the style list ends up empty.
    const std::string tipo = support::TestoPrimaDi(EditKS_Tipologia->currentText().toStdString(), " - ");
    rtl::TStringList stili;
    if (!tipo.empty() && !data::DC->TabellaDitta.IsEmpty()) documents::ElencoFormatiStampa(stili, tipo);
    const QString testo = EditS_Formato->currentText();
    // clear() on an editable box also empties its text, so the text saved just above is put back
    // afterwards, even when it names no listed layout.
    EditS_Formato->clear();
    for (int i = 0; i < stili.Count(); ++i) EditS_Formato->addItem(QString::fromStdString(stili.Strings(i)));
    EditS_Formato->setEditText(testo);
}

} // namespace masterdata
