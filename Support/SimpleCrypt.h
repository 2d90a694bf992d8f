// The program's text cipher: PC1 (Pukall Cipher 1) with a 128-bit key. A text is
// enciphered into two letters "a" to "p" per byte (high half first) and back.
// Each call starts from the key alone; the key stream of every byte depends on
// all the bytes before it in the same call.
#pragma once

#include <cstddef>
#include <string>

namespace support {

class TSimpleCrypt {
public:
    // Enciphers the first byteCount bytes of plain (all of it when shorter) and
    // returns 2 x that many letters. The key is the first 16 bytes of keyText,
    // filled with zero bytes when it is shorter.
    std::string EncryptString(const std::string& keyText, const std::string& plain,
                              std::size_t byteCount);
    std::string EncryptString(const std::string& keyText, const std::string& plain)
    {
        return EncryptString(keyText, plain, plain.size());
    }

    // Deciphers the first letterCount letters; an odd last letter is ignored and
    // the result ends at the first zero byte it holds. A letter outside "a" to
    // "p" counts by its low four bits, so stray input never stops the call.
    std::string DecryptString(const std::string& keyText, const std::string& letters,
                              std::size_t letterCount);
    std::string DecryptString(const std::string& keyText, const std::string& letters)
    {
        return DecryptString(keyText, letters, letters.size());
    }

private:
    void Inizia(const std::string& keyText);
    unsigned short Mescola();
    void PassoChiave();

    unsigned char k_[16] = {};
    unsigned short w_[8] = {};
    unsigned short x_ = 0;
    unsigned short s_ = 0;
    unsigned short v_ = 0;
    unsigned i_ = 0;
};

} // namespace support
