// Field binding of window controls, the part that needs no window: which
// controls take part (by exact class name), which field a control's name binds
// (the text after its first underscore, behind a case-sensitive kind prefix),
// the text a control hands to its field, and the choice lists filled from a table.
#pragma once

#include "platform/rtl/StringList.h"

#include <string>
#include <string_view>

namespace db {
class TDataSet;
}

namespace data {

enum class TipoAssociazione {
    Nessuna,
    Testo,       // "EditS_": the field's text
    ChiaveTesto, // "EditKS_": the key before the separator of "key - description"
    Indice,      // "EditI_": the selected item's index
    Booleano,    // "EditB_": the tick
};

struct Associazione {
    TipoAssociazione tipo = TipoAssociazione::Nessuna;
    std::string campo;
};

inline constexpr std::string_view SeparatorePredefinito = " - ";

// The classes that take part, by exact name: TEdit, TRxCalcEdit, TFileNameEdit,
// TDirectoryEdit, TDateEdit, TCurrencyEdit, TMaskEdit, TRxSpinEdit, TComboBox, TMemo, TCheckBox.
bool ControlloAssociabile(std::string_view nomeClasse);
// The kind and field of a control's name; Nessuna without a known prefix.
Associazione AssociazioneDaNome(std::string_view nomeControllo);

// The text a text control hands to its field: trimmed; for "EditKS_" only the
// key before the first separator ("" without a separator). An empty date edit
// gives "" (null); one whose text is no valid date raises EConvertError, so
// the binding reports it on the window instead of storing no date in silence.
std::string TestoPerCampo(TipoAssociazione tipo, std::string_view testo, std::string_view separatore,
                          bool editData);

// The strings become the field's text of every row, first to last (or key +
// " - " + description); the table is back on its row afterwards.
void RiempiListaDaCampo(rtl::TStringList& lista, db::TDataSet& tabella, const std::string& campo);
void RiempiListaCodiceDescrizione(rtl::TStringList& lista, db::TDataSet& tabella, const std::string& campoChiave,
                                  const std::string& campoDescrizione);

} // namespace data
