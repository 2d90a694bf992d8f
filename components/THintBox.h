// THintBox: a notice box that draws its lines word-wrapped in a yellow box with
// a drop shadow. With HTMLFormatting (the default) the lines may carry the
// markup of HintBoxMarkup.h: centred and right-aligned parts, line breaks, bold,
// italic, underline and strike-out. The lines are parsed lazily, on the first
// paint, and again on Update, SetLines or switching the markup on.
#pragma once

#include "Support/Colori.h"
#include "components/HintBoxMarkup.h"

#include <QStringList>
#include <QWidget>

#include <optional>

namespace components {

class THintBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ GetLines WRITE SetLines)
public:
    explicit THintBox(QWidget* parent = nullptr);

    // The text, one paragraph per line. Changes made through the reference show
    // after Update (or on the first paint of a box that never parsed).
    QStringList& Lines() { return lines_; }
    QStringList GetLines() const { return lines_; }
    void SetLines(const QStringList& lines);

    support::TColor Color() const { return color_; }
    void SetColor(support::TColor colore);
    support::TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(support::TColor colore);
    int ShadowSize() const { return shadowSize_; }
    void SetShadowSize(int size); // below 0 or unchanged: ignored; the control grows by the difference
    bool HTMLFormatting() const { return htmlFormatting_; }
    void SetHTMLFormatting(bool on);
    bool DrawHintBox() const { return drawHintBox_; }
    void SetHintBox(bool on);

    // Parses again (with markup) and repaints.
    void Update();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Parse();
    AreaTesto DisegnaRiquadro(class QPainter& p) const;

    QStringList lines_;
    std::optional<std::vector<Segmento>> segmenti_;
    support::TColor color_ = support::clInfoBk;
    support::TColor shadowColor_ = support::clGray;
    int shadowSize_ = 4;
    bool htmlFormatting_ = true;
    bool drawHintBox_ = true;
};

} // namespace components
