// TFormLogViewer, the list of messages with an icon per line (the main window
// shows its service messages in it): lines "text=icon number", icon 0 green,
// 1 yellow, 2 red. Made for one use and run modally by MostraLog.
#pragma once

#include <QDialog>

#include <string>

class QPushButton;

namespace rtl {
class TStringList;
}
namespace components {
class TAHListBox;
class TMinModal;
}
namespace widgets {
class TImageList;
}

namespace support {

class TFormLogViewer : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogViewer(QWidget* parent = nullptr);

    // Size and caption as given, the lines shown; returns the modal result.
    int MostraLog(const std::string& didascalia, const rtl::TStringList& righe, int larghezza, int altezza);

    components::TAHListBox* Log;
    QPushButton* BtnConferma;
    components::TMinModal* MinModal;

private:
    widgets::TImageList* immagini_;
};

// Makes the window on the main window and runs it ("Errori invio mail", the
// mail queue's status list, 620 x 410 for the mail lights).
int MostraLog(QWidget* genitore, const std::string& didascalia, const rtl::TStringList& righe, int larghezza,
              int altezza);

} // namespace support
