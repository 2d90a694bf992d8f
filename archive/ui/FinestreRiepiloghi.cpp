// Shared pieces of the summary, ledger and statistics windows.
#include "archive/ui/FinestreRiepiloghi.h"

#include "archive/FiltriElenco.h"

#include "data/DataModule.h"
#include "data/DittaInUso.h"
#include "data/FieldBinding.h"
#include "platform/rtl/StringList.h"

#include <QComboBox>
#include <QDialog>
#include <QMetaObject>

namespace archive {

void RiempiClienti(QComboBox& lista, bool conTutti)
{
    // Read before clear() empties the combo, so that it can be put back afterwards.
    const QString testo = lista.currentText();
    rtl::TStringList nomi;
    // Without the data module, the combo gets only the "all customers" head, when asked, or
    // nothing.
    if (data::DC)
        data::RiempiListaDaCampo(nomi, data::DC->TabellaClienti, "Denominazione");
    lista.clear();
    if (conTutti)
        lista.addItem(QString::fromUtf8(archive::TuttiIClienti));
    for (int i = 0; i < nomi.Count(); ++i)
        lista.addItem(QString::fromStdString(nomi[i]));
    // A non-editable combo ends with its first item current, so the earlier choice is not
    // restored.
    if (lista.isEditable())
        lista.setEditText(testo);
}

bool ChiudiSeDittaSostituita(QDialog& finestra, const std::exception& e)
{
    // Any error other than ECartellaSostituita gives false and leaves the window as it is.
    if (!dynamic_cast<const data::ECartellaSostituita*>(&e))
        return false;
    if (finestra.isVisible())
        QMetaObject::invokeMethod(&finestra, &QDialog::reject, Qt::QueuedConnection);
    return true;
}

QDate DataQt(rtl::TDateTime data)
{
    int anno = 0, mese = 0, giorno = 0;
    rtl::DecodeDate(data, anno, mese, giorno);
    return QDate(anno, mese, giorno);
}

rtl::TDateTime DataProgramma(const QDate& data)
{
    // An invalid or null QDate gives 0 instead of an encoded day.
    return data.isValid() ? rtl::EncodeDate(data.year(), data.month(), data.day()) : 0;
}

} // namespace archive
