// What the mail windows share (the composition window and Assist): the
// attachment area (its buttons, view menu, list and picture lists), the list's
// items, which show a file's name with its desktop icon and, as sub-items, its
// full path, size (as the file dialogs write it), type name and attribute
// number; its view styles; and the vertical titles of the window's areas.
#pragma once

#include "Support/Colori.h"

#include <QString>

#include <memory>
#include <string>

class QMenu;
class QWidget;

namespace rtl {
class TStringList;
}
namespace support {
class TImmaginiSistema;
}
namespace widgets {
class TFlatPanel;
class TFlatSpeedButton;
class TListView;
}

namespace services {

// The attachment area of a mail window: the column of buttons (add, remove,
// view style with its menu "PopupVisualizzazione") beside the list, in the
// details view. The menu's items set the view themselves; the window connects
// the add and remove buttons to its own handlers.
struct TAreaAllegati {
    QWidget* Area;
    widgets::TFlatSpeedButton* BtnAggiungiAllegato;
    widgets::TFlatSpeedButton* BtnEliminaAllegato;
    widgets::TFlatSpeedButton* BtnSceltaIcone;
    QMenu* PopupVisualizzazione;
    widgets::TListView* ListaAllegati;
    support::TImmaginiSistema* ImmaginiGrandi;
    support::TImmaginiSistema* ImmaginiPiccole;
};

// Builds the area as a child of the window, which owns the menu and the picture lists.
TAreaAllegati CreaAreaAllegati(QWidget* finestra);
// Asks the user for a file ("Aggiungi allegato") and adds it.
void ChiediFileAllegato(widgets::TListView& lista, const support::TImmaginiSistema& icone);

// Gives the list its columns and the details view.
void PreparaListaAllegati(widgets::TListView& lista);
// Adds one existing file; an empty path or one that is no file adds nothing.
void AggiungiFileAllegato(widgets::TListView& lista, const support::TImmaginiSistema& icone,
                          const std::string& percorso);
// The full paths of the items, in list order.
std::unique_ptr<rtl::TStringList> ElencoPercorsiAllegati(const widgets::TListView& lista);
// Icons of lato pixels; the sub-items and the header only in the details view.
void ImpostaVistaAllegati(widgets::TListView& lista, int lato, bool dettagli);

// A title reading upward (TantAngleLabel) in white bold, centred on a flat
// panel of the colour whatever the panel's height.
widgets::TFlatPanel* CreaTitoloVerticale(const QString& testo, support::TColor colore, QWidget* parent);

} // namespace services
