// The layout being designed in Modulista: the file it came from, the layout
// model, the selection and the undo and redo steps. Every edit goes through
// here as one step; positions snap to the designer's grid. Headless, so tests
// drive the same operations the window calls.
#pragma once

#include "platform/report/layout/TrpLayout.h"

#include <functional>
#include <string>
#include <vector>

namespace modulista {

// The kinds of object the designer adds.
enum class TipoOggetto { Testo, Campo, Immagine, Linea, Riquadro };

struct Selezione {
    int Banda = -1;   // index in the page's bands, -1 none
    int Oggetto = -1; // index in the band's objects, -1 the band itself
    bool operator==(const Selezione&) const = default;
};

class TProgettoModulo {
public:
    // The grid step in pixels of the layout (96 dpi).
    static constexpr double Griglia = 4;
    static double Aggancia(double valore);

    // Opens the layout file. Throws rtl::Exception with an Italian message when
    // it is missing, damaged or newer than this program; the project is then
    // left as it was.
    void Apri(const std::string& percorso);
    // Saves over the file it came from, atomically. A read-only file or a
    // failed write throws with the message; the edits stay.
    void Salva();

    const std::string& Percorso() const { return percorso_; }
    // The layout differs from the one last opened or saved.
    bool Modificato() const;
    // Saved at least once since it was opened.
    bool Salvato() const { return salvato_; }

    const report::TrpLayout& Layout() const { return layout_; }
    // The first page, where the designer works (a layout without pages gets one).
    const report::TrpLayoutPage& Pagina() const { return layout_.Pages.front(); }
    // The page's band indexes in the order they print.
    std::vector<int> OrdineBande() const;

    Selezione Selezionato;
    const report::TrpBand* BandaSelezionata() const;
    const report::TrpView* OggettoSelezionato() const;

    // One undoable edit of the whole layout; nothing is recorded when it
    // changes nothing.
    void Modifica(const std::function<void(report::TrpLayout&)>& modifica);
    // One undoable edit of the selected object or band (nothing without one).
    void ModificaOggetto(const std::function<void(report::TrpView&)>& modifica);
    void ModificaBanda(const std::function<void(report::TrpBand&)>& modifica);

    bool PuoAnnullare() const { return !annulla_.empty(); }
    bool PuoRipetere() const { return !ripeti_.empty(); }
    void Annulla();
    void Ripeti();

    // Moves the selected object; with `aggancia` its new corner lands on the grid.
    void Sposta(double dx, double dy, bool aggancia = true);
    // Changes the selected object's size (at least one grid step each way).
    void Ridimensiona(double dw, double dh, bool aggancia = true);
    // Adds an object to a band at a point of it and selects it.
    void AggiungiOggetto(TipoOggetto tipo, int banda, double x, double y);
    // Adds a field object showing a data set's field and selects it.
    void AggiungiCampo(int banda, const std::string& dataSet, const std::string& campo, double x, double y);
    // Adds a band of the kind to the page and selects it.
    void AggiungiBanda(report::TrpBandType tipo);
    // Removes the selected object, or the selected band with its objects.
    void EliminaSelezione();

    // A name no object of the layout has yet: prefix + the first free number.
    std::string NomeLibero(const std::string& prefisso) const;

private:
    struct Passo {
        report::TrpLayout Layout;
        Selezione Selezionato;
    };

    report::TrpView* Oggetto();
    report::TrpBand* Banda();
    void Registra(Passo prima);
    void AggiungiVista(int banda, report::TrpView vista);

    std::string percorso_;
    report::TrpLayout layout_;
    report::TrpLayout layoutSalvato_; // as last opened or saved
    bool salvato_ = false;
    std::vector<Passo> annulla_, ripeti_;
};

} // namespace modulista
