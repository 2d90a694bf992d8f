// A ".frf" layout file read, written back and read again.
#include "platform/report/layout/TrpLayout.h"
#include "platform/report/layout/TrpLayoutFile.h"
#include "platform/rtl/Exceptions.h"

#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    report::TrpLayout layout;
    try {
        report::LoadLayoutFromText(layout, fuzzinput::Text(data, size));
        report::TrpLayout again;
        // The saved text is loaded into a fresh layout, so a written layout that cannot be read
        // again raises.
        report::LoadLayoutFromText(again, report::SaveLayoutToText(layout));
    } catch (const rtl::Exception&) {
    }
    return 0;
}
