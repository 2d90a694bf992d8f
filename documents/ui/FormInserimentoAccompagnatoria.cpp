// The transport data dialog.
#include "documents/ui/FormInserimentoAccompagnatoria.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/ControlliNominati.h"

#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ui/AiutoFinestre.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "components/DialogoFisso.h"
#include "components/TMinModal.h"
#include "data/DataModule.h"
#include "data/FieldBinding.h"
#include "data/SupportDB.h"
#include "data/ui/CampiControlli.h"
#include "documents/Composizione.h"
#include "documents/ServiziComposizione.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "services/ui/FormSuggerimenti.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QShowEvent>
#include <QVBoxLayout>

namespace documents::ui {

using widgets::CampoInGriglia;
using widgets::ConPulsante;
using widgets::Crea;

// Builds the form in code: controls by name, then the grid and bottom row, then the placement, the
// field lengths from the header table and the handlers. The default button is Conferma, so Enter
// confirms.
TFormInserimentoAccompagnatoria::TFormInserimentoAccompagnatoria(TComposizione& composizione, QWidget* parent)
    : QDialog(parent), composizione_(composizione)
{
    setObjectName("FormInserimentoAccompagnatoria");
    setWindowTitle("Passo 4: Dati trasporto");
    components::ImpostaDialogoFisso(*this);

    Edit_Predefiniti = Crea<widgets::TComboBox>(this, "Edit_Predefiniti");
    BtnDatiTrasporto = Crea<widgets::TBitBtn>(this, "BtnDatiTrasporto", "...");
    EditS_NumeroColli = Crea<widgets::TRxSpinEdit>(this, "EditS_NumeroColli");
    // Accepts whole counts from 0 to 999999 only. The validator is parented to the edit, which
    // frees it.
    EditS_NumeroColli->setValidator(new QIntValidator(0, 999999, EditS_NumeroColli));
    EditS_Peso = Crea<widgets::TEdit>(this, "EditS_Peso");
    EditS_UnitaPeso = Crea<widgets::TComboBox>(this, "EditS_UnitaPeso");
    EditS_UnitaPeso->setEditable(true);
    EditS_UnitaPeso->setInsertPolicy(QComboBox::NoInsert);
    // The unit combo is editable with NoInsert, so a typed unit is kept as text but never added to
    // the list.
    EditS_UnitaPeso->addItems({"Kg.", "ht.", "g.", "q."});
    EditS_AspettoEsteriore = Crea<widgets::TMemo>(this, "EditS_AspettoEsteriore");
    EditS_AspettoEsteriore->setTabChangesFocus(true);
    EditS_AspettoEsteriore->setMaximumHeight(72);
    EditS_Vettore = Crea<widgets::TEdit>(this, "EditS_Vettore");
    EditS_CuratoreTrasporto = Crea<widgets::TComboBox>(this, "EditS_CuratoreTrasporto");
    EditS_CuratoreTrasporto->setEditable(true);
    EditS_CuratoreTrasporto->setInsertPolicy(QComboBox::NoInsert);
    // Same pattern: the listed answers can be chosen, and any other typed text stays only in the
    // field.
    EditS_CuratoreTrasporto->addItems(
        {"Mittente", "Destinatario", "Vettore", "Porto franco", "Porto assegnato", "Franco addebito fattura"});
    EditS_CausaleTrasporto = Crea<widgets::TEdit>(this, "EditS_CausaleTrasporto");
    EditS_DataTrasporto = Crea<widgets::TDateEdit>(this, "EditS_DataTrasporto");
    EditS_OraTrasporto = Crea<widgets::TEdit>(this, "EditS_OraTrasporto");
    // Five characters, room for a time such as 14:30.
    EditS_OraTrasporto->setMaxLength(5);
    EditS_DataRitiro = Crea<widgets::TDateEdit>(this, "EditS_DataRitiro");
    EditS_OraRitiro = Crea<widgets::TEdit>(this, "EditS_OraRitiro");
    EditS_OraRitiro->setMaxLength(5);
    BtnConferma = Crea<widgets::TBitBtn>(this, "BtnConferma", "&Conferma");
    BtnConferma->setDefault(true);
    BtnAnnulla = Crea<widgets::TBitBtn>(this, "BtnAnnulla", "&Annulla");
    LabelInfo = support::CreaEtichettaInformazioni(this);

    auto* g = new QGridLayout;
    int r = 0;
    // The presets combo spans three columns with its "..." button. The row index is bumped only
    // after the second field of a two-field row.
    CampoInGriglia(g, r++, 0, "Pr&edefiniti", Edit_Predefiniti, ConPulsante(Edit_Predefiniti, BtnDatiTrasporto), 3);
    CampoInGriglia(g, r, 0, "&Numero colli", EditS_NumeroColli);
    CampoInGriglia(g, r++, 2, "&Peso", EditS_Peso, ConPulsante(EditS_Peso, EditS_UnitaPeso));
    CampoInGriglia(g, r++, 0, "A&spetto esteriore dei beni", EditS_AspettoEsteriore, 3);
    CampoInGriglia(g, r++, 0, "&Vettore", EditS_Vettore, 3);
    CampoInGriglia(g, r++, 0, "&Trasporto a cura del", EditS_CuratoreTrasporto, 3);
    CampoInGriglia(g, r++, 0, "Ca&usale traporto", EditS_CausaleTrasporto, 3);
    CampoInGriglia(g, r, 0, "&Data trasporto", EditS_DataTrasporto);
    CampoInGriglia(g, r++, 2, "&Ora trasporto", EditS_OraTrasporto);
    CampoInGriglia(g, r, 0, "Data &ritiro", EditS_DataRitiro);
    CampoInGriglia(g, r++, 2, "Ora r&itiro", EditS_OraRitiro);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    BtnFastHint = services::PulsanteSuggerimenti(this);
    BtnEspandiHelper = services::PulsanteEspandiInformazioni(this, LabelInfo);
    auto* basso = new QHBoxLayout;
    basso->addWidget(BtnFastHint);
    basso->addWidget(LabelInfo, 1);
    basso->addWidget(BtnEspandiHelper);
    basso->addWidget(BtnConferma);
    basso->addWidget(BtnAnnulla);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g, 1);
    v->addLayout(basso);

    // The saved placement is created before the fixed size is applied in showEvent.
    support::CreaPosizioneSalvata(this);
    // The edit lengths come from the sizes of the header table's fields, which is the table
    // BtnConfermaClick writes.
    data::ImpostaLunghezzeControlli(data::DC->TabellaClienteInFattura, this);
    support::ImpostaImmaginePulsante(BtnConferma, "BtnConferma", 2);
    support::ImpostaImmaginePulsante(BtnAnnulla, "BtnAnnulla", 2);
    connect(Edit_Predefiniti, &QComboBox::textActivated, this, &TFormInserimentoAccompagnatoria::Edit_PredefinitiChange);
    connect(BtnDatiTrasporto, &QPushButton::clicked, this, &TFormInserimentoAccompagnatoria::BtnDatiTrasportoClick);
    connect(BtnConferma, &QPushButton::clicked, this, &TFormInserimentoAccompagnatoria::BtnConfermaClick);
    connect(BtnAnnulla, &QPushButton::clicked, this, &TFormInserimentoAccompagnatoria::BtnAnnullaClick);
    // "..." is enabled only when the program provides the transport registry window.
    BtnDatiTrasporto->setEnabled(composizione.Servizi().Disponibile(ServiziComposizione::Finestra::Trasporti));
    support::CollegaEventiInfo(this, LabelInfo);
    // The starting size; showEvent then freezes it with FissaDimensione.
    resize(520, 400);
}

// Parented to the main window, made through CreaFormSicura.
TFormInserimentoAccompagnatoria* TFormInserimentoAccompagnatoria::Create(TComposizione& composizione)
{
    return support::CreaFormSicura<TFormInserimentoAccompagnatoria>(composizione, components::FinestraPrincipale());
}

// Reloads the preset names from the "Identificativo" field of the transport table. Index -1 leaves
// nothing selected, so picking any entry, even the first, fires textActivated and loads it.
void TFormInserimentoAccompagnatoria::RiempiPredefiniti()
{
    rtl::TStringList nomi;
    data::RiempiListaDaCampo(nomi, data::DC->TabellaTrasporto, "Identificativo");
    Edit_Predefiniti->clear();
    for (int i = 0; i < nomi.Count(); ++i) Edit_Predefiniti->addItem(QString::fromStdString(nomi[i]));
    Edit_Predefiniti->setCurrentIndex(-1);
}

// The size is fixed before the base show on every show, but the data is loaded only on an opening
// show.
void TFormInserimentoAccompagnatoria::showEvent(QShowEvent* evento)
{
    // A fixed dialog, at the size it opens with.
    components::FissaDimensione(*this);
    QDialog::showEvent(evento);
    if (!widgets::Apertura(evento)) return;
    RiempiPredefiniti();
    // Fills the controls from the header, so reopening the step shows the transport data already
    // stored there.
    data::CampiInControlli(data::DC->TabellaClienteInFattura, this);
    // A header without a unit shows the first item of the list instead of a blank.
    if (EditS_UnitaPeso->currentText().isEmpty()) EditS_UnitaPeso->setCurrentIndex(0);
    // Armed only after loading, so reject asks from now on.
    chiediChiusura_ = true;
    EditS_NumeroColli->setFocus();
}

// A blank text, or a name no longer found in the table, leaves the controls untouched. Otherwise
// the preset's fields are copied over whatever was typed.
void TFormInserimentoAccompagnatoria::Edit_PredefinitiChange(const QString& testo)
{
    auto& trasporto = data::DC->TabellaTrasporto;
    if (testo.isEmpty() || !data::LocalizzaRecord(trasporto, "Identificativo", testo.toStdString())) return;
    data::CampiInControlli(trasporto, this);
    // A preset with 0 or fewer packages, or no weight, leaves those fields blank rather than
    // showing a zero.
    if (trasporto.FieldByName("NumeroColli")->AsInteger() <= 0) EditS_NumeroColli->clear();
    if (trasporto.FieldByName("Peso")->AsFloat() <= 0) EditS_Peso->clear();
}

// After the registry window closes, the presets are reloaded, because entries may have been added,
// renamed or deleted. The selection is cleared.
void TFormInserimentoAccompagnatoria::BtnDatiTrasportoClick()
{
    composizione_.Servizi().GestisciTrasporti();
    RiempiPredefiniti();
}

// Writes the controls into the header. If ControlliInCampi reports any field, the edit is
// cancelled and the dialog stays open; the messages are shown in LabelInfo. On success it posts,
// clears the flag and closes with 1.
void TFormInserimentoAccompagnatoria::BtnConfermaClick()
{
    auto& testata = data::DC->TabellaClienteInFattura;
    testata.Edit();
    if (!data::ControlliInCampi(testata, this, LabelInfo).empty()) {
        testata.Cancel();
        return;
    }
    testata.Post();
    // Cleared before done, so no question comes up during the close.
    chiediChiusura_ = false;
    done(1);
}

// Goes through reject, so Annulla asks exactly as Esc does.
void TFormInserimentoAccompagnatoria::BtnAnnullaClick()
{
    reject();
}

// When the flag is not set, for example after Conferma has run, it closes with 2 without asking.
void TFormInserimentoAccompagnatoria::reject()
{
    if (!chiediChiusura_) {
        done(2);
        return;
    }
    // "Sì" saves without the transport data and "No" goes back to the lines,
    // leaving what was typed here: Enter answers "Annulla", which stays.
    const int risposta = support::MostraMessaggio(
        "Si desidera chiudere la fattura come se fosse una normale fattura (non accompagnatoria)?",
        "Chiudere fattura come non accompagnatoria?", 3 | support::MB_ICONQUESTION | support::MB_DEFBUTTON3);
    // Any other answer leaves the dialog open.
    if (risposta == support::IDYES) done(1);
    else if (risposta == support::IDNO) done(2);
}

} // namespace documents::ui
