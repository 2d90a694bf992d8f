// Pictures of one size, scaled on entry.
#include "platform/widgets/TImageList.h"

namespace widgets {

// A picture already at the list's size is kept as it is; any other is stretched to exactly that
// size, aspect ignored. Returns the new picture's index.
int TImageList::Add(const QPixmap& immagine)
{
    immagini_ << (immagine.size() == QSize(larghezza_, altezza_)
                      ? immagine
                      : immagine.scaled(larghezza_, altezza_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Count() - 1;
}

QPixmap TImageList::Immagine(int indice) const
{
    return indice >= 0 && indice < Count() ? immagini_[indice] : QPixmap();
}

} // namespace widgets
