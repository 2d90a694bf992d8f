// SHA-1 through Qt's own digest code, which needs nothing set up first: a
// program just started pays no library start-up for its first digest (the
// save's journal takes one). The file is read in blocks so that large files
// need no memory of their size.
#include "Support/SecHash.h"

#include <QCryptographicHash>

#include <cstdio>
#include <memory>

namespace support {

namespace {

TSecHash::Digest Parole(const QByteArray& md)
{
    if (md.size() != 20)
        throw rtl::Exception("Impossibile calcolare l'impronta SHA-1.");
    const auto byte = [&](int i) { return std::uint32_t(static_cast<unsigned char>(md[i])); };
    TSecHash::Digest h{};
    for (int w = 0; w < 5; ++w)
        h[w] = (byte(4 * w) << 24) | (byte(4 * w + 1) << 16) | (byte(4 * w + 2) << 8) | byte(4 * w + 3);
    return h;
}

} // namespace

TSecHash::Digest TSecHash::HashText(const std::string& byte)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(byte.data(), qsizetype(byte.size())));
    h_ = Parole(hash.result());
    return h_;
}

TSecHash::Digest TSecHash::HashFile(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f)
        throw ESecHashException("File not found !");

    QCryptographicHash hash(QCryptographicHash::Sha1);
    char blocco[65536];
    for (;;) {
        const std::size_t letti = std::fread(blocco, 1, sizeof blocco, f.get());
        hash.addData(QByteArrayView(blocco, qsizetype(letti)));
        if (letti < sizeof blocco) {
            if (std::ferror(f.get()))
                throw rtl::EReadError("Errore di lettura del file " + path);
            break;
        }
    }

    h_ = Parole(hash.result());
    return h_;
}

std::string TSecHash::Bytes(const Digest& digest)
{
    std::string byte;
    for (const std::uint32_t word : digest)
        for (int shift = 24; shift >= 0; shift -= 8)
            byte.push_back(char((word >> shift) & 0xFF));
    return byte;
}

} // namespace support
