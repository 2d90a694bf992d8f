// Window placement: a window's position and size kept in the user-level INI
// file, saved when the window closes or hides and restored when it is first
// shown. The section is the window's name up to its first "_", so a second
// instance ("FormDatiClienti_1") shares the first one's place. A window that
// sizes itself from what it shows keeps that size at least: its content may
// have grown since its place was saved. A window restored to its place, and
// each time it is shown again, lies whole within the screen's available area
// (task and tool bars excluded), moved up or left only as far as it needs.
#pragma once

#include <QDeadlineTimer>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <string>

class QWidget;
class QWindow;

namespace rtl {
class TIniFile;
}

namespace support {

class TConfigurazione;

class TFormPlacement : public QObject {
    Q_OBJECT
public:
    explicit TFormPlacement(QWidget* finestra);

    const std::string& IniFileName() const { return iniFileName_; }
    void SetIniFileName(const std::string& nome) { iniFileName_ = nome; }
    const std::string& IniSection() const { return iniSection_; }
    void SetIniSection(const std::string& sezione) { iniSection_ = sezione; }

    // Set by a window that sizes itself from its content before it is shown:
    // the restore keeps the saved position and grows the saved size to the
    // window's size of that moment.
    bool DimensioneDalContenuto() const { return dimensioneDalContenuto_; }
    void SetDimensioneDalContenuto(bool dalContenuto) { dimensioneDalContenuto_ = dalContenuto; }

    void SaveFormPlacement();
    // False when nothing was stored for the window.
    bool RestoreFormPlacement();

    // What a window keeps in its section besides its place: written after the
    // place, read after the place was restored.
    std::function<void(rtl::TIniFile& ini, const std::string& sezione)> OnSalva, OnRipristina;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    // The window put at that place, or as near as it lies whole within the
    // available area of its screen, with a frame of those margins around it.
    void PortaNelloSchermo(const QRect& posto, const QMargins& bordi);
    // The same once the window is drawn, with the frame the window manager
    // drew.
    void PortaConLaCornice();
    // The frame the window manager will draw around the window: its own once
    // drawn, else the one around the window it belongs to or the active one.
    QMargins BordiPrevisti() const;

    QWidget* finestra_;
    std::string iniFileName_;
    std::string iniSection_;
    bool ripristinata_ = false;
    bool dimensioneDalContenuto_ = false;
    // Whether the window is brought within the screen as it shows: once
    // restored to a place or shown before.
    bool daTenereNelloSchermo_ = false;
    // The window shown, until the window manager has drawn its frame and the
    // place is checked again with it; the place it was meant to have as it
    // showed, and the one it was put at with the frame expected.
    QPointer<QWindow> inAttesaDellaCornice_;
    QRect voluta_, messa_;
    QDeadlineTimer attesaBordi_;
};

// A placement for the window bound to the user configuration's INI file and
// the window's section (left unbound when there is no user configuration).
TFormPlacement* CreaPosizioneSalvata(QWidget* finestra);
// Binds the placement to the configuration's INI file and the window's section.
void ImpostaPosizioneForm(const TConfigurazione& configurazione, TFormPlacement& placement, const QWidget* finestra);
// The same for the line-entry window of documents.
void ImpostaPosizioneFormArticoli(const TConfigurazione& configurazione, TFormPlacement& placement,
                                  const QWidget* finestra);

} // namespace support
