// The other standard controls by their class-library names: labels, check
// boxes, combo boxes, memos, buttons, panels, group boxes, page controls, list
// views and menu items. Only the class names matter to the binding and the
// translation; behaviour is Qt's.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace widgets {

class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr) : QLabel(parent) {}
};

class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
};

class TFlatCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TFlatCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
};

class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);
};

// The flat-look combo box: translated like a combo box, never bound.
class TFlatComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFlatComboBox(QWidget* parent = nullptr);
};

// A multi-line edit; a maximum length above 0 cuts what is typed or pasted beyond it.
// A line break counts two characters, the CR LF its lines are stored with.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
public:
    explicit TMemo(QWidget* parent = nullptr);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);

private:
    void Limita();
    int maxLength_ = 0;
};

class TBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent = nullptr) : QPushButton(parent) {}
};

// The picture button: beside its caption it shows its normal picture, its
// "over" picture while the pointer is on it and its "down" picture while it
// is held pressed; a state without a picture shows the normal one.
class TPNGButton : public QPushButton {
    Q_OBJECT
public:
    enum class Stato { Normale, Sopra, Premuto };

    explicit TPNGButton(QWidget* parent = nullptr);
    // Sets the picture of a state; the normal one also sets the button's size.
    void SetImmagine(Stato stato, const QPixmap& immagine);
    const QPixmap& Immagine(Stato stato) const { return immagini_[int(stato)]; }
    // The state whose picture the button shows now.
    Stato StatoMostrato() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap immagini_[3];
};

class TFlatButton : public QPushButton {
    Q_OBJECT
public:
    explicit TFlatButton(QWidget* parent = nullptr) : QPushButton(parent) {}
};

class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget* parent = nullptr) : QToolButton(parent) {}
};

class TRxSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TRxSpeedButton(QWidget* parent = nullptr) : QToolButton(parent) {}
};

class TFlatSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TFlatSpeedButton(QWidget* parent = nullptr) : QToolButton(parent) {}
};

// A panel with a caption drawn in its middle.
class TPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    explicit TPanel(QWidget* parent = nullptr);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

class TFlatPanel : public TPanel {
    Q_OBJECT
public:
    explicit TFlatPanel(QWidget* parent = nullptr) : TPanel(parent) {}
};

class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupBox(QWidget* parent = nullptr) : QGroupBox(parent) {}
};

class TFlatGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TFlatGroupBox(QWidget* parent = nullptr) : QGroupBox(parent) {}
};

class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr) : QTabWidget(parent) {}
};

// A list view in report style: its columns are the header's sections.
class TListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent = nullptr);
};

// A menu item with its tag (a picture number) and its click handler.
class TMenuItem : public QAction {
    Q_OBJECT
public:
    explicit TMenuItem(QObject* parent = nullptr);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    std::function<void(TMenuItem*)> OnClick;

private:
    int tag_ = 0;
};

} // namespace widgets
