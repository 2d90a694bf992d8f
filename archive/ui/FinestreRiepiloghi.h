// What the summary, ledger and statistics windows share: the customer names
// of TabellaClienti for their lists, dates between the date edits and the
// program's day numbers, and the quick-tips button "H".
#pragma once

#include "platform/rtl/DateTime.h"

#include <QDate>

class QComboBox;
class QWidget;

namespace archive {

// Fills the combo with the Denominazione of every customer, in table order,
// headed by "Tutti i clienti" when asked; the edit text of an editable combo
// is kept.
void RiempiClienti(QComboBox& lista, bool conTutti);

QDate DataQt(rtl::TDateTime data);
// A null date gives 0.
rtl::TDateTime DataProgramma(const QDate& data);

} // namespace archive
