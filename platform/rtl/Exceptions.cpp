// Base exception: keeps the message and the place of the throw. Not inline, so
// that the return address is in the code that makes the exception.
#include "platform/rtl/Exceptions.h"

namespace rtl {

Exception::Exception(const std::string& message, std::source_location where)
    : std::runtime_error(message), message_(message), where_(where), address_(__builtin_return_address(0))
{
}

} // namespace rtl
