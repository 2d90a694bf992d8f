// The installation identifier: its form, its value for known serials (worked
// out by hand: each serial character XOR the key character "PENNA_VE"), and
// that it comes from the volume of the program's folder.
#include "Support/FileHelpers.h"
#include "Support/IdentificativoInstallazione.h"
#include "platform/os/VolumeSerial.h"

#include <gtest/gtest.h>

#include <regex>

using namespace support;

TEST(IdentificativoInstallazione, DaSerialiNoti)
{
    // "0" is 0x30: P^0 = 60, E^0 = 75, N^0 = 7E, A^0 = 71, _^0 = 6F, V^0 = 66
    EXPECT_EQ(IdentificativoDaSeriale("00000000"), "PN_60757E7E716F6675");
    EXPECT_EQ(IdentificativoDaSeriale("DEADBEEF"), "PN_14000F0A031A1303");
    EXPECT_EQ(IdentificativoDaSeriale(""), "NO_ID");
}

TEST(IdentificativoInstallazione, DalVolumeDelProgramma)
{
    const std::string id = IdentificativoInstallazione();
    EXPECT_TRUE(std::regex_match(id, std::regex("PN_[0-9A-F]{16}"))) << id;
    const auto seriale = os::SerialeVolume(PercorsoEseguibile());
    ASSERT_TRUE(seriale.has_value());
    EXPECT_EQ(id, IdentificativoDaSeriale(os::TestoSerialeVolume(*seriale)));
    EXPECT_EQ(LeggiIdentificativoInstallazione(), id);
    EXPECT_EQ(LeggiIdentificativoInstallazione(), id);
}
