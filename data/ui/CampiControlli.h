// Field binding of a window's controls to the current record of a data set.
// A control takes part by its exact class name and its name: "EditS_" +
// field (text), "EditKS_" + field (key of "key - description"), "EditI_" +
// field (item index), "EditB_" + field (tick). A value that does not convert
// stops the copy, focuses its control and shows "Il campo specificato non è
// nel formato corretto" in red on the label; a number or date the program
// cannot store (data/ValoriAmmessi.h) does the same with its reason. The
// wrappers then cancel the record.
#pragma once

#include "data/FieldBinding.h"

#include <string>

class QObject;
class QWidget;

namespace db {
class TDataSet;
}

namespace data {

// Record to controls; a number field that is no number raises EConvertError.
void CampiInControlli(db::TDataSet& ds, QWidget* form);
void CampoInControllo(db::TDataSet& ds, QObject* componente, std::string_view separatore = SeparatorePredefinito);

// Controls to record (in edit or insert state): "" when every value was taken,
// else the name of the field whose value did not convert.
std::string ControlliInCampi(db::TDataSet& ds, QWidget* form, QWidget* etichetta);
std::string ControlliInCampiSep(db::TDataSet& ds, QWidget* form, QWidget* etichetta, std::string_view separatore);

// Take the values, then post (true) or cancel (false).
bool RegistraDaControlli(db::TDataSet& ds, QWidget* form, QWidget* etichetta);
bool AccodaDaControlli(db::TDataSet& ds, QWidget* form, QWidget* etichetta);
bool ModificaDaControlli(db::TDataSet& ds, QWidget* form, QWidget* etichetta);
// Edits the record whose key field holds the value, or appends one.
bool SalvaDaControlli(db::TDataSet& ds, QWidget* form, QWidget* etichetta, const std::string& campoChiave,
                      const std::string& valoreChiave);

// Text edits, memos and combo boxes bound to a String field take its size as their
// maximum length; the edits and combo boxes also refuse characters the tables cannot hold.
// A limit already smaller stays: controls stored into two tables call it for each.
void ImpostaLunghezzeControlli(db::TDataSet& ds, QWidget* form);

} // namespace data
