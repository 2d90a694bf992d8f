// A company's rename under its folder's lock: the copy, then the word left
// in the old folder.
#include "data/RinominaDitta.h"

#include "data/DittaInUso.h"
#include "masterdata/Ditte.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/Paths.h"

namespace data {

RinominaDitta::RinominaDitta(const std::string& cartella, std::chrono::milliseconds attesa)
    : cartella_(cartella)
{
    if (rtl::DirectoryExists(cartella))
        blocco_ = std::make_unique<os::BloccoCartella>(cartella, attesa);
}

RinominaDitta::~RinominaDitta() = default;

bool RinominaDitta::Preso() const
{
    return !blocco_ || blocco_->Preso();
}

int RinominaDitta::Copia(const std::string& nuova)
{
    return masterdata::CopiaCartellaDitta(cartella_, nuova);
}

void RinominaDitta::Concludi(const std::string& nuova, const std::string& nome)
{
    if (blocco_ && os::CartellaReale(nuova) != os::CartellaReale(cartella_))
        SegnaDittaRinominata(cartella_, nome);
}

} // namespace data
