// TDSPanel: a panel that can draw a drop shadow. The shadow is a copy of the
// panel's rectangle moved by the offsets (negative ones put it at the top or
// left); the face, with its bevels and the centred caption, keeps the rest.
#pragma once

#include "Support/Colori.h"

#include <QWidget>

namespace components {

enum class TPanelType { Plain, DropShadow };
enum class TPanelBevel { bvNone, bvLowered, bvRaised };

class TDSPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TDSPanel(QWidget* parent = nullptr);

    TPanelType PanelType() const { return panelType_; }
    void SetPanelType(TPanelType tipo);
    int XOffSet() const { return xOffSet_; }
    void SetXOffSet(int v);
    int YOffSet() const { return yOffSet_; }
    void SetYOffSet(int v);
    support::TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(support::TColor colore);
    support::TColor Color() const { return color_; }
    void SetColor(support::TColor colore);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetBevels(TPanelBevel esterno, TPanelBevel interno, int larghezza, int bordo);

    // The face: the client rectangle less the offsets, on the side away from the shadow.
    QRect Faccia() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TPanelType panelType_ = TPanelType::Plain;
    int xOffSet_ = 5;
    int yOffSet_ = 5;
    support::TColor shadowColor_ = support::clBlack;
    support::TColor color_ = support::clBtnFace;
    QString caption_;
    TPanelBevel bevelOuter_ = TPanelBevel::bvRaised;
    TPanelBevel bevelInner_ = TPanelBevel::bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
};

} // namespace components
