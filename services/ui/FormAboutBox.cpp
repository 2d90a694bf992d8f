// The about box: texts and links from services/AboutBox.h, credits that
// scroll continuously, the installation identifier read-only.
#include "services/ui/FormAboutBox.h"

#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/IdentificativoInstallazione.h"
#include "Support/UserDialogs.h"
#include "Support/Versioni.h"
#include "Support/ui/Aspetto.h"
#include "components/THintBox.h"
#include "components/TMinModal.h"
#include "components/TantLabel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace services {

namespace {

// The credits panel: its lines scroll upward without end.
class PannelloCrediti : public QWidget {
public:
    // righe is held by reference, so the vector passed in must outlive the panel; the dialog
    // passes its own crediti_ member, which lasts as long as the dialog and its children.
    PannelloCrediti(QWidget* parent, const std::vector<std::string>& righe)
        : QWidget(parent), righe_(righe)
    {
        setObjectName("Crediti");
        setMinimumSize(220, 150);
        // Every 40 ms the offset grows by one pixel and a repaint is requested, about 25 pixels a
        // second; the timer is a child of the panel and ends with it.
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            ++scostamento_;
            update();
        });
        timer->start(40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 32, 64));
        p.setPen(Qt::white);
        const int riga = fontMetrics().height() + 2;
        // One cycle is the height of all the lines plus the panel's height, so the text fully
        // leaves the top before it comes back from the bottom.
        const int ciclo = int(righe_.size()) * riga + height();
        // The first lines show at once; once the last has gone, they start again from below.
        const int passo = (scostamento_ + height() - 8) % ciclo;
        const int y0 = height() - passo;
        // Every line is drawn even when it lies outside the panel; the widget's painter clips
        // whatever falls beyond its rectangle.
        for (std::size_t i = 0; i < righe_.size(); ++i)
            p.drawText(QRect(0, y0 + int(i) * riga, width(), riga), Qt::AlignHCenter,
                       QString::fromStdString(righe_[i]));
    }

private:
    const std::vector<std::string>& righe_;
    int scostamento_ = 0;
};

// The address is captured by value, so the click still opens it through the shell after testi is
// gone; visibile lets a branding hide a link while the grid keeps its row.
components::TantLabel* Collegamento(QWidget* parent, const char* nome, const std::string& testo,
                                    const std::string& indirizzo, bool visibile)
{
    auto* l = new components::TantLabel(parent);
    l->setObjectName(nome);
    l->setText(QString::fromStdString(testo));
    l->setVisible(visibile);
    QObject::connect(l, &components::TantLabel::OnClick, l,
                     [indirizzo] { support::UserDialogs::Current().ShellOpen(indirizzo); });
    return l;
}

} // namespace

TFormAboutBox::TFormAboutBox(QWidget* parent, const VociPersonalizzazione* voci)
    : QDialog(parent)
{
    setObjectName("FormAboutBox");
    setWindowTitle("Autore");
    // MostraAboutBox keeps the dialog on the stack, so deleting it on close would free a stack
    // object.
    setAttribute(Qt::WA_DeleteOnClose, false);
    TestiAbout testi;
    // Without a branding list the texts stay as TestiAbout gives them.
    if (voci)
        ApplicaPersonalizzazioneAbout(testi, *voci);
    // Stored in the member before the panel that references it is built, so the lines outlive the
    // panel.
    crediti_ = CreditiAbout(support::ModalitaCartellaUtente(),
                            support::DataOraFile(QCoreApplication::applicationFilePath().toStdString()), voci);

    auto* griglia = new QGridLayout(this);
    auto* logo = new QLabel(this);
    logo->setObjectName("Logo");
    // When the image is not in the cache, the logo label stays empty.
    if (const QPixmap* p = support::ImmagineDaCache("Menu25", true))
        logo->setPixmap(p->scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    griglia->addWidget(logo, 0, 0);
    Crediti = new PannelloCrediti(this, crediti_);
    griglia->addWidget(Crediti, 0, 1);

    HintBox = new components::THintBox(this);
    HintBox->setObjectName("HintBox");
    QStringList righe;
    for (const std::string& r : testi.Avviso)
        righe << QString::fromStdString(r);
    HintBox->SetLines(righe);
    HintBox->setMinimumHeight(70);
    griglia->addWidget(HintBox, 1, 0, 1, 2);

    auto* segnalazioni = new QLabel(QString::fromStdString(testi.Segnalazioni), this);
    segnalazioni->setObjectName("LblSegnalazioni");
    griglia->addWidget(segnalazioni, 2, 0, 1, 2);
    LblMail = Collegamento(this, "LblMail", testi.Mail, testi.MailUrl, testi.MailVisibile);
    griglia->addWidget(LblMail, 3, 0, 1, 2);
    auto* donazioni = new QLabel(QString::fromStdString(testi.Donazioni), this);
    donazioni->setObjectName("LblDonazioni");
    donazioni->setWordWrap(true);
    griglia->addWidget(donazioni, 4, 0, 1, 2);
    LblIndirizzo = Collegamento(this, "LblIndirizzo", testi.Indirizzo, testi.IndirizzoUrl, testi.IndirizzoVisibile);
    griglia->addWidget(LblIndirizzo, 5, 0, 1, 2);

    auto* basso = new QHBoxLayout;
    basso->addWidget(new QLabel("Identificativo", this));
    EditS_Identificativo = new QLineEdit(this);
    EditS_Identificativo->setObjectName("EditS_Identificativo");
    EditS_Identificativo->setReadOnly(true);
    // Read once at construction; a read-only line edit still lets the user select and copy the
    // identifier but not change it.
    EditS_Identificativo->setText(QString::fromStdString(support::LeggiIdentificativoInstallazione()));
    basso->addWidget(EditS_Identificativo, 1);
    BtnOk = new QPushButton("OK", this);
    BtnOk->setObjectName("BtnOk");
    BtnOk->setDefault(true);
    basso->addWidget(BtnOk);
    griglia->addLayout(basso, 6, 0, 1, 2);
    // OK ends the modal loop with result 1; there is no cancel button, and closing the window
    // gives exec the rejected result 0.
    connect(BtnOk, &QPushButton::clicked, this, [this] { done(1); });
    new components::TMinModal(this);
    // Only the width is fixed; the height follows the layout.
    setFixedWidth(470);
}


void MostraAboutBox(QWidget* parent, const VociPersonalizzazione* voci)
{
    // exec blocks until the box is closed, and the dialog is destroyed when the function returns.
    TFormAboutBox finestra(parent, voci);
    finestra.exec();
}

} // namespace services
