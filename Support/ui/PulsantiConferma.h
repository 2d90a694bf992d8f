// The "Conferma" and "Annulla" buttons that close most dialogs: glyph buttons
// with their two-glyph pictures from the "pics" table, "Conferma" the dialog's
// default, in a row that pushes them to the right. The dialog lays the row out
// where it wants it and connects the buttons to its own handlers.
#pragma once

class QHBoxLayout;
class QWidget;

namespace widgets {
class TBitBtn;
}

namespace support {

struct TPulsantiConferma {
    widgets::TBitBtn* BtnConferma;
    widgets::TBitBtn* BtnAnnulla;
    // A stretch, then "Conferma" and "Annulla".
    QHBoxLayout* Riga;
};

// Makes both buttons as children of the dialog, in this order.
TPulsantiConferma CreaPulsantiConferma(QWidget* finestra);

} // namespace support
