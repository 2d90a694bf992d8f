// SHA-1 through Qt's own digest code, which needs nothing set up first: a
// program just started pays no library start-up for its first digest (the
// save's journal takes one). The file is read in blocks so that large files
// need no memory of their size.
#include "Support/SecHash.h"

#include <QCryptographicHash>

#include "platform/rtl/OpenFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
    // The open of a file in a data folder: a FIFO, a device or a link at the
    // name is refused at once, naming the file.
    const int fd = rtl::OpenRegular(path, O_RDONLY);
    if (fd < 0)
        throw ESecHashException("File not found !");
    QCryptographicHash hash(QCryptographicHash::Sha1);
    char blocco[65536];
    ssize_t letti = 0;
    do {
        letti = ::read(fd, blocco, sizeof blocco);
        if (letti > 0)
            hash.addData(QByteArrayView(blocco, qsizetype(letti)));
    } while (letti > 0 || (letti < 0 && errno == EINTR));
    ::close(fd);
    if (letti < 0)
        throw rtl::EReadError("Errore di lettura del file " + path);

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
