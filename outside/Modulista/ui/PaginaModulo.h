// The designer's page canvas: the bands of the layout's first page stacked in
// the order they print, each under a caption, with their objects drawn as the
// layout places them (96 dpi, one pixel per layout pixel). A click selects an
// object or a band; dragging moves an object or, by its corner handle, resizes
// it; the arrow keys move by one grid step (Shift resizes, Ctrl moves by one
// pixel); Delete removes; fields dropped from the field list become objects.
#pragma once

#include <QWidget>

#include <vector>

namespace modulista {

class TProgettoModulo;

// The drag-and-drop type of a field of the field list: "DataSet\nCampo" as UTF-8.
inline constexpr const char* kTipoCampo = "application/x-modulista-campo";

class TPaginaModulo : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaModulo(TProgettoModulo& progetto, QWidget* parent = nullptr);

    // Height of the caption drawn above each band, and the margin around the page.
    static constexpr int AltezzaTitolo = 18;
    static constexpr int Bordo = 12;

    // The band area of a band (not its caption) in widget coordinates.
    QRect AreaBanda(int banda) const;
    // An object's rectangle in widget coordinates.
    QRect AreaOggetto(int banda, int oggetto) const;
    // Lays the bands out again after the layout changed and repaints.
    void Aggiorna();

signals:
    // The selection or the layout changed through the canvas.
    void Cambiato();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab selects the next object

private:
    struct PosizioneBanda {
        int Banda;
        int Alto; // top of the band area
    };
    enum class Trascinamento { Nessuno, Sposta, Ridimensiona };

    int BandaIn(const QPoint& punto) const;
    QRect Maniglia() const;
    void SelezionaSuccessivo(bool indietro);

    TProgettoModulo& progetto_;
    std::vector<PosizioneBanda> posizioni_;
    Trascinamento trascinamento_ = Trascinamento::Nessuno;
    QPoint inizio_, scostamento_;
};

} // namespace modulista
