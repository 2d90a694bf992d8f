// Raising the data-set layer's errors: EDatabaseError with the class library's
// texts, prefixed with the data set's name when it has one ("Clienti: Field 'X'
// not found"), and EAbort, the silent exception that ends an operation a handler
// chose to abort.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <source_location>
#include <string>

namespace db {

class TDataSet;

class EAbort : public rtl::Exception {
public:
    explicit EAbort(std::source_location where = std::source_location::current())
        : rtl::Exception("Operation aborted", where) {}
    const char* ClassName() const noexcept override { return "EAbort"; }
};

[[noreturn]] void DatabaseError(const std::string& message, const TDataSet* dataSet = nullptr,
                                std::source_location where = std::source_location::current());

} // namespace db
