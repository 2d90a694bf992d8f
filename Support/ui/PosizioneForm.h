// Window placement: a window's position and size kept in the user-level INI
// file, saved when the window closes or hides and restored when it is first
// shown. The section is the window's name up to its first "_", so a second
// instance ("FormDatiClienti_1") shares the first one's place. A window that
// sizes itself from what it shows keeps that size at least: its content may
// have grown since its place was saved.
#pragma once

#include <QObject>

#include <functional>
#include <string>

class QWidget;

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
    QWidget* finestra_;
    std::string iniFileName_;
    std::string iniSection_;
    bool ripristinata_ = false;
    bool dimensioneDalContenuto_ = false;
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
