// The main window's companies (pop-up, selection, the first company, colours),
// its branding panel, the web and assistance items of "&Help", the tip of the
// day and the update panel.
#include "documents/ui/AnteprimaFattura.h"

#include "data/DataModule.h"
#include "data/DittaCorrente.h"
#include "data/SupportDB.h"
#include "data/ui/MenuDaTabella.h"
#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/IdentificativoInstallazione.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "platform/db/Field.h"
#include "platform/rtl/Streams.h"
#include "platform/widgets/Controls.h"

#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace documents {
namespace {

// The unit name that every error report in this file passes to GestisciEccezione, beside the name
// of the failing step.
const char* const Unita = "AnteprimaFatturaAziende";

// The colour goes through its RGB form to a Qt colour, whose name is the text literal that
// ColoraPulsanti puts into its style sheet.
QString Esadecimale(support::TColor colore)
{
    return support::ColoreQt(support::ColoreInRGB(colore)).name();
}

} // namespace

// The current company is read from the label's "Azienda" property, not from its text. SenzaAzienda
// empties both, so an empty result means no company is open. AziendaRinominata changes only the
// property, so the text can still show the old name while this returns the new one.
std::string TFormAnteprimaFattura::AziendaCorrente() const
{
    return LblAzienda->property("Azienda").toString().toStdString();
}

// Without the data module the menu is left as it was. Each item's click selects the company whose
// short name is the item's text. An exception from that selection is reported under
// "PopAziendaClick" rather than leaving the menu handler.
void TFormAnteprimaFattura::CaricaMenuAziende()
{
    if (!data::DC)
        return;
    data::RiempiMenuDaTabella(*PopMenuAziende, data::DC->TabellaDitta, "DenominazioneBreve", 3, [this](QAction* a) {
        const std::string nome = a->text().toStdString();
        try {
            SelezionaAzienda(nome);
        } catch (const std::exception& e) {
            support::GestisciEccezione("", e, "PopAziendaClick", __LINE__, Unita, 1);
        }
    });
}

// SeguiAziendaCorrente runs before the menu is filled, so a rename or a deletion is dealt with
// first. The menu then lists what is left. It opens at the panel's bottom-left corner.
void TFormAnteprimaFattura::PnlAziendeClick()
{
    // The menu lists the companies as the table's file holds them now: other
    // programs add, rename and delete companies.
    if (data::DC)
        SeguiAziendaCorrente();
    CaricaMenuAziende();
    PopMenuAziende->popup(PnlAziende->mapToGlobal(QPoint(0, PnlAziende->height())));
}

// With no records the user is asked for a first company. Otherwise the company selected is the
// record the table's cursor stands on, not a name chosen here.
void TFormAnteprimaFattura::SelezionaAziendaIniziale()
{
    if (!data::DC)
        return;
    if (data::DC->TabellaDitta.IsEmpty()) {
        ChiediNuovaAzienda();
        return;
    }
    SelezionaAzienda(data::DC->TabellaDitta.FieldByName("DenominazioneBreve")->AsString());
}

// Both the registry callback and the data module are needed, or nothing happens. Renames and
// deletions found after the window closes are handled inside SeguiAziendaCorrente. A company still
// Presente is selected again, which reloads its tables and colours after any edits. The menu is
// rebuilt last, so it matches the table.
void TFormAnteprimaFattura::BtnDittaClick()
{
    if (!ApriTabellaDitte || !data::DC)
        return;
    // The window opens on the companies as the table's file holds them now.
    SeguiAziendaCorrente();
    ApriTabellaDitte();
    // The company that was current, found again by its short name (the
    // window followed a rename of its own): nobody is moved into another
    // company without being told.
    if (AziendaCorrente().empty())
        SelezionaAziendaIniziale();
    else if (const data::DittaRitrovata r = SeguiAziendaCorrente(); r.esito == data::DittaRitrovata::Esito::Presente)
        SelezionaAzienda(r.nome);
    CaricaMenuAziende();
}

// Needs data::DC to be set, since it is dereferenced. If re-reading the table fails, the error is
// shown and the company is looked up in the copy already in memory. Rinominata: the user is told
// and the new name is selected. Eliminata with an empty table: a warning, then no company.
// Eliminata otherwise: the record under the cursor is offered; "No" leaves no company. Presente
// changes nothing here, and the caller decides what to do with the result.
data::DittaRitrovata TFormAnteprimaFattura::SeguiAziendaCorrente()
{
    using Esito = data::DittaRitrovata::Esito;
    data::TDC& dc = *data::DC;
    const std::string corrente = AziendaCorrente();
    data::DittaRitrovata r;
    try {
        r = data::RileggiDitte(dc, corrente);
    } catch (const std::exception& e) {
        // The table as this program last read it.
        support::GestisciEccezione("Non è stato possibile leggere la tabella delle aziende.\n" + std::string(e.what()),
                                   e, "SeguiAziendaCorrente", __LINE__, Unita, 1);
        r = data::RitrovaDitta(dc, corrente);
    }
    if (r.esito == Esito::Rinominata) {
        support::MessaggioInformazione("La ditta \"" + corrente + "\" è stata rinominata \"" + r.nome +
                                       "\" da un altro programma: ora è aperta la ditta \"" + r.nome + "\".");
        SelezionaAzienda(r.nome);
    } else if (r.esito == Esito::Eliminata) {
        if (dc.TabellaDitta.IsEmpty()) {
            support::MessaggioAvvisoTitolo("La ditta \"" + corrente + "\" è stata eliminata.", "Ditta eliminata");
            SenzaAzienda();
            return r;
        }
        // The company offered is whichever record the table's cursor stands on after the re-read.
        const std::string prima = dc.TabellaDitta.FieldByName("DenominazioneBreve")->AsString();
        if (support::MostraMessaggio("La ditta \"" + corrente + "\" è stata eliminata. Aprire la ditta \"" + prima +
                                         "\"?\n\nCon \"No\" nessuna ditta resta aperta: sceglierne una dal menu "
                                         "delle aziende.",
                                     "Ditta eliminata", support::MB_YESNO | support::MB_ICONWARNING) ==
            support::IDYES)
            SelezionaAzienda(prima);
        else
            SenzaAzienda();
    }
    return r;
}

// True only when both the check on the table as held and a fresh re-read report a rename. Loading
// the renamed company refills the customer and article tables of the document being composed. So
// both are saved as strings first and loaded back afterwards.
bool TFormAnteprimaFattura::ApriDittaRinominata()
{
    data::TDC& dc = *data::DC;
    // The company stays current, as the user sees it, unless its rename is followed.
    if (data::CercaDitta(dc, AziendaCorrente()).esito != data::DittaRitrovata::Esito::Rinominata)
        return false;
    const data::DittaRitrovata r = data::RileggiDitte(dc, AziendaCorrente());
    if (r.esito != data::DittaRitrovata::Esito::Rinominata)
        return false;
    // The company's load gives the in-document tables their samples: what
    // is being composed is put back as typed.
    memtable::TnuvMemTable* const composte[] = {&dc.TabellaClienteInFattura, &dc.TabellaArticoliInFattura};
    // One saved string per table, in the same order as composte, so that byte[i] goes back into
    // composte[i].
    std::vector<std::string> byte;
    for (memtable::TnuvMemTable* t : composte)
        byte.push_back(t->SaveToStringViaFormat(&dc.SaveFormat));
    SelezionaAzienda(r.nome);
    for (std::size_t i = 0; i < byte.size(); ++i) {
        rtl::TStringStream stream(byte[i]);
        composte[i]->LoadFromStreamViaFormat(stream, &dc.SaveFormat);
    }
    return true;
}

// Clearing both the label text and the property makes AziendaCorrente return empty. Only the
// listed menu captions and BtnDitta stay enabled. senzaAzienda_ tells the next successful
// SelezionaAzienda to enable everything again.
void TFormAnteprimaFattura::SenzaAzienda()
{
    LblAzienda->setText(QString());
    LblAzienda->setProperty("Azienda", QString());
    try {
        vista_->MostraDocumentoVuoto();
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "SenzaAzienda", __LINE__, Unita, 1);
    }
    AbilitaSolo({"Importa Archivio", "Esporta Archivio", "&Documenti", "&Backup", "&Aziende", "&Esci...",
                 "&Tabelle"},
                {BtnDitta});
    senzaAzienda_ = true;
}

// Needs data::DC. The record found must carry exactly nomeBreve; otherwise an error is shown and
// nothing changes. Once the label, the tables and the colours are set, the document, notes,
// formats and styles are reset.
void TFormAnteprimaFattura::SelezionaAzienda(const std::string& nomeBreve)
{
    data::TDC& dc = *data::DC;
    if (!data::LocalizzaRecord(dc.TabellaDitta, "DenominazioneBreve", nomeBreve) ||
        dc.TabellaDitta.FieldByName("DenominazioneBreve")->AsString() != nomeBreve) {
        support::MessaggioErroreChiave("MsgErr.CantFindCompany",
                                       "Non è stato possibile recuperare i dati dell'azienda indicata");
        return;
    }
    LblAzienda->setText(QString::fromStdString(nomeBreve));
    LblAzienda->setProperty("Azienda", QString::fromStdString(nomeBreve));
    if (senzaAzienda_) {
        senzaAzienda_ = false;
        AbilitaTutto(true);
    }
    const std::vector<data::ErroreCaricamento> errori = dc.LoadTabelle();
    // The record is located again after LoadTabelle, because the colour below is read from the
    // table's current record.
    data::LocalizzaRecord(dc.TabellaDitta, "DenominazioneBreve", nomeBreve);
    if (!errori.empty()) support::MessaggioErrore(TestoTabelleNonCaricate(errori));

    // colori_ must be loaded before the panel, the menu styles and the buttons use it.
    coloreAzienda_ = ColoreAzienda(dc.TabellaDitta.FieldByName("Colore")->AsInteger());
    CaricaColori();
    support::ImpostaColorePannello(PnlAziende, coloreAzienda_);
    ApplicaStiliMenu();
    // PnlAppunti is found by name and may be absent, hence the null check on every container.
    for (QWidget* contenitore : {static_cast<QWidget*>(BarraPulsantiFattura),
                                 static_cast<QWidget*>(BarraPulsantiStampa),
                                 findChild<QWidget*>("PnlAppunti")})
        if (contenitore)
            ColoraPulsanti(contenitore);

    // One handler for the five steps: the first one that throws skips the ones after it.
    try {
        vista_->MostraDocumentoVuoto();
        AggiornaElencoAppunti();
        VerificaFormatiAzienda();
        vista_->AggiornaElencoStili();
        vista_->SvuotaTipoFormato();
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "SelezionaAzienda", __LINE__, Unita, 1);
    }
}

// Whatever the answer, if the table now has a record, that company is selected and every control
// is enabled. Otherwise the window is left with no company.
void TFormAnteprimaFattura::ChiediNuovaAzienda()
{
    const int si = 6;
    if (support::MostraMessaggio("Per utilizzare il programma è necessario inserire almeno una azienda. "
                                 "Inserire ora?",
                                 "Nessuna azienda definita", 52) == si &&
        ApriTabellaDitte)
        ApriTabellaDitte();
    if (data::DC && !data::DC->TabellaDitta.IsEmpty()) {
        SelezionaAziendaIniziale();
        AbilitaTutto(true);
        return;
    }
    SenzaAzienda();
}

void TFormAnteprimaFattura::CaricaColori()
{
    // The colour sets come from the company's colour and the user's configuration.
    // ApplicaStiliMenu and ColoraPulsanti read colori_.Attivi(), so this has to run before them.
    colori_ = documents::CaricaColori(coloreAzienda_, *support::ConfigurazioneUtente());
}

void TFormAnteprimaFattura::ColoraPulsanti(QWidget* contenitore)
{
    // %1 is FondoVoce, %2 BordoVoce, %3 FondoSelezionato and %4 BordoSelezionato. Disabled buttons
    // keep the normal fill and border.
    const ColoriMenu& c = colori_.Attivi();
    // The keyboard focus is a dotted border on the normal fill: a button that
    // keeps the focus after its menu or window closed looks released, not
    // pressed; the mouse over a button fills it with the selected colours.
    const QString foglio = QString("QToolButton, QPushButton { background: %1; border: 1px solid %2; "
                                   "border-radius: 2px; padding: 2px; }"
                                   "QToolButton:focus { border: 1px dotted %4; }"
                                   "QToolButton:hover, QPushButton:hover { background: %3; border-color: %4; }"
                                   "QToolButton:disabled, QPushButton:disabled { background: %1; border-color: %2; }")
                               .arg(Esadecimale(c.FondoVoce), Esadecimale(c.BordoVoce), Esadecimale(c.FondoSelezionato),
                                    Esadecimale(c.BordoSelezionato));
    // Only direct children of the container, and only the three flat and picture button classes,
    // get the sheet. Nested or other widgets keep their own look.
    for (QWidget* figlio : contenitore->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString classe = figlio->metaObject()->className();
        if (qobject_cast<widgets::TFlatSpeedButton*>(figlio) || qobject_cast<widgets::TFlatButton*>(figlio) ||
            qobject_cast<widgets::TPNGButton*>(figlio))
            figlio->setStyleSheet(foglio);
    }
}

// If loading throws, the error is reported and personalizzazione_ keeps its previous value. Not
// present: the whole container is hidden. Present but not valid: it stays shown with its labels
// untouched. Valid: the labels take CustomId and CustomHint, and the panel takes a colour only if
// ColorePersonalizzato gives one.
void TFormAnteprimaFattura::CaricaPersonalizzazione()
{
    try {
        personalizzazione_ = documents::CaricaPersonalizzazione(support::CartellaApplicazione("Config") + "Custom.dat",
                                                                support::ConfigurazioneApplicazione());
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "CaricaPersonalizzazione", __LINE__, Unita, 2);
    }
    if (!personalizzazione_.Presente) {
        PnlCustomContainer->hide();
        return;
    }
    if (!personalizzazione_.Valida())
        return;
    LblCustom->setText(QString::fromStdString(personalizzazione_.Valore("CustomId")));
    LblCustom->setToolTip(QString::fromStdString(personalizzazione_.Valore("CustomHint")));
    support::TColor colore = 0;
    if (ColorePersonalizzato(personalizzazione_, colore))
        support::ImpostaColorePannello(PnlCustom, colore);
}

void TFormAnteprimaFattura::LblCustomClick()
{
    // An empty CustomUrl opens nothing.
    const std::string indirizzo = personalizzazione_.Valore("CustomUrl");
    if (!indirizzo.empty())
        support::UserDialogs::Current().ShellOpen(indirizzo);
}

// A release on the company panel, the company label or PnlCustom opens the companies menu. The
// custom label opens its address. Enter and Leave on the three labels change their text colour.
// Every event except the consumed update click still goes on to QMainWindow::eventFilter.
bool TFormAnteprimaFattura::eventFilter(QObject* oggetto, QEvent* evento)
{
    const auto tipo = evento->type();
    if (tipo == QEvent::MouseButtonRelease) {
        if (oggetto == PnlAziende || oggetto == LblAzienda || oggetto == PnlCustom)
            PnlAziendeClick();
        else if (oggetto == LblCustom)
            LblCustomClick();
        else if (oggetto == LblAggiornamenti || oggetto == BtnAggiornamenti) {
            LblAggiornamentiClick();
            // Taken here: the panel under the label would show the box again.
            return true;
        }
    } else if ((tipo == QEvent::Enter || tipo == QEvent::Leave) &&
               (oggetto == LblAzienda || oggetto == LblCustom || oggetto == LblAggiornamenti)) {
        auto* etichetta = static_cast<QWidget*>(oggetto);
        QColor colore = Qt::white;
        // On entering, the text becomes the parent's background lightened by 40. On leaving, or
        // with no parent, it goes back to white.
        if (tipo == QEvent::Enter && etichetta->parentWidget())
            colore = support::ColoreQt(support::SchiarisciColore(
                support::ColoreDaQt(etichetta->parentWidget()->palette().color(QPalette::Window)), 40));
        QPalette p = etichetta->palette();
        p.setColor(QPalette::WindowText, colore);
        etichetta->setPalette(p);
    }
    return QMainWindow::eventFilter(oggetto, evento);
}

void TFormAnteprimaFattura::CaricaVociWeb()
{
    // One unnamed item per entry of VociWeb, with picture tag 38. The status tip holds the address
    // that the click opens, and the tooltip repeats it.
    for (const VoceMenu& v : VociWeb(personalizzazione_)) {
        widgets::TMenuItem* voce = support::CreaVoceMenu(
            this, PopWeb, "", v.Didascalia,
            [](widgets::TMenuItem* voce) {
                // PopWebClick: the item's hint is its address.
                support::UserDialogs::Current().ShellOpen(voce->statusTip().toStdString());
            },
            38, -1);
        voce->setStatusTip(QString::fromStdString(v.Suggerimento));
        voce->setToolTip(voce->statusTip());
    }
    PopWeb->setToolTipsVisible(true);
}

void TFormAnteprimaFattura::CaricaVociAssistenza()
{
    int numero = 0;
    // The items are named PopAssistenzaVoce1, PopAssistenzaVoce2 and so on, in the order
    // VociAssistenza gives them. Each click passes its status tip to PopAssistClick.
    for (const VoceMenu& v : VociAssistenza(personalizzazione_, support::LeggiIdentificativoInstallazione())) {
        widgets::TMenuItem* voce = support::CreaVoceMenu(
            this, PopAssistenza, "PopAssistenzaVoce" + std::to_string(++numero), v.Didascalia,
            [this](widgets::TMenuItem* voce) { PopAssistClick(voce->statusTip().toStdString()); }, 37, -1);
        voce->setStatusTip(QString::fromStdString(v.Suggerimento));
        voce->setToolTip(voce->statusTip());
    }
    PopAssistenza->setToolTipsVisible(true);
}

// avvio is forwarded to the callback; the "Suggerimenti del giorno" item passes false. A failure
// is reported, not thrown.
void TFormAnteprimaFattura::ProcessHints(bool avvio)
{
    try {
        if (OnSuggerimenti)
            OnSuggerimenti(avvio);
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "ProcessHints", __LINE__, Unita, 2);
    }
}

void TFormAnteprimaFattura::AvviaControlloVersione()
{
    // The state for code -1 is shown before the check starts, so the panel changes even if no
    // callback is set.
    MostraStatoAggiornamenti(-1);
    if (OnControlloVersione)
        OnControlloVersione();
}

// An unknown code leaves the panel as it was. A non-empty descrizione replaces the state's default
// hint. That hint goes to the tooltips of both controls, which LblAggiornamentiClick later shows.
void TFormAnteprimaFattura::MostraStatoAggiornamenti(int codice, const std::string& descrizione)
{
    StatoAggiornamenti stato;
    if (!StatoPerCodice(codice, stato))
        return;
    if (!descrizione.empty())
        stato.Suggerimento = descrizione;
    const QString suggerimento = QString::fromStdString(stato.Suggerimento);
    BtnAggiornamenti->setToolTip(suggerimento);
    LblAggiornamenti->setToolTip(suggerimento);
    LblAggiornamenti->setText(QString::fromStdString(stato.Didascalia));
    support::ImpostaColoriPannello(BtnAggiornamenti, stato.Colore, 120);
}

void TFormAnteprimaFattura::LblAggiornamentiClick()
{
    // The box shows the label's tooltip, which is the last hint MostraStatoAggiornamenti set.
    support::MessaggioInformazioneTitolo(LblAggiornamenti->toolTip().toStdString(), "Stato versione");
}

} // namespace documents
