// What the summary, ledger and statistics windows share: the customer names
// of TabellaClienti for their lists, dates between the date edits and the
// program's day numbers, the quick-tips button "H", and their end on a company
// that a restore replaced.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QDate>

#include <exception>

class QComboBox;
class QDialog;
class QWidget;

namespace archive {

// Fills the combo with the Denominazione of every customer, in table order,
// headed by "Tutti i clienti" when asked; the edit text of an editable combo
// is kept.
void RiempiClienti(QComboBox& lista, bool conTutti);

QDate DataQt(rtl::TDateTime data);

// After the error e was shown: true when it told that a restore replaced the
// company, which stays so until the program starts again. The window, when
// shown, then closes: every command it has would tell the same.
bool ChiudiSeDittaSostituita(QDialog& finestra, const std::exception& e);
// A null date gives 0.
rtl::TDateTime DataProgramma(const QDate& data);

} // namespace archive
