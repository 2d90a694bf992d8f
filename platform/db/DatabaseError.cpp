// The data-set layer's error helper.
#include "platform/db/DatabaseError.h"

#include "platform/db/DataSet.h"

namespace db {

void DatabaseError(const std::string& message, const TDataSet* dataSet, std::source_location where)
{
    // A data set with an empty name adds no prefix, so the message matches the one raised with no
    // data set.
    if (dataSet && !dataSet->Name().empty()) throw rtl::EDatabaseError(dataSet->Name() + ": " + message, where);
    throw rtl::EDatabaseError(message, where);
}

} // namespace db
