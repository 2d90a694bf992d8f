// The contributions window: its own numbering, the uniqueness of the
// description and the always-ticked body flag.
#include "masterdata/ui/FormContributi.h"

#include "Support/ui/ControlliForm.h"
#include "data/DataModule.h"
#include "masterdata/Contributi.h"
#include "masterdata/ui/PannelloCampi.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

namespace masterdata {

TFormContributi* FormContributi = nullptr;

namespace {

// Makes a titled group box with its geometry given in pixels: x, y, width, height.
widgets::TGroupBox* Riquadro(QWidget* genitore, const char* titolo, int x, int y, int l, int a)
{
    auto* g = new widgets::TGroupBox(genitore);
    g->setTitle(QString::fromUtf8(titolo));
    g->setGeometry(x, y, l, a);
    return g;
}

// Makes a check box placed at x, y and sized to its text by adjustSize.
widgets::TCheckBox* Spunta(QWidget* genitore, const char* nome, const char* testo, int x, int y)
{
    auto* c = new widgets::TCheckBox(genitore);
    c->setObjectName(nome);
    c->setText(QString::fromUtf8(testo));
    c->move(x, y);
    c->adjustSize();
    return c;
}

} // namespace

TFormContributi::TFormContributi(QWidget* parent) : TFormTabellaBase(parent, "FormContributi")
{
    resize(760, 560);
    // Fixed at 200 pixels, which leaves room for the boxes inside the group; the tallest one runs
    // from y 44 to 188.
    PnlCampi->setFixedHeight(200);
    GrpCampi = GruppoCampi(PnlCampi, "Dati Contributo");
    Etichetta(GrpCampi, "Descrizione", 12, 20);
    EditS_DescContributo = Campo<widgets::TEdit>(GrpCampi, "EditS_DescContributo", 96, 17, 300);

    // Holds the printed and shown labels, the rate and the three flags that apply VAT or
    // withholdings to the contribution.
    PnlAliquota = Riquadro(GrpCampi, "Contributo", 8, 44, 300, 144);
    Etichetta(PnlAliquota, "Dicitura in finestra", 8, 22);
    EditS_LabelContributo = Campo<widgets::TEdit>(PnlAliquota, "EditS_LabelContributo", 130, 19, 160);
    Etichetta(PnlAliquota, "Dicitura in stampa", 8, 46);
    EditS_Dicitura = Campo<widgets::TEdit>(PnlAliquota, "EditS_Dicitura", 130, 43, 160);
    Etichetta(PnlAliquota, "Aliquota", 8, 70);
    EditS_Aliquota = Campo<widgets::TRxCalcEdit>(PnlAliquota, "EditS_Aliquota", 130, 67, 70);
    EditB_IvaSuContributi = Spunta(PnlAliquota, "EditB_IvaSuContributi", "Applica IVA", 210, 68);
    EditB_RitenutaSuContributi =
        Spunta(PnlAliquota, "EditB_RitenutaSuContributi", "Applica Ritenuta d'Acconto", 8, 94);
    EditB_RitenutaEnasarcoSuContributi =
        Spunta(PnlAliquota, "EditB_RitenutaEnasarcoSuContributi", "Applica Ritenuta Enasarco", 8, 116);

    PnlRitenuta = Riquadro(GrpCampi, "Ritenuta d'acconto", 316, 44, 410, 58);
    Etichetta(PnlRitenuta, "Ritenuta", 8, 24);
    EditS_Ritenuta = Campo<widgets::TRxCalcEdit>(PnlRitenuta, "EditS_Ritenuta", 76, 21, 60);
    Etichetta(PnlRitenuta, "% sul", 142, 24);
    EditS_RitenutaSul = Campo<widgets::TRxCalcEdit>(PnlRitenuta, "EditS_RitenutaSul", 184, 21, 60);
    Etichetta(PnlRitenuta, "% dell'imponibile", 250, 24);

    PnlEnasarco = Riquadro(GrpCampi, "Enasarco", 316, 106, 410, 58);
    Etichetta(PnlEnasarco, "Enasarco", 8, 24);
    EditS_RitenutaEnasarco = Campo<widgets::TRxCalcEdit>(PnlEnasarco, "EditS_RitenutaEnasarco", 76, 21, 60);
    Etichetta(PnlEnasarco, "% sul", 142, 24);
    EditS_RitenutaEnasarcoSul = Campo<widgets::TRxCalcEdit>(PnlEnasarco, "EditS_RitenutaEnasarcoSul", 184, 21, 60);
    Etichetta(PnlEnasarco, "% dell'imponibile", 250, 24);

    EditB_ContributiCorpoFattura =
        Spunta(GrpCampi, "EditB_ContributiCorpoFattura", "Riporta in corpo fattura", 400, 18);
    // Ticked and hidden, so the user can neither see it nor change it. AggiornaControlli ticks it
    // again after every load of the row.
    EditB_ContributiCorpoFattura->setChecked(true);
    EditB_ContributiCorpoFattura->hide();

    // Each pair gives a table field and its grid heading. LabelContributo and
    // ContributiCorpoFattura have controls but no column.
    ImpostaColonne({{"DescContributo", "Descrizione"},
                    {"Dicitura", "Dicitura in stampa"},
                    {"Aliquota", ""},
                    {"IvaSuContributi", "Appl. Iva"},
                    {"RitenutaSuContributi", "Appl. Rit."},
                    {"RitenutaEnasarcoSuContributi", "Appl. ena."},
                    {"Ritenuta", ""},
                    {"RitenutaSul", "Ritenuta su"},
                    {"RitenutaEnasarco", "Enasarco"},
                    {"RitenutaEnasarcoSul", "Enasarco su"}});
}

TFormContributi* TFormContributi::Create(QWidget* parent)
{
    return CreaFinestra(FormContributi, parent, __FILE__);
}

memtable::TnuvMemTable& TFormContributi::Tabella()
{
    return data::DC->TabellaContributi;
}

std::string TFormContributi::TitoloElenco()
{
    return "Elenco Contributi";
}

bool TFormContributi::ValidaRecord(int modo)
{
    // Mode 2 deletes the row, so a delete is never refused by this check.
    if (modo == 2) return true;
    // The trimmed description is checked against the current table. The flag is true only in mode
    // 1, the mode in which SalvaRecord keeps the row's existing key.
    const std::string messaggio =
        ControllaDescrizioneContributo(*TabellaCorrente, EditS_DescContributo->text().trimmed().toStdString(), modo == 1);
    // An empty message accepts the row. Otherwise RifiutaCampo receives the description control
    // and the message, and its result is returned.
    return messaggio.empty() || RifiutaCampo(EditS_DescContributo, messaggio);
}

bool TFormContributi::SalvaRecord(int modo)
{
    bool salvato = false;
    if (ValidaRecord(modo)) {
        memtable::TnuvMemTable& t = *TabellaCorrente;
        if (modo == 2) {
            salvato = EliminaRecord();
        } else {
            // Mode 1 on a non-empty table keeps the row's key; an edited row 7 stays 7. Mode 0, or
            // an empty table, takes ProssimoIdContributo.
            const int chiave = modo == 1 && !t.IsEmpty() ? t.FieldByName("IdContributo")->AsInteger()
                                                         : ProssimoIdContributo(t);
            // The key is written inside ScriviRiga's callback, so it enters the row along with the
            // fields taken from the controls.
            salvato = ScriviRiga(modo, [&t, chiave] { t.FieldByName("IdContributo")->SetAsInteger(chiave); });
        }
        // The table is saved after either branch, even when that branch failed. The result is true
        // only if both steps succeeded.
        const bool scritto = SalvaTabellaCorrente();
        salvato = salvato && scritto;
    }
    // A refused row stays in the controls as typed.
    if (salvato || modo == 2) AggiornaControlli();
    // Also false when the description was refused; in that case nothing was written or saved.
    return salvato;
}

void TFormContributi::AggiornaControlli()
{
    TFormTabellaBase::AggiornaControlli();
    // After the base class loads the row, the hidden box is ticked again whatever the row holds.
    EditB_ContributiCorpoFattura->setChecked(true);
}

} // namespace masterdata
