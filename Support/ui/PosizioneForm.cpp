// Window placement in the user-level INI file.
#include "Support/ui/PosizioneForm.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/Supportstring.h"
#include "platform/rtl/IniFile.h"

#include <QByteArray>
#include <QEvent>
#include <QSize>
#include <QWidget>

#include <exception>

namespace support {

namespace {

constexpr const char* ChiaveGeometria = "Geometry";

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
    if (OnRipristina) OnRipristina(ini, iniSection_);
    return ripristinata;
}

bool TFormPlacement::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == finestra_) {
        if (evento->type() == QEvent::Show && !ripristinata_) {
            ripristinata_ = true;
            RestoreFormPlacement();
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
