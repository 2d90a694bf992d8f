// The exception classes the program raises and catches, named after the class
// library's so that error reports carry the familiar class names. Every throw
// records where it happened (file and line) for the error entry.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace rtl {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message,
                       std::source_location where = std::source_location::current());

    // The class library's class name, for example "EConvertError".
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const std::string& Message() const noexcept { return message_; }
    const char* ThrowFile() const noexcept { return where_.file_name(); }
    unsigned ThrowLine() const noexcept { return where_.line(); }
    const char* ThrowFunction() const noexcept { return where_.function_name(); }
    // The code address the exception was made from (the error report maps it to
    // the program's sections).
    const void* ThrowAddress() const noexcept { return address_; }

private:
    std::string message_;
    std::source_location where_;
    const void* address_ = nullptr;
};

#define PV_RTL_EXCEPTION(Name, Base)                                                   \
    class Name : public Base {                                                         \
    public:                                                                            \
        explicit Name(const std::string& message,                                      \
                      std::source_location where = std::source_location::current())    \
            : Base(message, where) {}                                                  \
        const char* ClassName() const noexcept override { return #Name; }              \
    };

PV_RTL_EXCEPTION(EDatabaseError, Exception)
PV_RTL_EXCEPTION(EMemTableError, EDatabaseError)
PV_RTL_EXCEPTION(EConvertError, Exception)
PV_RTL_EXCEPTION(EStreamError, Exception)
PV_RTL_EXCEPTION(EFOpenError, EStreamError)
PV_RTL_EXCEPTION(EFCreateError, EStreamError)
PV_RTL_EXCEPTION(EReadError, EStreamError)
PV_RTL_EXCEPTION(EWriteError, EStreamError)
PV_RTL_EXCEPTION(ERangeError, Exception)
PV_RTL_EXCEPTION(EInvalidCast, Exception)
PV_RTL_EXCEPTION(EInvalidOperation, Exception)
PV_RTL_EXCEPTION(EListError, Exception)
PV_RTL_EXCEPTION(EOSError, Exception)

#undef PV_RTL_EXCEPTION

} // namespace rtl
