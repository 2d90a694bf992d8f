// Owned lists are freed with their objects, last to first, and the holder's pointer cleared.
#include "Support/OwnedLists.h"

#include "Support/ValueBoxes.h"
#include "platform/rtl/IniFile.h"

#include <gtest/gtest.h>
#include <vector>

using namespace support;

namespace {

// A box that notes the order in which boxes are freed.
class Traced : public TOggettoStringa {
public:
    Traced(std::string v, std::vector<std::string>& log) : TOggettoStringa(std::move(v)), log_(log) {}
    ~Traced() override { log_.push_back(Valore); }

private:
    std::vector<std::string>& log_;
};

} // namespace

TEST(OwnedLists, FreesObjectsLastToFirstAndClearsThePointer)
{
    for (const bool owning : {false, true}) {
        std::vector<std::string> freed;
        auto* list = new rtl::TStringList(owning);
        list->AddObject("a", new Traced("a", freed));
        list->Add("no object");
        list->AddObject("c", new Traced("c", freed));
        list->AddObject("d", new TOggettoFloat(1.5));
        LiberaStringListConOggetti(list);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(freed, (std::vector<std::string>{"c", "a"})) << "owning " << owning;
        LiberaStringListConOggetti(list); // a second call does nothing
    }

    TOggettoDate* date = new TOggettoDate(40666.0);
    RilasciaOggetto(date);
    EXPECT_EQ(date, nullptr);
    RilasciaOggetto(date);
}

TEST(OwnedLists, PointerListsOfRecordsAndIniFiles)
{
    struct Riga {
        int numero;
    };
    auto* righe = new std::vector<Riga*>{new Riga{1}, nullptr, new Riga{3}};
    LiberaTListConOggetti(righe); // under the address sanitizer a leak or double free shows here
    EXPECT_EQ(righe, nullptr);
    LiberaTListConOggetti(righe);

    auto* ini = new rtl::TIniFile("/nonexistent/Helper.ini");
    RilasciaIniFile(ini);
    EXPECT_EQ(ini, nullptr);
    RilasciaIniFile(ini);
}
