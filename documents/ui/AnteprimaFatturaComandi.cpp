// The main window's menus and command table: the main menu and pop-up menus
// with their picture numbers, the menus built at run time (templates, the
// mirrored "Autocomposizione Documento" and "Esporta Documento"), the handlers
// of the commands that work here, and the restricted command sets.
#include "documents/ui/AnteprimaFattura.h"
#include "documents/Composizione.h"

#include "documents/VistaDocumento.h"
#include "documents/ui/AnteprimaDocumento.h"
#include "documents/ui/PannelloAppunti.h"
#include "documents/ui/StileMenuIcona.h"

#include "archive/ArchivioDocumenti.h"

#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/Supporto.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/CollegaComando.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/MenuFiles.h"
#include "Support/ui/StileMenu.h"
#include "data/DataModule.h"
#include "platform/report/ui/TrpPreview.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace documents {
namespace {

// The picture of a menu tag: "Menu" + number up to 39, the export pictures
// appended after them from 40 on.
std::string NomeImmagine(int tag)
{
    // Tag 17 gives "Menu17", and tag 41 gives "Esporta02" (41 - 39). The 24-character buffer holds
    // either form.
    char nome[24];
    if (tag <= 39)
        std::snprintf(nome, sizeof nome, "Menu%02d", tag);
    else
        std::snprintf(nome, sizeof nome, "Esporta%02d", tag - 39);
    return nome;
}

// A copied menu's items take the enabled state of their sources.
void CopiaAbilitazione(const QMenu& sorgente, QMenu& copia)
{
    // Items are paired by position up to the shorter list, going into sub-menus that exist on both
    // sides. A copy with its items in another order would take the wrong states.
    const QList<QAction*> da = sorgente.actions(), a = copia.actions();
    for (qsizetype i = 0; i < std::min(da.size(), a.size()); ++i) {
        a[i]->setEnabled(da[i]->isEnabled());
        if (da[i]->menu() && a[i]->menu())
            CopiaAbilitazione(*da[i]->menu(), *a[i]->menu());
    }
}

} // namespace

// An item with no handler. Its tag is also its picture number through NomeImmagine, as
// ImpostaImmaginiMenu uses it.
widgets::TMenuItem* TFormAnteprimaFattura::Voce(QMenu* menu, const char* nome, const char* didascalia, int tag)
{
    return support::CreaVoceMenu(this, menu, nome, didascalia, nullptr, tag, -1);
}

// The item and its sub-menu share one object name, so lookups by name must filter by type. For
// example, CreaMenuDinamici asks findChild for a TMenuItem to get the item rather than the QMenu.
QMenu* TFormAnteprimaFattura::Sottomenu(QMenu* menu, const char* nome, const char* didascalia, int tag)
{
    widgets::TMenuItem* voce = Voce(menu, nome, didascalia, tag);
    auto* sotto = new QMenu(menu);
    sotto->setObjectName(nome);
    sotto->setTitle(QString::fromUtf8(didascalia));
    voce->setMenu(sotto);
    return sotto;
}

void TFormAnteprimaFattura::CreaMenu()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName("MainMenu");
    setMenuBar(MainMenu);
    // Each top-level menu and its menu action carry the same object name.
    const auto primo = [this](const char* nome, const char* didascalia) {
        auto* m = new QMenu(QString::fromUtf8(didascalia), MainMenu);
        m->setObjectName(nome);
        m->menuAction()->setObjectName(nome);
        MainMenu->addMenu(m);
        return m;
    };

    MenuDocumenti = primo("MenuDocumenti", "&Documenti");
    Sottomenu(MenuDocumenti, "PopupAutocomposizioneDocumento", "&Autocomposizione Documento", 1);
    Voce(MenuDocumenti, "PopupMastrinoCliente", "Mastrino Cliente", 23);
    Voce(MenuDocumenti, "PopupRiepilogoFatture", "Riepilogo Documenti", 22);
    Voce(MenuDocumenti, "PopupStampaMultipla", "Stampe Multiple", 13);
    MenuDocumenti->addSeparator();
    Voce(MenuDocumenti, "PopupStampaDocumento", "S&tampa Documento", 19);
    Voce(MenuDocumenti, "PopupImpostaStampante", "Imposta Stam&pante", 14);
    QMenu* zoom = Sottomenu(MenuDocumenti, "MenuZoom", "&Zoom", 17);
    Voce(zoom, "PopupZoomAvanti", "Avanti", 17);
    Voce(zoom, "PopupZoomIndietro", "Indietro", 16);
    Voce(zoom, "PopupZoomMargini", "Larghezza Margini", 18);
    QMenu* percentuale = Sottomenu(zoom, "MenuPercentuale", "Percentuale...", 0);
    // Each item's caption is its number plus "%", and its click sets the preview zoom to that
    // number: 150 shows "150%" and calls ImpostaZoom(150).
    const std::pair<const char*, int> livelli[] = {{"N101", 10},  {"N251", 25},  {"N501", 50},  {"N751", 75},
                                                   {"N1001", 100}, {"N1501", 150}, {"N2001", 200}, {"N3001", 300},
                                                   {"N4001", 400}, {"N1401", 500}};
    for (const auto& [nome, livello] : livelli) {
        const std::string didascalia = std::to_string(livello) + "%";
        Voce(percentuale, nome, didascalia.c_str(), 0)->OnClick = [this, livello = livello](widgets::TMenuItem*) {
            anteprima_->ImpostaZoom(livello);
        };
    }
    // Created empty here, as is the "Autocomposizione" sub-menu. CreaMenuDinamici replaces each
    // with a copy of PopupEsportaStampa or PopupNuovoDocumento.
    Sottomenu(MenuDocumenti, "PopupEsportaDocumento", "Esporta Documento", 40);
    Voce(MenuDocumenti, "PopupInviaDocumento", "Invia Documento", 20);
    Voce(MenuDocumenti, "MenuReplicaDocumento", "Replica documento", 39);
    QMenu* riba = Sottomenu(MenuDocumenti, "PopRiba", "Genera Ri.Ba.", 36);
    Voce(riba, "PopRibaElettronica", "Genera Ri.Ba. elettronica (standard CBI)", 36);
    Voce(riba, "PopRibaCartacea", "Genera Ri.Ba. cartacea", 19);
    MenuDocumenti->addSeparator();
    QMenu* backup = Sottomenu(MenuDocumenti, "PopBackup", "&Backup", 34);
    Voce(backup, "PopupImportaArchivio", "Importa Archivio", 33);
    Voce(backup, "PopupEsportaArchivio", "Esporta Archivio", 32);
    Voce(backup, "Gestionebackup1", "Gestione backup", 34);
    MenuDocumenti->addSeparator();
    Voce(MenuDocumenti, "PopEsci", "&Esci...", 35)->OnClick = [this](widgets::TMenuItem*) { PopEsciClick(); };

    QMenu* tabelle = primo("MenuTabelle", "&Tabelle");
    Voce(tabelle, "PopAziende", "&Aziende", 12);
    QMenu* clienti = Sottomenu(tabelle, "PopClienti", "&Clienti", 30);
    Voce(clienti, "PopAnagraficaClienti", "Anagrafica clienti", 30);
    Voce(clienti, "PopGruppiClienti", "Gruppi Clienti", 12);
    Voce(clienti, "PopGruppi", "Gruppi", 12);
    Voce(tabelle, "PopArticoli", "&Articoli", 31);
    Voce(tabelle, "PopAliquoteIva", "Aliquote Iva", 12);
    Voce(tabelle, "PopContributi", "C&ontributi", 12);
    Voce(tabelle, "PopupUnitaMisura", "Unità di misura", 12);
    Voce(tabelle, "PopupCommenti", "Commenti", 12);
    Voce(tabelle, "PopupDiciture", "Diciture stampa", 12);
    Voce(tabelle, "PopDatiTrasporto", "Dati trasporto", 12);
    Voce(tabelle, "PopupFormatiDiStampa", "Formati di stampa", 12);
    tabelle->addSeparator();
    QMenu* importazione = Sottomenu(tabelle, "PopImportazione", "Importazione", 0);
    Voce(importazione, "PopImportaArticoli", "Importa Articoli da Pennaverde 2.9.x", 0);
    Voce(importazione, "PopImportaClienti", "Importa Clienti da Pennaverde 2.9.x", 0);
    Voce(importazione, "PopImportaDitte", "Importa Ditte da Pennaverde 2.9.x", 0);
    Voce(importazione, "PopImportaFatture", "Importa Fatture da Pennaverde 2.9.x", 0);
    QMenu* campi = Sottomenu(tabelle, "PopupAggiungiCampi", "Aggiungi campi", 28);
    Voce(campi, "PopupAggiungiCampiClienti", "Clienti", 30);
    Voce(campi, "PopupAggiungiCampiArticoli", "Articoli", 31);

    QMenu* impostazioni = primo("MenuImpostazioni", "&Impostazioni");
    Voce(impostazioni, "PopupImpostazioniFatture", "&Fatture", 15);
    Voce(impostazioni, "PopupInterfaccia", "&Interfaccia", 15);
    Voce(impostazioni, "PopupEMail", "E-Mail", 15);
    Voce(impostazioni, "PopupImpostazioni", "&Tutte le impostazioni", 15);

    QMenu* visualizza = primo("MenuVisualizza", "&Visualizza");
    Voce(visualizza, "PopAppuntiNote", "Appunti e note", 29);
    Voce(visualizza, "PopHintOfTheDay", "Suggerimenti del giorno", 27);

    QMenu* formato = primo("MenuFormato", "Formato");
    Voce(formato, "PopupModificaFormato", "Modifica formato corrente", 21);
    Voce(formato, "PopRipristinaFormati", "Ripristina tutti i formati", 0);

    QMenu* help = primo("MenuHelp", "&Help");
    widgets::TMenuItem* guida = Voce(help, "GuidadiPennaverdeLite1", "Guida di Pennaverde", 24);
    guida->setShortcut(Qt::Key_F1);
    guida->setShortcutContext(Qt::ApplicationShortcut);
    Voce(help, "PopupAutore", "Autore", 25);
    Voce(help, "PopupDonazioni", "Donazioni", 26);
    // Kept as members, since CaricaVociAssistenza and CaricaVociWeb fill these two sub-menus.
    PopAssistenza = Sottomenu(help, "PopAssistenza", "Assistenza...", 37);
    PopWeb = Sottomenu(help, "PopWeb", "Sul web...", 38);

    // Pop-up menus.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    Voce(PopupMenu, "PopupPaginaPrecedente", "Pagina Precedente", 0);
    Voce(PopupMenu, "PopupPaginaSuccessiva", "Pagina Successiva", 0);
    Voce(PopupMenu, "PopupZoomAvantiMenu", "Zoom Avanti", 0);
    Voce(PopupMenu, "PopupZoomIndietroMenu", "Zoom Indietro", 0);
    Voce(PopupMenu, "PopupZoomMarginiMenu", "Zoom Margini", 0);
    Voce(PopupMenu, "PopupStampaMenu", "Stampa", 0);
    Voce(PopupMenu, "PopupImpostaStampanteMenu", "Imposta Stampante", 0);

    PopupNuovoDocumento = new QMenu(this);
    PopupNuovoDocumento->setObjectName("PopupNuovoDocumento");
    Voce(PopupNuovoDocumento, "PopupNuovaFattura", "Fattura", 1);
    Voce(PopupNuovoDocumento, "PopupNuovaNotaAccredito", "Nota d'accredito", 7);
    Voce(PopupNuovoDocumento, "PopupNuovaFatturaAccompagnatoria", "Fattura accompagnatoria", 4);
    Voce(PopupNuovoDocumento, "PopupNuovoDDT", "Documento di trasporto", 8);
    Voce(PopupNuovoDocumento, "PopupNuovoPreventivo", "Preventivo", 9);
    // The templates found on disk fill this sub-menu in CaricaMenuModelli; here it stays empty.
    PopupFatturaDaModello = Sottomenu(PopupNuovoDocumento, "PopupFatturaDaModello", "Da modello", 3);
    // The templates' descriptions show as the pointer rests on their items.
    PopupFatturaDaModello->setToolTipsVisible(true);
    QMenu* altri = Sottomenu(PopupNuovoDocumento, "PopupDaAltriDocumenti", "Da altri documenti", 10);
    Voce(altri, "PopupDaAltriFattura", "Fattura", 1);
    Voce(altri, "PopupDaAltriNotaAccredito", "Nota d'accredito", 7);
    Voce(altri, "PopupDaAltriFatturaAccompagnatoria", "Fattura accompagnatoria", 4);
    Voce(altri, "PopupDaAltriDDT", "Documento di trasporto", 8);
    Voce(altri, "PopupDaAltriPreventivo", "Preventivo", 9);
    Voce(PopupNuovoDocumento, "PopReplicaDocumento", "Replica documento", 39);

    PopupModificaDocumento = new QMenu(this);
    PopupModificaDocumento->setObjectName("PopupModificaDocumento");
    Voce(PopupModificaDocumento, "PopupModifica", "Modifica documento", 5);
    Voce(PopupModificaDocumento, "PopupSproteggiDoc", "Sproteggi documento", 11);
    Voce(PopupModificaDocumento, "PopupChiudi", "Chiudi documento", 6);

    PopupEsportaStampa = new QMenu(this);
    PopupEsportaStampa->setObjectName("PopupEsportaStampa");
    const std::pair<const char*, const char*> esporta[] = {
        {"PopupPdfStandard", "Esporta come PDF (Standard, *.PDF)"}, {"PopupPdfImmagine", "Esporta come PDF (Immagine, *.PDF)"},
        {"PopupBMP", "Esporta come BMP (*.BMP)"},                   {"PopupJPG", "Esporta come JPEG (*.JPG)"},
        {"PopupTXT", "Esporta come TXT (*.TXT)"},                   {"popupCSV", "Esporta come CSV (*.CSV)"},
        {"PopupXLS", "Esporta come XLS (*.XLS)"},                   {"PopupRTFTesto", "Esporta come RTF (Solo Testo) (*.RTF)"},
        {"PopupRTF", "Esporta come RTF (*.RTF)"},                   {"PopupHTMLTesto", "Esporta come HTML (Solo Testo) (*.HTML)"},
        {"PopupHTML", "Esporta come HTML (*.HTML)"},                {"PopupWMF", "Esporta come WMF (*.WMF)"},
        {"PopupEMF", "Esporta come EMF (*.EMF)"}};
    // Parallel to esporta by index, so both arrays must keep the same length and order. These tags
    // give the pictures: "PopupXLS" has 9, so CreaMenuDinamici looks up NomeImmagine(48), which is
    // "Esporta09".
    const int tagEsporta[] = {1, 1, 2, 2, 4, 3, 9, 5, 5, 6, 6, 8, 7};
    for (std::size_t i = 0; i < std::size(esporta); ++i)
        Voce(PopupEsportaStampa, esporta[i].first, esporta[i].second, tagEsporta[i]);

    // PopMenuAziende is filled each time by CaricaMenuAziende; PopupStile is left empty here.
    PopMenuAziende = new QMenu(this);
    PopMenuAziende->setObjectName("PopMenuAziende");
    PopupStile = new QMenu(this);
    PopupStile->setObjectName("PopupStile");
}

// With primoLivello true the items of this menu get no picture, but their sub-menus are walked
// with false. Items with tag 0, actions that are not TMenuItem, and tags with no cached picture
// keep their icon.
void TFormAnteprimaFattura::ImpostaImmaginiMenu(QMenu* menu, bool primoLivello)
{
    for (QAction* a : menu->actions()) {
        auto* voce = qobject_cast<widgets::TMenuItem*>(a);
        const int tag = voce ? voce->Tag() : 0;
        if (!primoLivello && tag > 0)
            if (const QPixmap* p = support::ImmagineDaCache(NomeImmagine(tag), true))
                a->setIcon(QIcon(*p));
        if (a->menu())
            ImpostaImmaginiMenu(a->menu(), false);
    }
}

void TFormAnteprimaFattura::CaricaMenuModelli()
{
    // Each click creates a document from the template whose name is the item's text, through
    // EseguiGestore.
    support::CaricaMenuFiles(*PopupFatturaDaModello, support::SottocartellaCondivisa("Templates") + "*.pnt", 3,
                             [this](QAction& voce) {
                                 support::EseguiGestore("PopCreaDaModelloClick",
                                        [this, nome = voce.text().toStdString()] { NuovoDocumentoDaModello(nome); });
                             });
    // Each template's description is the hint of its item.
    const std::string cartella = support::SottocartellaCondivisa("Templates");
    for (QAction* a : PopupFatturaDaModello->actions()) {
        // The .nts path is built from the item's text, so a description is found only when that
        // text is the template's file name without its extension. Its lines are joined with
        // newlines into the tooltip.
        const std::string nota = cartella + a->text().toStdString() + ".nts";
        if (rtl::FileExists(nota)) {
            rtl::TStringList testo;
            testo.LoadFromFile(nota);
            QStringList righe;
            for (int i = 0; i < testo.Count(); ++i)
                righe << QString::fromStdString(testo[i]);
            a->setToolTip(righe.join('\n'));
        }
    }
}

// Can run more than once: each run finds the previous copies by name and replaces them. The main
// menu's other sub-menus get their pictures last. MenuDocumenti is skipped there because it was
// done just before, together with its fresh copies.
void TFormAnteprimaFattura::CreaMenuDinamici()
{
    support::EseguiGestore("CaricaMenuModelli", [this] { CaricaMenuModelli(); });
    // The two mirrored sub-menus of "&Documenti", made again in the place of
    // the items of the same name.
    const auto rifai = [this](const char* nome, const char* didascalia, const QMenu* sorgente, int scostamento) {
        int tag = 0, posizione = 0;
        bool abilitata = true;
        // The old item's tag, enabled state and index are kept. Its index is read before removal,
        // so the new item takes the same place; an item not found gives -1, which becomes 0.
        if (auto* vecchia = findChild<widgets::TMenuItem*>(nome)) {
            tag = vecchia->Tag();
            abilitata = vecchia->isEnabled();
            posizione = int(MenuDocumenti->actions().indexOf(vecchia));
            if (QMenu* m = vecchia->menu())
                support::SvuotaMenu(m);
            MenuDocumenti->removeAction(vecchia);
            delete vecchia->menu();
            delete vecchia;
        }
        widgets::TMenuItem* voce = support::CreaVoceMenu(this, MenuDocumenti, nome, didascalia, nullptr, tag,
                                                         std::max(posizione, 0));
        voce->setEnabled(abilitata);
        auto* sotto = new QMenu(MenuDocumenti);
        sotto->setObjectName(nome);
        voce->setMenu(sotto);
        support::CopiaMenu(this, sotto, sorgente, scostamento);
        CopiaAbilitazione(*sorgente, *sotto);
    };
    rifai("PopupAutocomposizioneDocumento", "&Autocomposizione Documento", PopupNuovoDocumento, 0);
    rifai("PopupEsportaDocumento", "Esporta Documento", PopupEsportaStampa, 39);
    ImpostaImmaginiMenu(MenuDocumenti, false);
    for (QMenu* m : {PopupNuovoDocumento, PopupModificaDocumento, PopupMenu})
        ImpostaImmaginiMenu(m, false);
    // The export pop-up's own items use their tag plus 39: tag 2 gives "Esporta02".
    for (QAction* a : PopupEsportaStampa->actions())
        if (auto* voce = qobject_cast<widgets::TMenuItem*>(a))
            if (const QPixmap* p = support::ImmagineDaCache(NomeImmagine(voce->Tag() + 39), true))
                a->setIcon(QIcon(*p));
    for (QAction* a : MainMenu->actions())
        if (a->menu() && a->menu() != MenuDocumenti)
            ImpostaImmaginiMenu(a->menu(), false);
}

// Needs colori_ loaded by CaricaColori. With a coloured set, one TStileMenu is made once and then
// recoloured on every call, and it is applied to the bar and every menu under it. Otherwise the
// default style and font come back. The two icon styles are also made only once: stilePopup_
// follows the active set on each call, while stileEsporta_ keeps the default ColoriMenu.
void TFormAnteprimaFattura::ApplicaStiliMenu()
{
    const ColoriMenu& attivi = colori_.Attivi();
    // The main menu is drawn by the program only with a coloured set.
    if (attivi.MenuColorati) {
        if (!stileMenu_)
            stileMenu_ = new support::TStileMenu(attivi.FondoVoce);
        stileMenu_->setParent(this);
        stileMenu_->SetColore(coloreAzienda_);
        MainMenu->setStyle(stileMenu_);
        for (QMenu* m : MainMenu->findChildren<QMenu*>())
            m->setStyle(stileMenu_);
        // The drawn captions are bold: the items are measured so.
        QFont grassetto = MainMenu->font();
        grassetto.setBold(true);
        MainMenu->setFont(grassetto);
    } else {
        MainMenu->setFont(QFont());
        MainMenu->setStyle(nullptr);
        for (QMenu* m : MainMenu->findChildren<QMenu*>())
            m->setStyle(nullptr);
    }
    // The document pop-ups are always drawn with their pictures in the active
    // set's colours; the export pop-up in the default set's.
    if (!stilePopup_) {
        stilePopup_ = new TStileMenuIcona(attivi);
        stilePopup_->setParent(this);
        stileEsporta_ = new TStileMenuIcona(ColoriMenu{});
        stileEsporta_->setParent(this);
    }
    stilePopup_->SetColori(attivi);
    for (QMenu* m : {PopupNuovoDocumento, PopupModificaDocumento})
        m->setStyle(stilePopup_);
    PopupEsportaStampa->setStyle(stileEsporta_);
}

// Menu items are bound by object name. Each command runs inside archive::EseguiSullaDitta, and the
// binding's line is given by the default source_location, so an error names the line of the
// click(...) call and not this lambda.
void TFormAnteprimaFattura::CollegaComandi()
{
    // A command's errors name the line that binds it; a company in use or
    // replaced that a command meets is told as the archive manager tells it.
    const auto click = [this](const char* nome, std::function<void()> comando,
                              std::source_location riga = std::source_location::current()) {
        support::CollegaVoce(
            *this, nome, nome, [comando = std::move(comando)] { archive::EseguiSullaDitta(comando); }, riga);
    };
    const auto bottone = [](QAbstractButton* b, const char* funzione, std::function<void()> comando,
                            std::source_location riga = std::source_location::current()) {
        support::CollegaPulsante(b, funzione, std::move(comando), riga);
    };
    bottone(BtnNuovo, "BtnNuovoClick", [this] { BtnNuovoClick(); });
    bottone(BtnModifica, "BtnModificaClick", [this] { BtnModificaClick(); });
    bottone(BtnEsportaDocumento, "BtnEsportaDocumentoClick", [this] { BtnEsportaDocumentoClick(); });
    bottone(BtnRicerca, "BtnRicercaClick", [this] { BtnRicercaClick(); });
    // Return in the search box runs the same search as BtnRicerca, under the same handler name.
    connect(EditRicerca, &QLineEdit::returnPressed, this, [this] { support::EseguiGestore("BtnRicercaClick", [this] { BtnRicercaClick(); }); });

    // The preview's commands, on the tool bar, the menu and the hidden pop-up.
    const std::pair<QAbstractButton*, void (TAnteprimaDocumento::*)()> anteprima[] = {
        {BtnStampa, &TAnteprimaDocumento::BtnStampaClick},
        {BtnImpostaStampa, &TAnteprimaDocumento::BtnImpostaStampaClick},
        {BtnZoomIn, &TAnteprimaDocumento::BtnZoomInClick},
        {BtnZoomOut, &TAnteprimaDocumento::BtnZoomOutClick},
        {BtnNormalZoom, &TAnteprimaDocumento::BtnNormalZoomClick},
        {BtnPageLeft, &TAnteprimaDocumento::PopupPaginaPrecedenteClick},
        {BtnPageRight, &TAnteprimaDocumento::PopupPaginaSuccessivaClick},
        {BtnModificaReport, &TAnteprimaDocumento::BtnModificaReportClick}};
    // These tool-bar buttons are connected straight to the preview's slots, without the
    // CollegaPulsante or EseguiSullaDitta wrapping used for the other commands.
    for (const auto& [b, slot] : anteprima)
        connect(b, &QAbstractButton::clicked, anteprima_, slot);
    const std::pair<const char*, void (TAnteprimaDocumento::*)()> voci[] = {
        {"PopupStampaDocumento", &TAnteprimaDocumento::BtnStampaClick},
        {"PopupStampaMenu", &TAnteprimaDocumento::BtnStampaClick},
        {"PopupImpostaStampante", &TAnteprimaDocumento::BtnImpostaStampaClick},
        {"PopupImpostaStampanteMenu", &TAnteprimaDocumento::BtnImpostaStampaClick},
        {"PopupZoomAvanti", &TAnteprimaDocumento::BtnZoomInClick},
        {"PopupZoomAvantiMenu", &TAnteprimaDocumento::BtnZoomInClick},
        {"PopupZoomIndietro", &TAnteprimaDocumento::BtnZoomOutClick},
        {"PopupZoomIndietroMenu", &TAnteprimaDocumento::BtnZoomOutClick},
        {"PopupZoomMargini", &TAnteprimaDocumento::BtnNormalZoomClick},
        {"PopupZoomMarginiMenu", &TAnteprimaDocumento::BtnNormalZoomClick},
        {"PopupPaginaPrecedente", &TAnteprimaDocumento::PopupPaginaPrecedenteClick},
        {"PopupPaginaSuccessiva", &TAnteprimaDocumento::PopupPaginaSuccessivaClick},
        {"PopupModificaFormato", &TAnteprimaDocumento::BtnModificaReportClick},
        {"PopRipristinaFormati", &TAnteprimaDocumento::PopRipristinaFormatiClick}};
    for (const auto& [nome, slot] : voci)
        click(nome, [this, slot = slot] { (anteprima_->*slot)(); });

    // The archive's, the registries' and the other subsystems' windows are
    // connected by the program (programma/CollegamentiProgramma.h).
    click("GuidadiPennaverdeLite1", [this] { GuidadiPennaverdeLite1Click(); });
    click("PopAziende", [this] { BtnDittaClick(); });
    bottone(BtnDitta, "BtnDittaClick", [this] { BtnDittaClick(); });
    click("PopHintOfTheDay", [this] { ProcessHints(false); });
    // The composition of new and edited documents.
    const std::pair<const char*, const char*> nuovi[] = {
        {"PopupNuovaFattura", "Fattura"}, {"PopupNuovaNotaAccredito", "Nota d'accredito"},
        {"PopupNuovaFatturaAccompagnatoria", "Accompagnatoria"}, {"PopupNuovoDDT", "DDT"},
        {"PopupNuovoPreventivo", "Preventivo"}};
    // The type string differs from some captions: "Fattura accompagnatoria" passes
    // "Accompagnatoria" and "Documento di trasporto" passes "DDT".
    for (const auto& [nome, tipo] : nuovi)
        click(nome, [this, tipo = tipo] { NuovoDocumentoVuoto(tipo); });
    const std::pair<const char*, const char*> daAltri[] = {
        {"PopupDaAltriFattura", "Fattura"}, {"PopupDaAltriNotaAccredito", "Nota d'accredito"},
        {"PopupDaAltriFatturaAccompagnatoria", "Accompagnatoria"}, {"PopupDaAltriDDT", "DDT"},
        {"PopupDaAltriPreventivo", "Preventivo"}};
    for (const auto& [nome, tipo] : daAltri)
        click(nome, [this, tipo = tipo] { Composizione().NuovoDocumentoDaAltriDocumenti(tipo); });
    click("PopupModifica", [this] { PopupModificaClick(); });
    click("PopupSproteggiDoc", [this] { PopupSproteggiDocClick(); });
    click("PopReplicaDocumento", [this] { PopReplicaDocumentoClick(); });
    // The pop-up's item and the "&Documenti" item both replicate the document through one handler.
    click("MenuReplicaDocumento", [this] { PopReplicaDocumentoClick(); });
    click("PopupChiudi", [this] { PopupChiudiClick(); });
    CollegaComandiImpostazioni();
    CollegaComandiEsportazione();
}

void TFormAnteprimaFattura::BtnNuovoClick()
{
    // The new-document and edit pop-ups open under their buttons, while the export pop-up opens at
    // its button's top-left corner.
    PopupNuovoDocumento->popup(BtnNuovo->mapToGlobal(QPoint(0, BtnNuovo->height())));
}

void TFormAnteprimaFattura::BtnModificaClick()
{
    PopupModificaDocumento->popup(BtnModifica->mapToGlobal(QPoint(0, BtnModifica->height())));
}

void TFormAnteprimaFattura::BtnEsportaDocumentoClick()
{
    PopupEsportaStampa->popup(BtnEsportaDocumento->mapToGlobal(QPoint(0, 0)));
}

void TFormAnteprimaFattura::BtnRicercaClick()
{
    ReportPreview->FindString(EditRicerca->text().toStdString(), false);
}

void TFormAnteprimaFattura::GuidadiPennaverdeLite1Click()
{
    support::MostraHelp(objectName().toStdString(), windowTitle().toStdString());
}

// The window itself always stays enabled. When disabling, everything else stays off and the
// function returns. When enabling, BtnModifica is on only if a document is shown, and the notes
// panel sets its reminder boxes again.
void TFormAnteprimaFattura::AbilitaTutto(bool abilitato)
{
    support::AbilitaComponenti(this, abilitato);
    setEnabled(true);
    if (!abilitato)
        return;
    BtnModifica->setEnabled(vista_ && vista_->DocumentoMostrato());
    // The reminder's boxes stay as the alarm box wants them.
    PannelloAppunti->EditB_AllarmeClick();
}

// Every control is disabled first. Then the bars, the central widget and the two status panels are
// enabled again, so that the items below can be reached. Items match on their exact caption,
// mnemonic included: "&Backup" matches the sub-menu's item but "Backup" would not. Every action
// with a listed caption is enabled, together with its sub-menu.
void TFormAnteprimaFattura::AbilitaSolo(const std::vector<std::string>& voci, const std::vector<QWidget*>& controlli)
{
    support::AbilitaComponenti(this, false);
    setEnabled(true);
    // The bars stay usable, so that what is enabled below can be reached.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBar*>(w) || qobject_cast<QStatusBar*>(w) ||
            w == centralWidget() || w->objectName() == "PnlStatus" || w->objectName() == "PnlResizeStatusMessage")
            w->setEnabled(true);
    for (QAction* a : findChildren<QAction*>()) {
        if (std::find(voci.begin(), voci.end(), a->text().toStdString()) == voci.end())
            continue;
        a->setEnabled(true);
        if (QMenu* sotto = a->menu())
            sotto->setEnabled(true);
    }
    for (QWidget* c : controlli)
        c->setEnabled(true);
}

// Compared with the list SenzaAzienda uses, "Importa Archivio" stays disabled here, and no control
// is re-enabled.
void TFormAnteprimaFattura::AttivaModalitaSoloBackup()
{
    support::MessaggioInformazioneChiaveTitolo(
        "MsgInfo.OnlyBackupMode",
        "Per utilizzare il programma è necessario aggiornare le tabelle. Fino all'aggiornamento il programma "
        "consentirà esclusivamente di eseguire il backup degli archivi.",
        "Modalita provvisoria");
    AbilitaSolo({"Esporta Archivio", "&Documenti", "&Backup"}, {});
}

} // namespace documents
