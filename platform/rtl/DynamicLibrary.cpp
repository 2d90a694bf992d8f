// dlopen/dlsym/dlclose with the system's error texts kept for the caller.
#include "platform/rtl/DynamicLibrary.h"

#include <dlfcn.h>

namespace rtl {

bool DynamicLibrary::Load(const std::string& fileName)
{
    // Any earlier library is closed first, so a failed Load leaves no library loaded.
    Unload();
    error_.clear();
    // RTLD_NOW resolves every symbol at once, so missing dependencies fail here rather than at
    // their first call.
    handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* text = dlerror();
        error_ = text ? text : "Impossibile caricare la libreria \"" + fileName + "\".";
    }
    return handle_ != nullptr;
}

void DynamicLibrary::Unload()
{
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
}

void* DynamicLibrary::Symbol(const std::string& name)
{
    error_.clear();
    if (!handle_) {
        error_ = "Libreria non caricata: \"" + name + "\" non disponibile.";
        return nullptr;
    }
    // Clears any earlier error so that the dlerror after dlsym reports only this lookup.
    dlerror();
    void* address = dlsym(handle_, name.c_str());
    if (!address) {
        const char* text = dlerror();
        error_ = text ? text : "\"" + name + "\" non trovato nella libreria.";
    }
    return address;
}

} // namespace rtl
