// The registry of export filters, filled first with the filters built here.
#include "platform/report/export/TrpExportFilter.h"

#include "platform/rtl/Exceptions.h"

#include <map>
#include <mutex>

namespace report {

namespace {

// One map of class names to factories; both RegisterExportFilter and CreateExportFilter take the
// lock before touching it.
struct Registry {
    std::mutex lock;
    std::map<std::string, TrpExportFilterFactory> factories;

    // The built-in names are filled in here; the rich and plain HTML and RTF names share one
    // factory each, told apart by the flag.
    Registry()
    {
        factories["TrpTNPDFExportFilter"] = CreatePdfExportFilter;
        factories["TrpTextExportFilter"] = CreateTextExportFilter;
        factories["TrpCSVExportFilter"] = CreateCsvExportFilter;
        factories["TrpRTFExportFilter"] = [] { return CreateRtfExportFilter(false); };
        factories["TrpIRtfExport"] = [] { return CreateRtfExportFilter(true); };
        factories["TrpHTMExportFilter"] = [] { return CreateHtmlExportFilter(false); };
        factories["TrpIHTMExport"] = [] { return CreateHtmlExportFilter(true); };
    }
};

Registry& TheRegistry()
{
    // A function-local static is built on the first call, so the built-in filters are present
    // before any RegisterExportFilter call can add to them or replace them.
    static Registry registry;
    return registry;
}

} // namespace

void RegisterExportFilter(const std::string& className, TrpExportFilterFactory factory)
{
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    // operator[] overwrites an existing entry, so registering a name that is already taken,
    // built-in names included, replaces its factory.
    r.factories[className] = std::move(factory);
}

std::unique_ptr<TrpExportFilter> CreateExportFilter(const std::string& className)
{
    auto& r = TheRegistry();
    std::lock_guard guard(r.lock);
    auto it = r.factories.find(className);
    if (it == r.factories.end())
        throw rtl::EInvalidOperation("Filtro di esportazione sconosciuto: " + className);
    // The factory runs while the non-recursive mutex is held, so a factory must not call
    // RegisterExportFilter or CreateExportFilter itself.
    return it->second();
}

} // namespace report
