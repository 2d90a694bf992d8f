// The message list viewer: an owner-drawn list box with alternating rows and
// an icon per line, and "Conferma".
#include "Support/ui/FormLogViewer.h"

#include "Support/ElencoMessaggi.h"
#include "Support/ui/Aspetto.h"
#include "components/TAHListBox.h"
#include "components/TMinModal.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/TImageList.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace support {

TFormLogViewer::TFormLogViewer(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FormLogViewer");
    MinModal = new components::TMinModal(this);
    auto* layout = new QVBoxLayout(this);
    Log = new components::TAHListBox(this);
    Log->setObjectName("Log");
    Log->SetOddEvenColors(true);
    // A server's refusal with its reason reads whole, over as many lines as it needs.
    Log->setWordWrap(true);
    Log->SetEvenColor(16244694);
    Log->SetOddColor(15912375);
    immagini_ = new widgets::TImageList(14, 14, this);
    for (const char* nome : {"LedGreen", "LedYellow", "LedRed"})
        if (const QPixmap* p = ImmagineDaCache(nome, true))
            immagini_->Add(*p);
    Log->SetImages(immagini_);
    layout->addWidget(Log, 1);
    auto* basso = new QHBoxLayout;
    basso->addStretch();
    BtnConferma = new QPushButton("Conferma", this);
    BtnConferma->setObjectName("BtnConferma");
    BtnConferma->setDefault(true);
    ImpostaImmaginePulsante(BtnConferma, "BtnConferma");
    basso->addWidget(BtnConferma);
    layout->addLayout(basso);
    connect(BtnConferma, &QPushButton::clicked, this, [this] { done(1); });
}

int TFormLogViewer::MostraLog(const std::string& didascalia, const rtl::TStringList& righe, int larghezza,
                              int altezza)
{
    resize(larghezza, altezza);
    setWindowTitle(QString::fromStdString(didascalia));
    Log->clear();
    // Each line's tip shows it too.
    for (const std::string& voce : VociElencoMessaggi(righe)) {
        auto* riga = new QListWidgetItem(QString::fromStdString(voce), Log);
        riga->setToolTip(riga->text());
    }
    // The list is the caller's and lives while the window runs.
    Log->OnGetImageIndex = [&righe](components::TAHListBox* lista, int riga, int& indice) {
        indice = IconaVoceMessaggio(righe, lista->item(riga)->text().toStdString());
    };
    const int risultato = exec();
    Log->OnGetImageIndex = nullptr;
    return risultato;
}

int MostraLog(QWidget* genitore, const std::string& didascalia, const rtl::TStringList& righe, int larghezza,
              int altezza)
{
    TFormLogViewer finestra(genitore);
    return finestra.MostraLog(didascalia, righe, larghezza, altezza);
}

} // namespace support
