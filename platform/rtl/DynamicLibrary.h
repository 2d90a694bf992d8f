// Loading an outside library at run time ("libs/Postino.so") and finding its
// exports. A missing library or export is an error value carrying the system's
// text, so that the program can report it; nothing is raised.
#pragma once

#include <string>

namespace rtl {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary() { Unload(); }
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads the library (after unloading any earlier one); false with ErrorText on failure.
    bool Load(const std::string& fileName);
    void Unload();
    bool Loaded() const { return handle_ != nullptr; }

    // The address of an export, or nullptr with ErrorText.
    void* Symbol(const std::string& name);
    template <class Function>
    Function Proc(const std::string& name)
    {
        return reinterpret_cast<Function>(Symbol(name));
    }

    const std::string& ErrorText() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace rtl
