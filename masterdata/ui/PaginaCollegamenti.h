// The page "Collegamenti" of the customer and article registries: the files
// linked to the current row, with the commands that link, copy, delete and
// open them, the view styles of the list, and files dropped on the window.
// The owning window tells the page the folder of its current row.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QMenu;

namespace support {
class TImmaginiSistema;
}
namespace widgets {
class TListView;
class TMenuItem;
class TRxSpeedButton;
} // namespace widgets

namespace masterdata {

class TPaginaCollegamenti : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaCollegamenti(QWidget* parent);

    // The folder of the current row (CartellaCollegamenti); "" when the table is
    // empty. It may raise when the row's name cannot name a folder.
    std::function<std::string()> CartellaRiga;
    // Whether the page is the one shown; the list is filled only then.
    std::function<bool()> PaginaAttiva;
    // Whether the table has rows: the tool bar works only then.
    std::function<bool()> TabellaConRighe;

    // Accepts files dropped from the desktop on the window.
    void AccettaTrascinamento(QWidget* finestra);

    // Refreshes the list (filled once the caller is back in the event loop)
    // and the tool bar's state.
    void ElencaCollegamenti();
    void CreaCollegamentoFile(const std::string& percorso);
    void CopiaFileCollegato(const std::string& percorso);
    void EliminaCollegamento(const std::string& nome);
    void ApriCollegamento(const std::string& nome);
    // The dropped files: asks whether to link (Yes) or copy (No) them all.
    void FileTrascinati(const std::vector<std::string>& percorsi);

    QWidget* BarraPulsanteCollegamenti;
    widgets::TRxSpeedButton* BtnAggiungiCollegamento;
    widgets::TRxSpeedButton* BtnEliminaCollegamento;
    widgets::TRxSpeedButton* BtnSceltaIcone;
    QMenu* PopupCollegamento;
    widgets::TMenuItem* PopCreaCollegamento;
    widgets::TMenuItem* PopDuplicaFile;
    QMenu* PopupVisualizzaCollegamenti;
    widgets::TMenuItem* PopVisLista;
    widgets::TMenuItem* PopVisIcone;
    widgets::TMenuItem* PopVisIconePiccole;
    widgets::TMenuItem* PopVisDettagli;
    widgets::TListView* ElencoCollegamenti;
    support::TImmaginiSistema* ImmaginiSistemaGrandi;
    support::TImmaginiSistema* ImmaginiSistemaPiccole;

public slots:
    void ElencoCollegamentiDblClick();
    void BtnEliminaCollegamentoClick();
    void PopCreaCollegamentoClick();
    void PopDuplicaFileClick();
    void PopVisListaClick();
    void PopVisIconeClick();
    void PopVisIconePiccoleClick();
    void PopVisDettagliClick();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    // The folder of the row; "" (with the reason told) when there is none.
    std::string Cartella(bool avvisa);
    // The file chosen in DialogCollegamento; "" when cancelled.
    std::string DialogCollegamento(const std::string& titolo);
    void ImpostaVista(int lato, bool dettagli);
};

} // namespace masterdata
