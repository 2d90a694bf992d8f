// A memo line: its expressions parsed and evaluated against fixed answers.
#include "platform/report/prepare/TrpExpression.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

#include "fuzz/FuzzInput.h"

namespace {

// Answers are fixed by the input alone: every aggregate is 1, a field is its own name as text.
class Context : public report::TrpEvalContext {
public:
    report::TrpValue Variable(const std::string& name) override
    {
        // An odd-length name gives its length as a number, an even-length one (the empty name
        // included) gives itself as text.
        return name.size() % 2 ? report::TrpValue::FromNumber(name.size()) : report::TrpValue::FromText(name);
    }
    report::TrpValue Field(const std::string&, const std::string& field) override
    {
        return report::TrpValue::FromText(field);
    }
    report::TrpValue Aggregate(const report::TrpExprNode&) override { return report::TrpValue::FromNumber(1); }
    const rtl::FormatSettings& Settings() const override { return settings_; }

private:
    rtl::FormatSettings settings_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Context context;
    try {
        // Only segments that hold an expression are evaluated, and their values are thrown away.
        for (const report::TrpMemoSegment& segment : report::ParseMemoLine(fuzzinput::Text(data, size)))
            if (segment.expression)
                (void)segment.expression->Evaluate(context);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
