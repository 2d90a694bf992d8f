// The designer's project: opening and saving the layout file, the edits on
// the selection and the undo and redo steps (whole-layout snapshots, which
// keep every property exact however the edit changed it).
#include "outside/Modulista/ProgettoModulo.h"

#include "platform/report/layout/TrpLayoutFile.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace modulista {

namespace {

using report::TrpBandType;

// The steps kept for undo; older ones are dropped.
constexpr std::size_t kPassiMassimi = 200;

// Where a band kind prints on the page, top to bottom.
int Posizione(TrpBandType tipo)
{
    // Band kinds missing from this list get position 16, one past the end, and sort after the page
    // footer.
    static constexpr TrpBandType ordine[] = {
        TrpBandType::btReportTitle,    TrpBandType::btPageHeader,      TrpBandType::btColumnHeader,
        TrpBandType::btMasterHeader,   TrpBandType::btGroupHeader,     TrpBandType::btMasterData,
        TrpBandType::btDetailHeader,   TrpBandType::btDetailData,      TrpBandType::btSubDetailHeader,
        TrpBandType::btSubDetailData,  TrpBandType::btSubDetailFooter, TrpBandType::btDetailFooter,
        TrpBandType::btGroupFooter,    TrpBandType::btMasterFooter,    TrpBandType::btReportSummary,
        TrpBandType::btPageFooter};
    return static_cast<int>(std::find(std::begin(ordine), std::end(ordine), tipo) - std::begin(ordine));
}

// A missing file, or one whose status cannot be read, counts as writable, so saving to a new path
// is not refused here.
bool FileSolaLettura(const std::string& percorso)
{
    namespace fs = std::filesystem;
    std::error_code errore;
    const fs::file_status stato = fs::status(percorso, errore);
    if (errore || !fs::exists(stato))
        return false;
    // The owner's write bit decides, also for a user whom the system would let write anyway.
    return (stato.permissions() & fs::perms::owner_write) == fs::perms::none;
}

} // namespace

// Rounds to the nearest multiple of Griglia, halves away from zero: with a step of 4, 9.9 gives 8
// and 10 gives 12.
double TProgettoModulo::Aggancia(double valore) { return std::round(valore / Griglia) * Griglia; }

// The file is read into a local layout first, so any throw leaves the path, the layout, the
// selection and the history as they were.
void TProgettoModulo::Apri(const std::string& percorso)
{
    report::TrpLayout letto;
    try {
        report::LoadLayoutFromFile(letto, percorso);
    } catch (const rtl::EFOpenError&) {
        // A missing or unreadable file gets its own message; any other rtl::Exception becomes an
        // EReadError that carries the original message after a blank line.
        throw rtl::EFOpenError("Impossibile aprire il formato di stampa \"" + percorso +
                               "\": il file non esiste o non è leggibile.");
    } catch (const rtl::Exception& e) {
        throw rtl::EReadError("Il formato di stampa \"" + percorso +
                              "\" non può essere letto: è danneggiato o è stato salvato da una versione più "
                              "recente del programma.\n\n" +
                              e.Message());
    }
    // Added before anything else uses the layout: Pagina, Banda and the edits all take
    // Pages.front() without checking.
    if (letto.Pages.empty())
        letto.Pages.emplace_back();
    percorso_ = percorso;
    // The copy made here is the baseline for Modificato; the history and the selection are cleared
    // because their indexes belong to the previous layout.
    layoutSalvato_ = letto;
    layout_ = std::move(letto);
    salvato_ = false;
    annulla_.clear();
    ripeti_.clear();
    Selezionato = {};
}

void TProgettoModulo::Salva()
{
    // Checked before writing, so a read-only file throws without SaveLayoutToFile being called.
    if (FileSolaLettura(percorso_))
        throw rtl::EFCreateError("Il formato di stampa \"" + percorso_ +
                                 "\" è di sola lettura: le modifiche non sono state salvate.");
    try {
        report::SaveLayoutToFile(layout_, percorso_);
    } catch (const rtl::Exception& e) {
        throw rtl::EWriteError("Impossibile salvare il formato di stampa \"" + percorso_ + "\".\n\n" + e.Message());
    }
    // The baseline moves only after a successful write, so a failed save keeps Modificato true.
    layoutSalvato_ = layout_;
    salvato_ = true;
}

// Compares whole layouts, so undoing back to the saved state shows the layout as unmodified again.
bool TProgettoModulo::Modificato() const { return !(layout_ == layoutSalvato_); }

// stable_sort keeps bands of one kind in page order: bands [DetailData, PageHeader, DetailData]
// give [1, 0, 2].
std::vector<int> TProgettoModulo::OrdineBande() const
{
    const auto& bande = Pagina().Bands;
    std::vector<int> indici(bande.size());
    for (std::size_t i = 0; i < indici.size(); ++i)
        indici[i] = static_cast<int>(i);
    std::stable_sort(indici.begin(), indici.end(),
                     [&](int a, int b) { return Posizione(bande[a].Type) < Posizione(bande[b].Type); });
    return indici;
}

report::TrpBand* TProgettoModulo::Banda()
{
    auto& bande = layout_.Pages.front().Bands;
    if (Selezionato.Banda < 0 || Selezionato.Banda >= static_cast<int>(bande.size()))
        return nullptr;
    return &bande[Selezionato.Banda];
}

report::TrpView* TProgettoModulo::Oggetto()
{
    report::TrpBand* banda = Banda();
    if (!banda || Selezionato.Oggetto < 0 || Selezionato.Oggetto >= static_cast<int>(banda->Views.size()))
        return nullptr;
    return &banda->Views[Selezionato.Oggetto];
}

// The const_cast only lets the lookup in Banda be reused; the band is returned as const and
// nothing is changed.
const report::TrpBand* TProgettoModulo::BandaSelezionata() const
{
    return const_cast<TProgettoModulo*>(this)->Banda();
}

const report::TrpView* TProgettoModulo::OggettoSelezionato() const
{
    return const_cast<TProgettoModulo*>(this)->Oggetto();
}

// A step whose layout equals the current one is dropped, so a change of selection alone never
// becomes an undo step. A recorded step clears redo, and past 200 steps the oldest is erased.
void TProgettoModulo::Registra(Passo prima)
{
    if (prima.Layout == layout_)
        return;
    annulla_.push_back(std::move(prima));
    if (annulla_.size() > kPassiMassimi)
        annulla_.erase(annulla_.begin());
    ripeti_.clear();
}

void TProgettoModulo::Modifica(const std::function<void(report::TrpLayout&)>& modifica)
{
    // The snapshot includes the selection, so undo also brings back what was selected before the
    // edit.
    Passo prima{layout_, Selezionato};
    modifica(layout_);
    Registra(std::move(prima));
}

void TProgettoModulo::ModificaOggetto(const std::function<void(report::TrpView&)>& modifica)
{
    // With no selected object nothing is snapshotted or recorded; Oggetto is called again after
    // the copy and points into layout_.
    if (!Oggetto())
        return;
    Passo prima{layout_, Selezionato};
    modifica(*Oggetto());
    Registra(std::move(prima));
}

void TProgettoModulo::ModificaBanda(const std::function<void(report::TrpBand&)>& modifica)
{
    if (!Banda())
        return;
    Passo prima{layout_, Selezionato};
    modifica(*Banda());
    Registra(std::move(prima));
}

// The current state goes onto redo before the last snapshot is moved back, so Ripeti can restore
// it.
void TProgettoModulo::Annulla()
{
    if (annulla_.empty())
        return;
    ripeti_.push_back({layout_, Selezionato});
    layout_ = std::move(annulla_.back().Layout);
    Selezionato = annulla_.back().Selezionato;
    annulla_.pop_back();
}

void TProgettoModulo::Ripeti()
{
    if (ripeti_.empty())
        return;
    // Pushes straight onto annulla_ without Registra, so the remaining redo steps are kept.
    annulla_.push_back({layout_, Selezionato});
    layout_ = std::move(ripeti_.back().Layout);
    Selezionato = ripeti_.back().Selezionato;
    ripeti_.pop_back();
}

void TProgettoModulo::Sposta(double dx, double dy, bool aggancia)
{
    // Only the side that moves snaps: a move to the right keeps the top as it was.
    ModificaOggetto([&](report::TrpView& v) {
        // A zero delta leaves that side untouched. Left 10 moved by 3 with snapping gives
        // Aggancia(13) = 12; the result is clamped at 0, so an object stops at the band's left or
        // top edge.
        if (dx != 0)
            v.Left = std::max(0.0, aggancia ? Aggancia(v.Left + dx) : v.Left + dx);
        if (dy != 0)
            v.Top = std::max(0.0, aggancia ? Aggancia(v.Top + dy) : v.Top + dy);
    });
}

void TProgettoModulo::Ridimensiona(double dw, double dh, bool aggancia)
{
    ModificaOggetto([&](report::TrpView& v) {
        // A line keeps its thin side as it is.
        const bool lineaOrizzontale = v.Kind == report::TrpViewKind::Line && v.Height == 0;
        const bool lineaVerticale = v.Kind == report::TrpViewKind::Line && v.Width == 0;
        // Sizes never go below one grid step: width 6 shrunk by 5 with snapping gives Aggancia(1)
        // = 0, raised to 4.
        if (dw != 0 && !lineaVerticale)
            v.Width = std::max(Griglia, aggancia ? Aggancia(v.Width + dw) : v.Width + dw);
        if (dh != 0 && !lineaOrizzontale)
            v.Height = std::max(Griglia, aggancia ? Aggancia(v.Height + dh) : v.Height + dh);
    });
}

// Tries prefix1, prefix2 and so on against every object of the layout: with "Memo1" taken, "Memo"
// gives "Memo2".
std::string TProgettoModulo::NomeLibero(const std::string& prefisso) const
{
    for (int n = 1;; ++n) {
        const std::string nome = prefisso + std::to_string(n);
        if (!layout_.FindObject(nome))
            return nome;
    }
}

void TProgettoModulo::AggiungiVista(int banda, report::TrpView vista)
{
    // An out-of-range band index is ignored with nothing recorded.
    if (banda < 0 || banda >= static_cast<int>(Pagina().Bands.size()))
        return;
    Modifica([&](report::TrpLayout& l) {
        auto& viste = l.Pages.front().Bands[banda].Views;
        viste.push_back(std::move(vista));
        // Set inside the edit, after Modifica has snapshotted the old selection, so undo also
        // restores the previous selection.
        Selezionato = {banda, static_cast<int>(viste.size()) - 1};
    });
}

void TProgettoModulo::AggiungiOggetto(TipoOggetto tipo, int banda, double x, double y)
{
    using report::TrpViewKind;
    report::TrpView v;
    // The drop point is snapped and clamped at 0; each kind then starts at 120 x 20 unless its
    // case changes the size.
    v.Left = std::max(0.0, Aggancia(x));
    v.Top = std::max(0.0, Aggancia(y));
    v.Width = 120;
    v.Height = 20;
    switch (tipo) {
    case TipoOggetto::Testo:
        v.Kind = TrpViewKind::Memo;
        v.Name = NomeLibero("Memo");
        v.SetText("Testo");
        break;
    case TipoOggetto::Campo:
        v.Kind = TrpViewKind::Memo;
        v.Name = NomeLibero("Memo");
        // A field object starts with an empty bracket expression for the user to fill in.
        v.SetText("[]");
        break;
    case TipoOggetto::Immagine:
        v.Kind = TrpViewKind::Picture;
        v.Name = NomeLibero("Immagine");
        v.Width = v.Height = 80;
        break;
    case TipoOggetto::Linea:
        v.Kind = TrpViewKind::Line;
        v.Name = NomeLibero("Linea");
        // A height of 0 makes this a horizontal line, which Ridimensiona keeps thin; its top side
        // is the one that draws.
        v.Height = 0;
        v.Frame.Sides = report::frTop;
        break;
    case TipoOggetto::Riquadro:
        v.Kind = TrpViewKind::Shape;
        v.Name = NomeLibero("Riquadro");
        v.Height = 60;
        v.Frame.Sides = report::frAll;
        break;
    }
    AggiungiVista(banda, std::move(v));
}

void TProgettoModulo::AggiungiCampo(int banda, const std::string& dataSet, const std::string& campo, double x,
                                    double y)
{
    report::TrpView v;
    v.Name = NomeLibero("Memo");
    v.Left = std::max(0.0, Aggancia(x));
    v.Top = std::max(0.0, Aggancia(y));
    v.Width = 120;
    v.Height = 20;
    // Data set "ReportArticoliInFattura" and field "Codice" give the text
    // [ReportArticoliInFattura."Codice"], with the field name in double quotes.
    v.SetText("[" + dataSet + ".\"" + campo + "\"]");
    AggiungiVista(banda, std::move(v));
}

void TProgettoModulo::AggiungiBanda(report::TrpBandType tipo)
{
    Modifica([&](report::TrpLayout& l) {
        auto& bande = l.Pages.front().Bands;
        report::TrpBand b;
        b.Type = tipo;
        // The name starts empty, so the first pass always sets "Banda1". The loop then goes on
        // while another band already has that name: with Banda1 and Banda2 present the new band is
        // Banda3.
        for (int n = 1; b.Name.empty() || std::any_of(bande.begin(), bande.end(), [&](const report::TrpBand& x) {
                            return x.Name == b.Name;
                        });
             ++n)
            b.Name = "Banda" + std::to_string(n);
        b.Height = 40;
        bande.push_back(std::move(b));
        // The new band is selected as the band itself (Oggetto -1), so Elimina or the panel act on
        // it at once.
        Selezionato = {static_cast<int>(bande.size()) - 1, -1};
    });
}

void TProgettoModulo::EliminaSelezione()
{
    if (!Banda())
        return;
    // Copied first because the edit rewrites Selezionato; Oggetto() inside the edit still reads
    // the old selection, which decides between deleting an object and deleting a band.
    const Selezione s = Selezionato;
    Modifica([&](report::TrpLayout& l) {
        auto& bande = l.Pages.front().Bands;
        if (Oggetto()) {
            auto& viste = bande[s.Banda].Views;
            viste.erase(viste.begin() + s.Oggetto);
            Selezionato = {s.Banda, -1};
        } else {
            // Erasing a band shifts the indexes of the bands after it, so the selection is cleared
            // rather than kept.
            bande.erase(bande.begin() + s.Banda);
            Selezionato = {};
        }
    });
}

} // namespace modulista
