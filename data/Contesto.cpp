// The print context over a text list whose name lookup ignores case.
#include "data/Contesto.h"

#include "Support/OwnedLists.h"
#include "platform/rtl/StringList.h"

namespace data {

namespace {
const std::string PrefissoVariabile = "ContestoStampa.";
}

TContesto::TContesto(const std::string& nome) : voci_(new rtl::TStringList()), nome_(nome) {}

TContesto::~TContesto()
{
    support::LiberaStringListConOggetti(voci_);
}

void TContesto::ImpostaValore(const std::string& nome, const std::string& valore)
{
    // Deleting the old entry before adding puts the new one last, so setting "Anno" after "anno"
    // leaves a single "Anno=..." entry at the end of the list.
    if (const int i = voci_->IndexOfName(nome); i >= 0)
        voci_->Delete(i);
    voci_->Add(nome + "=" + valore);
}

std::string TContesto::LeggiValore(const std::string& nome) const
{
    const int i = voci_->IndexOfName(nome);
    if (i < 0)
        return {};
    const std::string& voce = voci_->Strings(i);
    // Only the first "=" splits the entry, so a value may hold "=" itself: the entry "Nota=a=b"
    // gives "a=b".
    return voce.substr(voce.find('=') + 1);
}

void LiberaContesto(TContesto*& contesto)
{
    delete contesto;
    contesto = nullptr;
}

bool ValoreVariabileContesto(const TContesto& contesto, const std::string& variabile, std::string& valore)
{
    if (variabile.compare(0, PrefissoVariabile.size(), PrefissoVariabile) != 0)
        return false;
    // After the prefix check, the first "." is the prefix's own, so "ContestoStampa.Anno.X" asks
    // for the name "Anno.X". The result is true even when no entry has that name; the value is
    // then "".
    valore = contesto.LeggiValore(variabile.substr(variabile.find('.') + 1));
    return true;
}

} // namespace data
