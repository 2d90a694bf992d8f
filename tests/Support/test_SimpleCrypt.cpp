// The text cipher, its two-pass wrappers and the file digest. The fixed cipher
// texts below were worked out with a separate script of the same steps.
#include "Support/CifraTesto.h"
#include "Support/SecHash.h"
#include "Support/SimpleCrypt.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

using namespace support;

namespace {

bool SoloLettereAP(const std::string& s)
{
    for (char c : s)
        if (c < 'a' || c > 'p')
            return false;
    return true;
}

std::string Sha1sum(const std::string& path)
{
    return testsupport::RunCommand("sha1sum " + testsupport::ShellQuoted(path), false).output.substr(0, 40);
}

std::string Esadecimale(const TSecHash::Digest& d)
{
    char buf[41];
    std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x%08x", d[0], d[1], d[2], d[3], d[4]);
    return buf;
}

} // namespace

TEST(TSimpleCrypt, TestiCifratiNoti)
{
    TSimpleCrypt c;
    EXPECT_EQ(c.EncryptString("Chiave-di-prova!", "Pennaverde"), "mmppfgfnagabgdnolcop");
    EXPECT_EQ(c.EncryptString("abc", "Perché è così"), "kconpjmhhjknemlclnjkiokmfjindafi");
    EXPECT_EQ(c.EncryptString("", "\xff\x01"), "jlkd");
    EXPECT_EQ(c.DecryptString("Chiave-di-prova!", "mmppfgfnagabgdnolcop"), "Pennaverde");
}

TEST(TSimpleCrypt, AndataERitorno)
{
    std::mt19937 gen(7);
    TSimpleCrypt c;
    for (std::size_t len : {std::size_t(0), std::size_t(1), std::size_t(17), std::size_t(16500)}) {
        std::string testo(len, ' ');
        for (char& ch : testo)
            ch = static_cast<char>(1 + gen() % 255); // no zero bytes
        const std::string cifrato = c.EncryptString("una chiave lunga", testo);
        EXPECT_EQ(cifrato.size(), 2 * len);
        EXPECT_TRUE(SoloLettereAP(cifrato));
        EXPECT_EQ(c.DecryptString("una chiave lunga", cifrato), testo) << len;
    }
}

TEST(TSimpleCrypt, ChiaveDiSediciByteELimitiDelTesto)
{
    TSimpleCrypt c;
    // only the first 16 bytes of the key count; a short key is filled with zeros
    EXPECT_EQ(c.EncryptString("0123456789abcdefXYZ", "testo"),
              c.EncryptString("0123456789abcdefQQ", "testo"));
    EXPECT_EQ(c.EncryptString("abc", "testo"),
              c.EncryptString(std::string("abc\0\0\0\0\0", 8), "testo"));
    EXPECT_NE(c.EncryptString("abd", "testo"), c.EncryptString("abc", "testo"));
    // a zero byte ends the deciphered text; an odd last letter is ignored
    const std::string cifrato = c.EncryptString("k", std::string("ab\0cd", 5));
    EXPECT_EQ(c.DecryptString("k", cifrato), "ab");
    const std::string pari = c.EncryptString("k", "xyz");
    EXPECT_EQ(c.DecryptString("k", pari + "a"), "xyz");
    EXPECT_EQ(c.EncryptString("k", "xyz", 2), pari.substr(0, 4));
}

TEST(CifraTesto, DuePassaggiConDueChiavi)
{
    const std::string chiave = "F0123456789ABCDEF0123456789ABCDE";
    EXPECT_EQ(CifraTesto("", chiave, "seconda"), "");
    EXPECT_EQ(DecifraTesto("", chiave, "seconda"), "");

    const std::string cifrato = CifraTesto("password di posta", chiave, "seconda");
    EXPECT_EQ(cifrato.size(), 4 * std::string("password di posta").size());
    EXPECT_TRUE(SoloLettereAP(cifrato));
    EXPECT_EQ(DecifraTesto(cifrato, chiave, "seconda"), "password di posta");

    // the first key is characters 2 to 16 of the key text: the first character
    // and everything after the sixteenth do not count
    EXPECT_EQ(CifraTesto("abc", "X" + chiave.substr(1, 15) + "zzz", "seconda"),
              CifraTesto("abc", chiave, "seconda"));
    EXPECT_NE(DecifraTesto(cifrato, "F1123456789ABCDEF", "seconda"), "password di posta");
    EXPECT_NE(DecifraTesto(cifrato, chiave, "Seconda"), "password di posta");

    // the same as doing the two passes by hand
    TSimpleCrypt c;
    EXPECT_EQ(cifrato, c.EncryptString(chiave.substr(1, 15),
                                       c.EncryptString("seconda", "password di posta")));
}

TEST(TSecHash, ComeSha1sum)
{
    testsupport::TempDir dir;
    std::mt19937 gen(11);
    for (std::size_t len : {std::size_t(0), std::size_t(3), std::size_t(55), std::size_t(56),
                            std::size_t(64), std::size_t(65536), std::size_t(200001)}) {
        std::string dati(len, '\0');
        for (char& ch : dati)
            ch = static_cast<char>(gen());
        const std::string path = dir.write("f" + std::to_string(len) + ".bin", dati);
        TSecHash h;
        EXPECT_EQ(Esadecimale(h.HashFile(path)), Sha1sum(path)) << len;
        EXPECT_EQ(h.Risultato(), h.HashFile(path));
    }
    // the standard digest of "abc"
    TSecHash h;
    EXPECT_EQ(Esadecimale(h.HashFile(dir.write("abc", "abc"))),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(TSecHash, FileMancante)
{
    testsupport::TempDir dir;
    TSecHash h;
    try {
        h.HashFile(dir.file("manca.dat"));
        FAIL() << "no error";
    } catch (const ESecHashException& e) {
        EXPECT_EQ(e.Message(), "File not found !");
        EXPECT_STREQ(e.ClassName(), "ESecHashException");
    }
    EXPECT_THROW(h.HashFile(dir.path()), rtl::Exception); // a folder is not a readable file
}
