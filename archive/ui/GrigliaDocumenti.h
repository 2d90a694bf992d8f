// What the archive manager and the document list share on screen: the year
// list (2005 to the current year + 1), the drawing of the paid column as a
// picture and of the tick column as a flat check box, and the toggles of the
// three filters.
#pragma once

#include <QStyledItemDelegate>

class QComboBox;
class QToolButton;

namespace archive {

// Fills the combo with the years and selects the current one.
void RiempiAnni(QComboBox& anni);

// Draws the column of field "Pagato" as the paid or not-paid picture and the
// column of field "Selezione" as a check box; other cells as usual.
class TDisegnoDocumenti : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pittore, const QStyleOptionViewItem& opzioni, const QModelIndex& indice) const override;
};

// A tool button that stays down or up by itself.
QToolButton* CreaInterruttore(QWidget* padre, const char* nome, const char* testo, const char* immagine);

} // namespace archive
