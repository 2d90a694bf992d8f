// Freeing owned lists: the objects go first, last to first, then the list.
#include "Support/OwnedLists.h"

#include "platform/rtl/IniFile.h"

namespace support {

void LiberaStringListConOggetti(rtl::TStringList*& lista)
{
    if (!lista)
        return;
    // The objects are freed here, so the list must not free them a second time.
    lista->SetOwnsObjects(false);
    for (int i = lista->Count() - 1; i >= 0; --i) {
        delete lista->Objects(i);
        lista->SetObjects(i, nullptr);
    }
    lista->Clear();
    delete lista;
    lista = nullptr;
}

void RilasciaIniFile(rtl::TIniFile*& ini)
{
    RilasciaOggetto(ini);
}

} // namespace support
