// Entries are "name=value" lines or bare names carrying an object, as the
// program's string lists hold them; lookups compare names without case.
#include "Support/SimpleDictionary.h"

#include "platform/rtl/TextCompare.h"

namespace support {

namespace {
// The part of a line before its first "=", and whether it has one.
bool ParteNome(const std::string& riga, std::string& nome, std::string& valore)
{
    const auto uguale = riga.find('=');
    if (uguale == std::string::npos)
        return false;
    nome = riga.substr(0, uguale);
    valore = riga.substr(uguale + 1);
    return true;
}
} // namespace

TSimpleDictionary::~TSimpleDictionary()
{
    while (!righe_.empty())
        righe_.pop_back(); // objects freed from the last entry to the first
}

bool TSimpleDictionary::ImpostaValore(const std::string& nome, const std::string& valore)
{
    const bool nuovo = LeggiValore(nome).empty();
    righe_.push_back({nome + "=" + valore, nullptr});
    return nuovo;
}

std::string TSimpleDictionary::LeggiValore(const std::string& nome) const
{
    std::string n, v;
    for (const Riga& r : righe_)
        if (ParteNome(r.testo, n, v) && rtl::SameText(n, nome))
            return v;
    return {};
}

bool TSimpleDictionary::AggiungiOggetto(const std::string& nome,
                                        std::unique_ptr<rtl::TObject> oggetto)
{
    bool nuovo = true;
    for (const Riga& r : righe_)
        if (rtl::SameText(r.testo, nome))
            nuovo = false;
    righe_.push_back({nome, std::move(oggetto)});
    return nuovo;
}

rtl::TObject* TSimpleDictionary::LeggiOggetto(const std::string& nome) const
{
    for (const Riga& r : righe_)
        if (rtl::SameText(r.testo, nome))
            return r.oggetto.get();
    return nullptr;
}

} // namespace support
