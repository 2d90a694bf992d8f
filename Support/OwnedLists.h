// Freeing lists that own the objects in their slots, and objects held through an
// owning pointer. Each function clears the holder's pointer, so a second call
// does nothing.
#pragma once

#include "platform/rtl/StringList.h"

#include <vector>

namespace rtl {
class TIniFile;
}

namespace support {

// Frees every object of the list from the last line to the first, then the list,
// and sets the pointer to nullptr. A null pointer is left alone.
void LiberaStringListConOggetti(rtl::TStringList*& lista);

// Frees the plain records of a pointer list from the last to the first, then the
// list, and sets the pointer to nullptr. A null pointer is left alone.
template <class T>
void LiberaTListConOggetti(std::vector<T*>*& lista)
{
    if (!lista)
        return;
    for (auto it = lista->rbegin(); it != lista->rend(); ++it)
        delete *it;
    delete lista;
    lista = nullptr;
}

// Frees an object held through an owning pointer and clears the pointer (the INI
// file of help texts or settings, a zip component, a picture, a cipher object...).
template <class T>
void RilasciaOggetto(T*& oggetto)
{
    delete oggetto;
    oggetto = nullptr;
}

// The INI file of help texts or settings held through an owning pointer.
void RilasciaIniFile(rtl::TIniFile*& ini);

} // namespace support
