// Binding rules by class and name, and choice lists from a table.
#include "data/FieldBinding.h"

#include "data/SupportDB.h"

#include "Support/FunzioniData.h"
#include "Support/Supportstring.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"

#include <functional>

namespace data {

namespace {

// Runs the action on every row with the controls quiet; the row that was
// current is current again afterwards.
void PerOgniRiga(db::TDataSet& tabella, const std::function<void()>& azione)
{
    // The scopes end in reverse order, so the row is put back before the controls come alive
    // again.
    const db::TDataSet::ControlsDisabledScope quiet(tabella);
    const PosizioneSalvata posizione(tabella);
    // On an empty table the action never runs.
    for (tabella.First(); !tabella.Eof(); tabella.Next()) azione();
}

} // namespace

bool ControlloAssociabile(std::string_view nomeClasse)
{
    // The match is exact and case-sensitive, so a class derived from one of these is not taken.
    for (std::string_view c : {"TEdit", "TRxCalcEdit", "TFileNameEdit", "TDirectoryEdit", "TDateEdit", "TCurrencyEdit",
                               "TMaskEdit", "TRxSpinEdit", "TComboBox", "TMemo", "TCheckBox"})
        if (nomeClasse == c) return true;
    return false;
}

Associazione AssociazioneDaNome(std::string_view nome)
{
    // Matching starts at the name's first character, so "EditKS_" is never read as "EditS_".
    const struct { std::string_view prefisso; TipoAssociazione tipo; } prefissi[] = {
        {"EditS_", TipoAssociazione::Testo}, {"EditKS_", TipoAssociazione::ChiaveTesto},
        {"EditI_", TipoAssociazione::Indice}, {"EditB_", TipoAssociazione::Booleano}};
    for (const auto& p : prefissi)
        if (nome.starts_with(p.prefisso)) return {p.tipo, std::string(nome.substr(nome.find('_') + 1))};
    return {};
}

std::string TestoPerCampo(TipoAssociazione tipo, std::string_view testo, std::string_view separatore, bool editData)
{
    // The date check comes before the key cut, so a bad date raises even for an "EditKS_" control;
    // blank text skips the check.
    if (editData && !rtl::Trim(testo).empty() && !support::DataValida(rtl::Trim(testo)))
        throw rtl::EConvertError("'" + std::string(rtl::Trim(testo)) + "' non è una data valida");
    // With " - " as separator, "C01 - Rossi" gives "C01".
    if (tipo == TipoAssociazione::ChiaveTesto) return std::string(rtl::Trim(support::TestoPrimaDi(testo, separatore)));
    return std::string(rtl::Trim(testo));
}

void RiempiListaDaCampo(rtl::TStringList& lista, db::TDataSet& tabella, const std::string& campo)
{
    lista.Clear();
    // The field is looked up once, before the walk over the rows.
    const db::TFieldRef f = tabella.FieldByName(campo);
    PerOgniRiga(tabella, [&] { lista.Add(f->AsString()); });
}

void RiempiListaCodiceDescrizione(rtl::TStringList& lista, db::TDataSet& tabella, const std::string& campoChiave,
                                  const std::string& campoDescrizione)
{
    lista.Clear();
    const db::TFieldRef chiave = tabella.FieldByName(campoChiave);
    const db::TFieldRef descrizione = tabella.FieldByName(campoDescrizione);
    // Each line reads like "C01 - Rossi", the form TestoPerCampo cuts back to its key with the
    // default separator.
    PerOgniRiga(tabella, [&] { lista.Add(chiave->AsString() + std::string(SeparatorePredefinito) + descrizione->AsString()); });
}

} // namespace data
