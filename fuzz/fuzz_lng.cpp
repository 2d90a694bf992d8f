// A ".lng" language file loaded as the dictionary and looked up.
#include "Support/Lingua.h"
#include "platform/rtl/Exceptions.h"

#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        support::CaricaLingua(fuzzinput::File(data, size, ".lng"));
        // The lookups include an empty key, single characters and a non-ASCII key.
        for (const char* key : {"MsgErr.InUse", "", "a", "*", "=", "\xC2\xA7"})
            (void)support::TraduciMessaggio(key, "predefinito");
        std::string valore;
        if (const rtl::TStringList* lista = support::ListaMessaggi())
            (void)support::CercaValoreChiave(*lista, "MsgErr.InUse", valore);
    } catch (const rtl::Exception&) {
    }
    // Runs even after a caught exception, so each input starts without a loaded dictionary.
    support::LiberaLingua();
    return 0;
}
