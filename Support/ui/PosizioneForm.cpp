// Window placement in the user-level INI file.
#include "Support/ui/PosizioneForm.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/CorniceNellArea.h"
#include "Support/GestioneEccezioni.h"
#include "Support/Supportstring.h"
#include "platform/rtl/IniFile.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QScreen>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <exception>

namespace support {

namespace {

constexpr const char* ChiaveGeometria = "Geometry";
// How long a shown window waits for the window manager to tell its frame,
// and how often it asks.
constexpr int AttesaMassimaBordi = 3000, IntervalloBordi = 20;

// The frame the window manager drew around a window, none before it drew one.
// Asked of the window system each time: the widget keeps the frame it read
// first, which may be none where the window manager told the frame late.
QMargins Bordi(const QWidget* finestra)
{
    const QWindow* nativa = finestra->windowHandle();
    return nativa ? nativa->frameMargins() : QMargins();
}

} // namespace

TFormPlacement::TFormPlacement(QWidget* finestra) : QObject(finestra), finestra_(finestra)
{
    finestra_->installEventFilter(this);
}

void TFormPlacement::SaveFormPlacement()
{
    if (iniFileName_.empty() || iniSection_.empty()) return;
    rtl::TIniFile ini(iniFileName_);
    ini.WriteString(iniSection_, ChiaveGeometria, finestra_->saveGeometry().toBase64().toStdString());
    if (OnSalva) OnSalva(ini, iniSection_);
}

bool TFormPlacement::RestoreFormPlacement()
{
    if (iniFileName_.empty() || iniSection_.empty()) return false;
    rtl::TIniFile ini(iniFileName_);
    const std::string valore = ini.ReadString(iniSection_, ChiaveGeometria, "");
    if (valore.empty()) return false;
    const QSize contenuto = finestra_->size();
    const bool ripristinata = finestra_->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(valore)));
    if (dimensioneDalContenuto_) finestra_->resize(finestra_->size().expandedTo(contenuto));
    daTenereNelloSchermo_ = daTenereNelloSchermo_ || ripristinata;
    if (OnRipristina) OnRipristina(ini, iniSection_);
    return ripristinata;
}

QMargins TFormPlacement::BordiPrevisti() const
{
    if (!Bordi(finestra_).isNull()) return Bordi(finestra_);
    for (const QWidget* altra : {finestra_->parentWidget() ? finestra_->parentWidget()->window() : nullptr,
                                 static_cast<QWidget*>(QApplication::activeWindow())})
        if (altra && altra != finestra_ && altra->isVisible() && !Bordi(altra).isNull()) return Bordi(altra);
    return {};
}

void TFormPlacement::PortaNelloSchermo(const QRect& posto, const QMargins& bordi)
{
    // A maximised or full-screen window is the window manager's to place.
    if (finestra_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
    const QRect cornice = posto.marginsAdded(bordi);
    QScreen* schermo = QGuiApplication::screenAt(cornice.center());
    if (!schermo) schermo = finestra_->screen();
    if (!schermo) return;
    const QRect dentro = CorniceNellArea(cornice, schermo->availableGeometry()).marginsRemoved(bordi);
    if (dentro != finestra_->geometry()) finestra_->setGeometry(dentro);
    messa_ = dentro;
}

void TFormPlacement::PortaConLaCornice()
{
    if (!finestra_->isVisible()) return;
    // A window manager may tell the frame a moment after it shows the
    // window (fluxbox): until it does, or gives up, the place waits.
    const QMargins bordi = Bordi(finestra_);
    if (bordi.isNull() && !finestra_->windowFlags().testFlag(Qt::FramelessWindowHint) && !attesaBordi_.hasExpired()) {
        QTimer::singleShot(IntervalloBordi, this, &TFormPlacement::PortaConLaCornice);
        return;
    }
    // Where the window still is where it was put, it is put again from its
    // place with the frame drawn; where the window manager or the user moved
    // it meanwhile, from there. Its size stays the one it was shown with: the
    // window system may still report a size it had on the way.
    const QPoint da = finestra_->geometry() == messa_ ? voluta_.topLeft() : finestra_->geometry().topLeft();
    PortaNelloSchermo(QRect(da, voluta_.size()), bordi);
}

bool TFormPlacement::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == inAttesaDellaCornice_ && evento->type() == QEvent::Expose && inAttesaDellaCornice_->isExposed()) {
        inAttesaDellaCornice_->removeEventFilter(this);
        inAttesaDellaCornice_ = nullptr;
        attesaBordi_.setRemainingTime(AttesaMassimaBordi);
        PortaConLaCornice();
    }
    if (oggetto == finestra_) {
        if (evento->type() == QEvent::Show) {
            if (!ripristinata_) {
                ripristinata_ = true;
                RestoreFormPlacement();
            }
            if (daTenereNelloSchermo_) {
                // Before the window is mapped its frame is not drawn yet: the
                // place is taken with the frame expected, and checked again
                // once the frame is drawn.
                voluta_ = finestra_->geometry();
                PortaNelloSchermo(voluta_, BordiPrevisti());
                if (QWindow* nativa = finestra_->windowHandle(); nativa && nativa != inAttesaDellaCornice_) {
                    inAttesaDellaCornice_ = nativa;
                    nativa->installEventFilter(this);
                }
            }
            daTenereNelloSchermo_ = true;
        } else if (evento->type() == QEvent::Close || (evento->type() == QEvent::Hide && ripristinata_)) {
            // A place that cannot be stored only costs the user the window's last
            // position: it is logged and nothing interrupts the user.
            try {
                SaveFormPlacement();
            } catch (const std::exception& e) {
                GestisciEccezione("", e, "SaveFormPlacement", __LINE__, __FILE__, 2);
            }
        }
    }
    return QObject::eventFilter(oggetto, evento);
}

TFormPlacement* CreaPosizioneSalvata(QWidget* finestra)
{
    auto* placement = new TFormPlacement(finestra);
    if (const TConfigurazione* configurazione = ConfigurazioneUtente())
        ImpostaPosizioneForm(*configurazione, *placement, finestra);
    return placement;
}

void ImpostaPosizioneForm(const TConfigurazione& configurazione, TFormPlacement& placement, const QWidget* finestra)
{
    placement.SetIniFileName(configurazione.FileIni());
    placement.SetIniSection(TestoPrimaDiOIntero(finestra->objectName().toStdString(), "_"));
}

void ImpostaPosizioneFormArticoli(const TConfigurazione& configurazione, TFormPlacement& placement,
                                  const QWidget* finestra)
{
    ImpostaPosizioneForm(configurazione, placement, finestra);
}

} // namespace support
