// Base64 of the data-set files: standard vectors, the 76-character lines and a
// decoder that skips whatever is outside the alphabet.
#include "printing/Base64.h"

#include <gtest/gtest.h>

using printing::CodificaBase64;
using printing::DecodificaBase64;

// Each pair is checked both ways, so encoding and decoding must agree on every vector, including
// empty input and bytes above 0x7F.
TEST(Base64, VettoriDiRiferimento)
{
    const std::pair<std::string, std::string> casi[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xFF\xFE", 3), "AP/+"},
    };
    for (const auto& [dati, testo] : casi) {
        EXPECT_EQ(CodificaBase64(dati), testo);
        EXPECT_EQ(DecodificaBase64(testo), dati);
    }
}

TEST(Base64, RigheDi76Caratteri)
{
    // 57 bytes are 19 groups of three, which make exactly 76 characters: one full line and no line
    // break.
    const std::string cinquantasette(57, 'a');
    const std::string una = CodificaBase64(cinquantasette);
    EXPECT_EQ(una.size(), 76u);
    EXPECT_EQ(una.find('\r'), std::string::npos);

    // One more byte spills into a second line after a CRLF, and the lone 'a' encodes as "YQ==".
    const std::string due = CodificaBase64(std::string(58, 'a'));
    ASSERT_EQ(due.size(), 76u + 2 + 4);
    EXPECT_EQ(due.substr(76, 2), "\r\n");
    EXPECT_EQ(due.substr(78), "YQ==");

    std::string tutti;
    // Multiplying by 7 reaches all 256 byte values, because 7 and 256 share no factor; the 768
    // bytes end on a partial line, which must not be followed by CRLF.
    for (int i = 0; i < 256 * 3; ++i) tutti += static_cast<char>(i * 7);
    const std::string codificato = CodificaBase64(tutti);
    EXPECT_EQ(DecodificaBase64(codificato), tutti);
    EXPECT_NE(codificato.substr(codificato.size() - 2), "\r\n");
}

TEST(Base64, DecodificaTollerante)
{
    EXPECT_EQ(DecodificaBase64("Zm9v\r\nYmFy"), "foobar");
    // The blanks, the tab and the '*' are skipped, leaving "Zm9vYg=".
    EXPECT_EQ(DecodificaBase64(" Zm 9v*Y\tg="), "foob");
    EXPECT_EQ(DecodificaBase64("Zm9vY"), "foo"); // a lone trailing character gives nothing
    EXPECT_EQ(DecodificaBase64("Zm9vYmE"), "fooba");
}
