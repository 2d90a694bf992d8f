// Quoted text in number and date format strings: a part between double or
// single quotes is literal text, shown as written and never read as format
// characters. The walkers of the formatters and of the report's display formats
// feed each character through one FormatQuotes to tell the parts apart.
#pragma once

namespace rtl {

enum class FormatPart {
    Format, // a character of the format itself
    Mark,   // the quote that opens or closes literal text
    Quoted, // a character of the literal text
};

class FormatQuotes {
public:
    FormatPart Next(char c)
    {
        if (quote_) {
            if (c != quote_)
                return FormatPart::Quoted;
            quote_ = 0;
            return FormatPart::Mark;
        }
        if (c == '"' || c == '\'') {
            quote_ = c;
            return FormatPart::Mark;
        }
        return FormatPart::Format;
    }

private:
    char quote_ = 0;
};

} // namespace rtl
