// An image list: pictures of one size addressed by index, as menus, buttons and
// list boxes take them. Holders keep a QPointer, so a list that goes away
// leaves them without images rather than pointing at freed memory.
#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>

namespace widgets {

class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(int larghezza = 16, int altezza = 16, QObject* parent = nullptr)
        : QObject(parent), larghezza_(larghezza), altezza_(altezza) {}

    int Width() const { return larghezza_; }
    int Height() const { return altezza_; }
    int Count() const { return int(immagini_.size()); }
    int Add(const QPixmap& immagine);
    // The picture at the index; a null pixmap outside the list.
    QPixmap Immagine(int indice) const;

private:
    int larghezza_;
    int altezza_;
    QList<QPixmap> immagini_;
};

} // namespace widgets
