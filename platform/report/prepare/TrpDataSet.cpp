// Lookup of report data sets by name.
#include "platform/report/prepare/TrpDataSet.h"

#include <strings.h>

namespace report {

TrpDBDataSet* TrpDataSetList::Find(const std::string& name) const
{
    for (auto* ds : items_)
        if (ds && strcasecmp(ds->Name().c_str(), name.c_str()) == 0) return ds;
    return nullptr;
}

} // namespace report
