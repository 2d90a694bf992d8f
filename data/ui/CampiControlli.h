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

#include <functional>
#include <map>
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

// ---- the fields the user changed ----
// A row's stored values (field name -> text) as a window's controls were
// filled from it: the fields the user changed since are those the controls
// now give another value. Empty: the controls show no stored row.
using ValoriLetti = std::map<std::string, std::string>;
ValoriLetti ValoriRiga(const db::TDataSet& ds);

// Controls to the record being edited, the row the controls were filled
// from (letti its values then): a field the controls leave as it was read
// keeps the record's value, so that only what the user changed is written.
// altriCampi writes the values the window keeps outside its bound controls
// before they are compared. "" or the field whose value did not convert, as
// ControlliInCampi.
std::string CampiCambiatiInCampi(db::TDataSet& ds, QWidget* form, QWidget* etichetta, const ValoriLetti& letti,
                                 const std::function<void()>& altriCampi = {});
// SalvaDaControlli writing into the record of that key only the fields the
// user changed, when letti are that record's values as read; a record
// appended, or read as another row, takes every control. Refused with
// ETabellaCambiata, nothing written: when letti are of that key and the
// table no longer holds it (another program deleted or renamed the row:
// RigaScomparsa), and when a field the user changed was changed meanwhile
// to another value in the record (SullaRigaAltrui; MostraConCampiCambiati
// then shows that version, and the next save writes over it).
bool SalvaCampiCambiati(db::TDataSet& ds, QWidget* form, QWidget* etichetta, const std::string& campoChiave,
                        const std::string& valoreChiave, const ValoriLetti& letti,
                        const std::function<void()>& altriCampi = {});
// After a save was refused and the table read again: the controls show the
// record of that key as the table holds it now, with the fields the user
// changed kept as typed, and letti become its values; mostra runs while the
// record holds both, for what the window shows outside its bound controls.
// Nothing is stored. Without such a record the controls keep what was typed
// and letti stay, so that a save under that key is refused again until the
// user picks or types another row.
void MostraConCampiCambiati(db::TDataSet& ds, QWidget* form, QWidget* etichetta, const std::string& campoChiave,
                            const std::string& valoreChiave, ValoriLetti& letti,
                            const std::function<void()>& altriCampi = {}, const std::function<void()>& mostra = {});

// Text edits, memos and combo boxes bound to a String field take its size as their
// maximum length; the edits and combo boxes also refuse characters the tables cannot hold.
// A limit already smaller stays: controls stored into two tables call it for each.
void ImpostaLunghezzeControlli(db::TDataSet& ds, QWidget* form);

} // namespace data
