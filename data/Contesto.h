// TContesto, a print context: a named list of name=value texts through which
// a window that starts a report run hands values to the report, which asks for
// them as variables "ContestoStampa." + name. Names compare without case; one
// entry per name, the last set standing last. It lives in memory only.
// (It sits below the archive because the data module owns one.)
#pragma once

#include <string>

namespace rtl {
class TStringList;
}

namespace data {

class TContesto {
public:
    explicit TContesto(const std::string& nome);
    ~TContesto();
    TContesto(const TContesto&) = delete;
    TContesto& operator=(const TContesto&) = delete;

    // Replaces the entry of that name (any case) by name + "=" + value at the end.
    void ImpostaValore(const std::string& nome, const std::string& valore);
    // The text after the first "=" of the entry of that name; "" when none.
    std::string LeggiValore(const std::string& nome) const;
    const rtl::TStringList& Voci() const { return *voci_; }

private:
    rtl::TStringList* voci_;
    std::string nome_;
};

// Deletes the context when there is one and clears the pointer.
void LiberaContesto(TContesto*& contesto);

// The value of a report variable "ContestoStampa." + name from the context
// (the prefix compared exactly, the name is all after the first "."); false
// for any other variable, which the caller answers otherwise.
bool ValoreVariabileContesto(const TContesto& contesto, const std::string& variabile, std::string& valore);

} // namespace data
