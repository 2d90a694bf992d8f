// Base exception: keeps the message and the place of the throw.
#include "platform/rtl/Exceptions.h"

namespace rtl {

Exception::Exception(const std::string& message, std::source_location where)
    : std::runtime_error(message), message_(message), where_(where)
{
}

} // namespace rtl
