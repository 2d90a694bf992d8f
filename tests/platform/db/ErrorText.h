// The error an action raises, as "ClassName: message", or "no error": tests of
// the data-set layer compare whole error texts in one line.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <functional>
#include <string>

namespace testsupport {

inline std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const rtl::Exception& e) {
        return std::string(e.ClassName()) + ": " + e.Message();
    }
    return "no error";
}

} // namespace testsupport
