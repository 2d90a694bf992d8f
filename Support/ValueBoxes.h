// Value boxes: objects that carry one text, number or date beside the lines of a
// string list (in its object slots). The list's holder frees them with the list.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Object.h"

#include <string>

namespace support {

class TOggettoStringa : public rtl::TObject {
public:
    explicit TOggettoStringa(std::string valore) : Valore(std::move(valore)) {}
    std::string Valore;
};

class TOggettoFloat : public rtl::TObject {
public:
    explicit TOggettoFloat(double valore) : Valore(valore) {}
    double Valore;
};

class TOggettoDate : public rtl::TObject {
public:
    explicit TOggettoDate(rtl::TDateTime valore) : Valore(valore) {}
    rtl::TDateTime Valore;
};

} // namespace support
