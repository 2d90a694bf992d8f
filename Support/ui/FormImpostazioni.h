// TFormImpostazioni, the settings editor: one page per section of the settings
// template, one row per setting with the editor of its field type (named
// "Edit_" + key). The values travel through Support/EditorImpostazioni.h; the
// section left is written at once, "Conferma" writes the shown one, "Annulla"
// puts back the snapshot taken when the window was shown. A write that fails
// keeps the window open with the values entered and says so.
#pragma once

#include "Support/Colori.h"
#include "Support/EditorImpostazioni.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QTreeWidget;

namespace components {
class TMinModal;
}

namespace support {

class TConfigurazione;

class TFormImpostazioni : public QDialog {
    Q_OBJECT
public:
    explicit TFormImpostazioni(QWidget* parent = nullptr);
    ~TFormImpostazioni() override;

    // The configuration whose store the window's placement uses.
    virtual TConfigurazione* ConfigurazioneDaModificare();
    // The choices a choice setting offers before its ".lst" lines; none here.
    virtual std::vector<std::string> ListaScelte(const std::string& chiave);

    // Edits that configuration, opened on the section (the first when the
    // template has none of that name); returns the modal result.
    int MostraImpostazioni(TConfigurazione* configurazione, const std::string& sezione);
    // The first half of MostraImpostazioni: what the window edits when it is shown.
    void ImpostaConfigurazione(TConfigurazione* configurazione, const std::string& sezione);

    // The language to translate to ("" takes the program's current one) and
    // the colour the title panels are darkened from.
    std::string Lingua;
    TColor ColoreFinestra = 12299908;

    QTreeWidget* AlberoImpostazioni;
    QWidget *PnlColAlbero, *PnlColSezione, *PnlImpostazioni;
    QLabel* LblSezione;
    QScrollArea* Scorrimento;
    QPushButton *BtnAnnulla, *BtnConferma;
    components::TMinModal* MinModal;

public slots:
    void BtnConfermaClick();
    void BtnAnnullaClick();
    void AlberoImpostazioniChange();

protected:
    void showEvent(QShowEvent* evento) override;
    // Esc is "Annulla"; the close box neither stores nor restores.
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void FormShow();
    void ApriSezione(const std::string& sezione);
    void CostruisciEditors();
    // Returns the right edge of the row's last control.
    int CostruisciEditorImpostazione(QWidget* riga, int larghezzaEtichetta, const std::string& sezione,
                                     const std::string& chiave, unsigned char tipo, const std::string& nome,
                                     const std::string& suggerimento, int larghezza);
    void CaricaValori();
    // False, after saying so, when a value could not be stored.
    bool SalvaValori();
    int IndiceSelezionato() const;

    TConfigurazione* configurazione_ = nullptr;
    std::string sezioneDaAprire_;
    int sezioneMostrata_ = -1;
    std::unique_ptr<TIstantaneaImpostazioni> istantanea_;
    bool caricamento_ = false;
};

} // namespace support
