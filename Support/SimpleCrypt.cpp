// PC1 in its 128-bit-key form. All word arithmetic is modulo 65536, so every
// intermediate value is cut back to 16 bits.
#include "Support/SimpleCrypt.h"

namespace support {

namespace {
constexpr unsigned kMoltiplicatore = 0x4E35; // 20021
constexpr unsigned kRiporto = 0x015A;        // 346
}

void TSimpleCrypt::Inizia(const std::string& keyText)
{
    // Key bytes past the sixteenth are ignored; a shorter key is padded with zero bytes.
    for (std::size_t j = 0; j < 16; ++j)
        k_[j] = j < keyText.size() ? static_cast<unsigned char>(keyText[j]) : 0;
    // Only x_, s_ and i_ are reset here; w_ and v_ are rebuilt by PassoChiave for every byte.
    s_ = 0;
    x_ = 0;
    i_ = 0;
}

unsigned short TSimpleCrypt::Mescola()
{
    // i_ selects the word mixed in; each call advances it, and PassoChiave sets it back to 0 after
    // its eight calls.
    const unsigned a = w_[i_];
    const unsigned d = static_cast<unsigned short>(x_ + i_);
    x_ = static_cast<unsigned short>(kMoltiplicatore * d + kRiporto * a + s_);
    s_ = static_cast<unsigned short>(kRiporto * a);
    w_[i_] = static_cast<unsigned short>(kMoltiplicatore * a + 1);
    const unsigned short r = w_[i_] ^ x_;
    ++i_;
    return r;
}

void TSimpleCrypt::PassoChiave()
{
    // Word 0 is key bytes 0 and 1, high byte first; each later word is the previous one XOR the
    // next key pair.
    w_[0] = static_cast<unsigned short>(256u * k_[0] + k_[1]);
    v_ = Mescola();
    for (unsigned j = 1; j < 8; ++j) {
        w_[j] = w_[j - 1] ^ static_cast<unsigned short>(256u * k_[2 * j] + k_[2 * j + 1]);
        v_ ^= Mescola();
    }
    // x_ and s_ carry over to the next byte; only the word index restarts.
    i_ = 0;
}

std::string TSimpleCrypt::EncryptString(const std::string& keyText, const std::string& plain,
                                        std::size_t byteCount)
{
    Inizia(keyText);
    if (byteCount > plain.size())
        byteCount = plain.size();
    std::string out;
    out.reserve(2 * byteCount);
    for (std::size_t n = 0; n < byteCount; ++n) {
        const unsigned char c = static_cast<unsigned char>(plain[n]);
        PassoChiave();
        // The mask byte is the high and low halves of v_ XORed together.
        const unsigned char m = static_cast<unsigned char>((v_ >> 8) ^ (v_ & 0xFF));
        // The plain byte is folded into all 16 key bytes, which makes later bytes depend on
        // earlier ones; decryption folds in the recovered byte the same way.
        for (unsigned char& kb : k_)
            kb ^= c;
        const unsigned char cifrato = c ^ m;
        // Each half becomes a letter: 0x3C gives "d" then "m".
        out.push_back(static_cast<char>('a' + (cifrato >> 4)));
        out.push_back(static_cast<char>('a' + (cifrato & 0x0F)));
    }
    return out;
}

std::string TSimpleCrypt::DecryptString(const std::string& keyText, const std::string& letters,
                                        std::size_t letterCount)
{
    Inizia(keyText);
    if (letterCount > letters.size())
        letterCount = letters.size();
    std::string out;
    out.reserve(letterCount / 2);
    // The loop needs two letters, so an odd last letter is never read.
    for (std::size_t n = 0; n + 1 < letterCount; n += 2) {
        const unsigned alto = static_cast<unsigned>(letters[n] - 'a') & 0x0F;
        const unsigned basso = static_cast<unsigned>(letters[n + 1] - 'a') & 0x0F;
        const unsigned char cifrato = static_cast<unsigned char>(16 * alto + basso);
        PassoChiave();
        const unsigned char m = static_cast<unsigned char>((v_ >> 8) ^ (v_ & 0xFF));
        const unsigned char c = cifrato ^ m;
        for (unsigned char& kb : k_)
            kb ^= c;
        // A zero byte ends the result after the key has been updated with it.
        if (c == 0)
            break;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

} // namespace support
