// THeaderHelper: a panel with a title bar and a collapsible quick-help area
// (a notice box). The "H" button of the title bar collapses the panel to the
// title's height and expands it back to the body height.
#pragma once

#include <QStringList>
#include <QWidget>

namespace widgets {
class TFlatSpeedButton;
class TPanel;
} // namespace widgets

namespace components {

class THintBox;

class THeaderHelper : public QWidget {
    Q_OBJECT
public:
    explicit THeaderHelper(QWidget* parent = nullptr);

    QStringList GetHelpLines() const;
    void SetHelpLines(const QStringList& righe);
    int BodyHeight() const { return bodyHeight_; }
    void SetHeightBeforeResize(int altezza); // BodyHeight
    int TitleHeight() const { return titleHeight_; }
    void SetHeightAfterResize(int altezza);  // TitleHeight
    bool Collassato() const { return collassato_; }
    THintBox* HintBox() const { return hintBox_; }

    void UpdateHelp();
    void ResizeHeader();

public slots:
    void ButtonHelpClick();

signals:
    void OnHelperResize(QObject* sender);

private:
    widgets::TPanel* titolo_;
    widgets::TPanel* corpo_;
    widgets::TFlatSpeedButton* bottone_;
    THintBox* hintBox_;
    int bodyHeight_;
    int titleHeight_;
    bool collassato_ = false;
};

} // namespace components
