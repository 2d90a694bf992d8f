// The data module of the document core (see ModuloDati.h).
#include "documents/ModuloDati.h"

#include "data/DataModule.h"
#include "platform/rtl/Exceptions.h"

namespace documents {

data::TDC& ModuloDati()
{
    if (!data::DC)
        throw rtl::Exception("Il modulo dati non \xC3\xA8 disponibile.");
    return *data::DC;
}

} // namespace documents
