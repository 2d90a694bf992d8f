// The reminder pop-up: a borderless window under its own flat title bar.
#include "services/ui/FormPromemoria.h"

#include "Support/ui/Aspetto.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace services {

// Qt::FramelessWindowHint removes the system title bar, so the blue label added below acts as the
// title and the style sheet set at the end draws the one-pixel frame around the window.
TFormPromemoria::TFormPromemoria(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("FormPromemoria");
    setWindowTitle("Promemoria");
    resize(360, 240);
    auto* layout = new QVBoxLayout(this);
    // The one-pixel margins on three sides leave the frame drawn by the dialog's style sheet
    // visible around the bar; the larger bottom margin keeps the Ok button off the lower edge.
    layout->setContentsMargins(1, 1, 1, 8);
    auto* barra = new QLabel(" Promemoria", this);
    barra->setObjectName("TitoloPromemoria");
    barra->setStyleSheet("background-color: #2f5f8f; color: white; font-weight: bold; padding: 3px;");
    layout->addWidget(barra);

    auto* corpo = new QGridLayout;
    corpo->setContentsMargins(8, 4, 8, 0);
    LabelTitolo = new QLabel(this);
    LabelTitolo->setObjectName("LabelTitolo");
    QFont grassetto = LabelTitolo->font();
    grassetto.setBold(true);
    LabelTitolo->setFont(grassetto);
    corpo->addWidget(LabelTitolo, 0, 0, 1, 4);
    corpo->addWidget(new QLabel("Giorno:", this), 1, 0);
    LabelGiorno = new QLabel(this);
    LabelGiorno->setObjectName("LabelGiorno");
    corpo->addWidget(LabelGiorno, 1, 1);
    corpo->addWidget(new QLabel("Ora:", this), 1, 2);
    LabelOra = new QLabel(this);
    LabelOra->setObjectName("LabelOra");
    corpo->addWidget(LabelOra, 1, 3);
    auto* marcatori = new QHBoxLayout;
    const auto marcatore = [this, marcatori](const char* nome, const char* immagine) {
        auto* l = new QLabel(this);
        l->setObjectName(nome);
        // When the cache gives no image, the label stays empty but is still added, so
        // MostraPriorita can always show or hide it.
        if (const QPixmap* p = support::ImmagineDaCache(immagine, true))
            l->setPixmap(*p);
        marcatori->addWidget(l);
        return l;
    };
    ImmagineVerde = marcatore("ImmagineVerde", "Priorita01");
    ImmagineGiallo = marcatore("ImmagineGiallo", "Priorita02");
    ImmagineRosso = marcatore("ImmagineRosso", "Priorita03");
    // The markers take column 4 of the day and time row; the bold title spans columns 0 to 3
    // above.
    corpo->addLayout(marcatori, 1, 4);
    layout->addLayout(corpo);
    Testo = new QPlainTextEdit(this);
    Testo->setObjectName("Testo");
    Testo->setReadOnly(true);
    // Stretch factor 1 gives the note's text all extra height when the window grows.
    layout->addWidget(Testo, 1);
    auto* basso = new QHBoxLayout;
    basso->addStretch();
    BtnOk = new QPushButton("Ok", this);
    BtnOk->setObjectName("BtnOk");
    BtnOk->setDefault(true);
    basso->addWidget(BtnOk);
    basso->addSpacing(8);
    layout->addLayout(basso);
    // Ok ends the modal run with 1, the value MostraPromemoria returns from exec.
    connect(BtnOk, &QPushButton::clicked, this, [this] { done(1); });
    setStyleSheet("QDialog#FormPromemoria { border: 1px solid #2f5f8f; }");
}

// The lines are joined with newlines, so an empty vector leaves the text empty; day and time are
// both written with the Italian format settings.
void TFormPromemoria::ImpostaPromemoria(const std::string& titolo, const std::vector<std::string>& righe,
                                        rtl::TDateTime giorno, rtl::TDateTime ora)
{
    const rtl::FormatSettings& it = rtl::FormatSettings::Italian();
    LabelTitolo->setText(QString::fromStdString(titolo));
    QStringList testo;
    for (const std::string& r : righe)
        testo << QString::fromStdString(r);
    Testo->setPlainText(testo.join('\n'));
    LabelGiorno->setText(QString::fromStdString(rtl::DateToStr(giorno, it)));
    LabelOra->setText(QString::fromStdString(rtl::TimeToStr(ora, it)));
}

// The unnamed int is ignored and no marker is touched here; since exec blocks, a caller that wants
// a priority marker calls MostraPriorita before this.
int TFormPromemoria::MostraPromemoria(const std::string& titolo, const std::vector<std::string>& righe, int,
                                      rtl::TDateTime giorno, rtl::TDateTime ora)
{
    ImpostaPromemoria(titolo, righe, giorno, ora);
    return exec();
}

// Exactly one marker is visible for 0, 1 or 2; any other value, such as 3 or -1, hides all three.
void TFormPromemoria::MostraPriorita(int priorita)
{
    ImmagineVerde->setVisible(priorita == 0);
    ImmagineGiallo->setVisible(priorita == 1);
    ImmagineRosso->setVisible(priorita == 2);
}

} // namespace services
