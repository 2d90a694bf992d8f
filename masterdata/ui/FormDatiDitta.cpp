// The company registry window: its three pages, the colour shown in its own
// edit, and the checks and copies of saving a company.
#include "masterdata/ui/FormDatiDitta.h"

#include "Support/Supportstring.h"
#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "data/DataModule.h"
#include "data/DittaInUso.h"
#include "data/RinominaDitta.h"
#include "masterdata/ChiaveUnivoca.h"
#include "masterdata/Ditte.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QVBoxLayout>

namespace masterdata {

// Passed to CreaFinestra in Create.
TFormDatiDitta* FormDatiDitta = nullptr;

namespace {

// The captions of the sharing page's boxes, in the order of TabelleDitta.
const char* const DidascalieTabelle[] = {"Articoli",         "Clienti",  "Appunti",
                                         "Contributi",       "Aliquote IVA", "Unità di misura",
                                         "Commenti",         "Diciture stampa", "Formati stampa"};

std::string Testo(const QLineEdit* e)
{
    // Leading and trailing spaces are dropped, so " ACME " and "ACME" compare equal in the name
    // checks and when the name is stored.
    return e->text().trimmed().toStdString();
}

} // namespace

// Lays out the three pages with fixed positions inside a PnlCampi 212 pixels high, sets the grid
// columns and connects the colour and province edits.
TFormDatiDitta::TFormDatiDitta(QWidget* parent) : TFormTabellaBase(parent, "FormDatiDitta")
{
    resize(760, 600);
    PnlCampi->setFixedHeight(212);
    auto* layout = new QVBoxLayout(PnlCampi);
    layout->setContentsMargins(0, 0, 0, 0);
    Pages = new widgets::TPageControl(PnlCampi);
    Pages->setObjectName("Pages");
    layout->addWidget(Pages);

    auto* generici = new QWidget;
    generici->setObjectName("TabDatiGenerici");
    Etichetta(generici, "Denominazione Breve", 8, 6);
    EditS_DenominazioneBreve = Campo<widgets::TEdit>(generici, "EditS_DenominazioneBreve", 8, 22, 180);
    Etichetta(generici, "Denominazione Ditta", 196, 6);
    EditS_Denominazione = Campo<widgets::TEdit>(generici, "EditS_Denominazione", 196, 22, 530);
    Etichetta(generici, "Codice Fiscale", 8, 48);
    EditS_CodiceFiscale = Campo<widgets::TEdit>(generici, "EditS_CodiceFiscale", 8, 64, 180);
    Etichetta(generici, "Partita IVA", 196, 48);
    EditS_PartitaIVA = Campo<widgets::TEdit>(generici, "EditS_PartitaIVA", 196, 64, 150);
    Etichetta(generici, "Indirizzo", 8, 90);
    EditS_Indirizzo = Campo<widgets::TEdit>(generici, "EditS_Indirizzo", 8, 106, 338);
    Etichetta(generici, QString::fromUtf8("Città"), 354, 90);
    EditS_Citta = Campo<widgets::TEdit>(generici, "EditS_Citta", 354, 106, 200);
    Etichetta(generici, "C.A.P.", 562, 90);
    EditS_CAP = Campo<widgets::TEdit>(generici, "EditS_CAP", 562, 106, 70);
    Etichetta(generici, "Provincia", 640, 90);
    EditS_Provincia = Campo<widgets::TEdit>(generici, "EditS_Provincia", 640, 106, 50);
    Etichetta(generici, "Numero telefonico", 8, 132);
    EditS_NumeroTelefono = Campo<widgets::TEdit>(generici, "EditS_NumeroTelefono", 8, 148, 130);
    Etichetta(generici, "Numero fax", 146, 132);
    EditS_NumeroFax = Campo<widgets::TEdit>(generici, "EditS_NumeroFax", 146, 148, 130);
    Etichetta(generici, "Numero cellulare", 284, 132);
    EditS_NumeroCellulare = Campo<widgets::TEdit>(generici, "EditS_NumeroCellulare", 284, 148, 130);
    Etichetta(generici, "Indirizzo E-Mail", 422, 132);
    EditS_IndirizzoMail = Campo<widgets::TEdit>(generici, "EditS_IndirizzoMail", 422, 148, 200);
    Etichetta(generici, "Colore", 630, 132);
    EditS_Colore = Campo<widgets::TEdit>(generici, "EditS_Colore", 630, 148, 70);
    // The colour is chosen with "...": its number means nothing to the user.
    EditS_Colore->setReadOnly(true);
    BtnColore = Campo<widgets::TSpeedButton>(generici, "BtnColore", 702, 148, 24);
    BtnColore->setText("...");
    BtnColore->setToolTip("Colore");
    Pages->addTab(generici, "Dati generici");

    auto* fiscali = new QWidget;
    fiscali->setObjectName("TabDatiFiscali");
    Etichetta(fiscali, "Banca", 8, 6);
    EditS_Banca = Campo<widgets::TEdit>(fiscali, "EditS_Banca", 8, 22, 400);
    Etichetta(fiscali, "IBAN", 8, 48);
    EditS_IBAN = Campo<widgets::TEdit>(fiscali, "EditS_IBAN", 8, 64, 270);
    Etichetta(fiscali, "BIC", 286, 48);
    EditS_BIC = Campo<widgets::TEdit>(fiscali, "EditS_BIC", 286, 64, 122);
    Etichetta(fiscali, "Abi", 8, 90);
    EditS_Abi = Campo<widgets::TEdit>(fiscali, "EditS_Abi", 8, 106, 70);
    Etichetta(fiscali, "Cab", 86, 90);
    EditS_Cab = Campo<widgets::TEdit>(fiscali, "EditS_Cab", 86, 106, 70);
    Etichetta(fiscali, "Conto corrente", 164, 90);
    EditS_Conto = Campo<widgets::TEdit>(fiscali, "EditS_Conto", 164, 106, 140);
    Etichetta(fiscali, "Codice SIA", 312, 90);
    EditS_CodiceSIA = Campo<widgets::TEdit>(fiscali, "EditS_CodiceSIA", 312, 106, 96);
    Pages->addTab(fiscali, "Dati fiscali");

    auto* condivisione = new QWidget;
    condivisione->setObjectName("TabCondivisione");
    auto* titolo = Etichetta(condivisione, "Escudi le seguenti tabelle dalla condivisione", 8, 6);
    QFont grassetto = titolo->font();
    grassetto.setBold(true);
    titolo->setFont(grassetto);
    titolo->adjustSize();
    auto* spiegazione = Etichetta(condivisione,
                                  "Le tabelle contrassegnate verranno escluse dalla condivisione multiazienda, "
                                  "risultando pertanto esclusivamente collegate all'azienda corrente.",
                                  8, 26);
    spiegazione->setWordWrap(true);
    spiegazione->setFixedWidth(720);
    spiegazione->adjustSize();
    const std::vector<std::string>& tabelle = TabelleDitta();
    for (std::size_t i = 0; i < tabelle.size(); ++i) {
        // One box per table, named "EditB_Cnd" plus the table name; ValidaDatiDitta finds each box
        // again by that name. Boxes are placed in columns of three. For i = 4: x = 8 + 1·200 = 208
        // and y = 66 + 1·26 = 92.
        auto* casella = Campo<widgets::TCheckBox>(condivisione, QString::fromStdString("EditB_Cnd" + tabelle[i]),
                                                  8 + int(i / 3) * 200, 66 + int(i % 3) * 26, 190);
        // The caption is taken by position, so each entry of TabelleDitta needs a caption at the
        // same index of DidascalieTabelle.
        casella->setText(QString::fromUtf8(DidascalieTabelle[i]));
    }
    Pages->addTab(condivisione, "Condivisione tabelle");

    ImpostaColonne({{"DenominazioneBreve", "Denominazione Breve"},
                    {"Denominazione", "Denominazione Ditta"},
                    {"PartitaIVA", "Partita IVA"},
                    {"Citta", QString::fromUtf8("Città").toStdString()}});

    connect(BtnColore, &QToolButton::clicked, this, &TFormDatiDitta::BtnColoreClick);
    connect(EditS_Colore, &QLineEdit::textChanged, this, &TFormDatiDitta::EditS_ColoreChange);
    // Province letters are made upper case as they are typed. setText moves the cursor to the end,
    // so the cursor is put back. textEdited fires only on user edits, so the setText here does not
    // trigger it again.
    connect(EditS_Provincia, &QLineEdit::textEdited, this, [this](const QString& testo) {
        const int cursore = EditS_Provincia->cursorPosition();
        EditS_Provincia->setText(testo.toUpper());
        EditS_Provincia->setCursorPosition(cursore);
    });
}

TFormDatiDitta* TFormDatiDitta::Create(QWidget* parent)
{
    return CreaFinestra(FormDatiDitta, parent, __FILE__);
}

memtable::TnuvMemTable& TFormDatiDitta::Tabella()
{
    return data::DC->TabellaDitta;
}

std::string TFormDatiDitta::TitoloElenco()
{
    return "Elenco Aziende";
}

ElencoCampiObbligatori TFormDatiDitta::CampiObbligatori()
{
    // The short name is the only field that cannot be left empty.
    return {{"Denominazione Breve", EditS_DenominazioneBreve}};
}

void TFormDatiDitta::DopoCreazione()
{
    EditS_CodiceFiscale->setMaxLength(16);
    EditS_PartitaIVA->setMaxLength(16);
    EditS_CAP->setMaxLength(5);
    // A province holds two characters and a postal code holds five.
    EditS_Provincia->setMaxLength(2);
}

void TFormDatiDitta::AllaVisualizzazione()
{
    Pages->setCurrentIndex(0);
    // The colour edit is repainted from the text it holds now.
    EditS_ColoreChange();
    // The window is for typing companies: it opens on the first field, not on the list.
    support::MostraControllo(EditS_DenominazioneBreve);
}

TFormDatiDitta::~TFormDatiDitta() = default;

bool TFormDatiDitta::ValidaRecord(int modo)
{
    return ValidaDatiDitta(modo);
}

bool TFormDatiDitta::ValidaDatiDitta(int modo)
{
    // A delete (mode 2) needs no checks.
    if (modo == 2)
        return true;
    memtable::TnuvMemTable& ditte = *TabellaCorrente;
    // An edit on an empty table counts as an add, as in SalvaRecord.
    const bool aggiunta = modo == 0 || ditte.IsEmpty();
    const std::string nome = Testo(EditS_DenominazioneBreve);
    // The stored name and sharing flags are read before anything changes. For an add they are an
    // empty name and all false.
    const std::string memorizzato = aggiunta ? "" : ditte.FieldByName("DenominazioneBreve")->AsString();
    std::vector<bool> flagMemorizzati;
    for (const std::string& t : TabelleDitta())
        flagMemorizzati.push_back(!aggiunta && ditte.FieldByName("Cnd" + t)->AsBoolean());

    std::string messaggio = ControllaDenominazioneBreve(nome);
    // The last argument tells the uniqueness check whether the current row is being edited.
    if (messaggio.empty())
        messaggio = ControllaChiaveUnivoca(ditte, "DenominazioneBreve", "Denominazione Breve", nome, !aggiunta);
    if (!messaggio.empty()) {
        // "Aggiungi" on the company shown: its short name is ready to be typed over.
        RifiutaCampo(EditS_DenominazioneBreve, messaggio);
        EditS_DenominazioneBreve->selectAll();
        return false;
    }

    data::TDC& dc = *data::DC;
    const bool invariato = !aggiunta && nome == memorizzato;
    CondivisioneTabella c;
    c.aggiunta = aggiunta;
    c.nomeInvariato = invariato;
    c.cartellaCondivisa = dc.CartellaDatiDitta(true, "Data", "");
    // For an add, the folder of the new name. Otherwise the folder of the stored name, which is
    // the one on disk now.
    c.cartellaDitta = dc.CartellaDatiDitta(false, "Data", aggiunta ? nome : memorizzato);
    // Any rename left from an earlier validation is dropped before this one starts.
    rinomina_.reset();
    try {
        // A new company never takes up what a renamed or deleted one left
        // under its name; a renamed one holds its folder from here to its save.
        if (aggiunta)
            messaggio = data::LiberaCartellaDitta(c.cartellaDitta, nome, dc.AttesaTabelle);
        else if (!invariato) {
            rinomina_ = std::make_unique<data::RinominaDitta>(c.cartellaDitta, dc.AttesaTabelle);
            if (!rinomina_->Preso()) messaggio = data::TestoInUso(c.cartellaDitta, memorizzato);
        }
    } catch (const std::exception& e) {
        // An exception's text becomes the message, so it is refused the same way as a failed
        // check.
        messaggio = e.what();
    }
    if (!messaggio.empty()) {
        // The hold on the folder is released before refusing, so the folder is not held while the
        // user fixes the name.
        rinomina_.reset();
        RifiutaCampo(EditS_DenominazioneBreve, messaggio);
        return false;
    }
    for (std::size_t i = 0; i < TabelleDitta().size(); ++i) {
        c.tabella = TabelleDitta()[i];
        const auto* casella = findChild<QCheckBox*>(QString::fromStdString("EditB_Cnd" + c.tabella));
        // A box that is not found counts as unchecked. Each table gets the state of its box and
        // the flag stored before the edit.
        c.propria = casella && casella->isChecked();
        c.propriaMemorizzata = flagMemorizzati[i];
        DuplicaTabellaDitta(c);
    }

    if (rinomina_) {
        try {
            // The held folder is made ready to move to the folder of the new name.
            messaggio = rinomina_->Prepara(dc.CartellaDatiDitta(false, "Data", nome), nome);
        } catch (const std::exception& e) {
            messaggio = e.what();
        }
        if (!messaggio.empty()) {
            rinomina_.reset();
            // This refusal is shown on LabelInfo, not on the name field.
            support::MostraErroreCampo(LabelInfo, messaggio);
            return false;
        }
    }
    return true;
}

bool TFormDatiDitta::SalvaRecord(int modo)
{
    const bool aggiunta = modo == 0 || TabellaCorrente->IsEmpty();
    // Read before the base save, which writes the row under the new name. Adds and deletes leave
    // it empty, which skips the rename callback at the end.
    const std::string memorizzato =
        aggiunta || modo == 2 ? "" : TabellaCorrente->FieldByName("DenominazioneBreve")->AsString();
    // A company without a colour of its own takes the one it is shown with.
    if (modo != 2 && support::TestoInIntDef(Testo(EditS_Colore), ColoreDittaPredefinito) == ColoreDittaPredefinito)
        EditS_Colore->setText(QString::number(ColoreDittaPredefinito));
    // The rename prepared by ValidaDatiDitta ends with this command, however
    // it ends: finished when the company table was saved under the new name,
    // else undone, the row in memory back under its stored name.
    const struct Rilascio {
        // Bound to rinomina_ so that it is reset on every exit, including an exception from the
        // base save.
        std::unique_ptr<data::RinominaDitta>& rinomina;
        ~Rilascio() { rinomina.reset(); }
    } rilascio{rinomina_};
    const bool salvato = TFormTabellaBase::SalvaRecord(modo);
    if (rinomina_) {
        // Concludi runs whether or not the save succeeded. On failure the row typed under the new
        // name gets its stored name back.
        rinomina_->Concludi();
        if (!salvato) RiportaNome(Testo(EditS_DenominazioneBreve), memorizzato);
    }
    if (!salvato)
        return false;
    const std::string nome = Testo(EditS_DenominazioneBreve);
    // Called only for edits that changed a stored, non-empty name, with the old name first and
    // then the new one.
    if (modo == 1 && !memorizzato.empty() && nome != memorizzato && OnRinomina)
        OnRinomina(memorizzato, nome);
    return true;
}

void TFormDatiDitta::RiportaNome(const std::string& nome, const std::string& memorizzato)
{
    memtable::TnuvMemTable& ditte = *TabellaCorrente;
    // Nothing is done when the names match, when the table is not browsing (for example still in
    // edit after a failed post), or when no row has the typed name. Locate leaves that row
    // current.
    if (nome == memorizzato || ditte.State() != db::dsBrowse ||
        !ditte.Locate("DenominazioneBreve", db::Variant(nome), {}))
        return;
    // Controls are detached while the name is written back, so the grid and fields do not follow
    // the edit as it is made.
    const db::TDataSet::ControlsDisabledScope silenzio(ditte);
    ditte.Edit();
    ditte.FieldByName("DenominazioneBreve")->SetAsString(memorizzato);
    ditte.Post();
}

void TFormDatiDitta::BtnColoreClick()
{
    // The dialog starts from the stored colour, or from the default when the text is not a number.
    // The text changes only when the choice is confirmed, which repaints the edit through
    // EditS_ColoreChange.
    int colore = support::TestoInIntDef(Testo(EditS_Colore), ColoreDittaPredefinito);
    if (support::UserDialogs::Current().ChooseColour(colore))
        EditS_Colore->setText(QString::number(colore));
}

void TFormDatiDitta::EditS_ColoreChange()
{
    const QColor colore =
        support::ColoreQt(support::TColor(support::TestoInIntDef(Testo(EditS_Colore), ColoreDittaPredefinito)));
    // Background and text share one colour, so the edit shows the colour and hides its number.
    EditS_Colore->setStyleSheet(QString("background: %1; color: %1;").arg(colore.name()));
}

} // namespace masterdata
