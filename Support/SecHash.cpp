// SHA-1 through OpenSSL's libcrypto; the file is read in blocks so that large
// files need no memory of their size.
#include "Support/SecHash.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

namespace support {

namespace {

using Contesto = std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)>;

Contesto NuovoContesto()
{
    Contesto ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1)
        throw rtl::Exception("Impossibile calcolare l'impronta SHA-1.");
    return ctx;
}

TSecHash::Digest Concludi(EVP_MD_CTX* ctx)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int lunghezza = 0;
    if (EVP_DigestFinal_ex(ctx, md, &lunghezza) != 1 || lunghezza != 20)
        throw rtl::Exception("Impossibile calcolare l'impronta SHA-1.");
    TSecHash::Digest h{};
    for (int w = 0; w < 5; ++w)
        h[w] = (std::uint32_t(md[4 * w]) << 24) | (std::uint32_t(md[4 * w + 1]) << 16) |
               (std::uint32_t(md[4 * w + 2]) << 8) | std::uint32_t(md[4 * w + 3]);
    return h;
}

} // namespace

TSecHash::Digest TSecHash::HashText(const std::string& byte)
{
    const Contesto ctx = NuovoContesto();
    if (EVP_DigestUpdate(ctx.get(), byte.data(), byte.size()) != 1)
        throw rtl::Exception("Impossibile calcolare l'impronta SHA-1.");
    h_ = Concludi(ctx.get());
    return h_;
}

TSecHash::Digest TSecHash::HashFile(const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f)
        throw ESecHashException("File not found !");

    const Contesto ctx = NuovoContesto();

    unsigned char blocco[65536];
    for (;;) {
        const std::size_t letti = std::fread(blocco, 1, sizeof blocco, f.get());
        if (letti > 0 && EVP_DigestUpdate(ctx.get(), blocco, letti) != 1)
            throw rtl::Exception("Impossibile calcolare l'impronta SHA-1.");
        if (letti < sizeof blocco) {
            if (std::ferror(f.get()))
                throw rtl::EReadError("Errore di lettura del file " + path);
            break;
        }
    }

    h_ = Concludi(ctx.get());
    return h_;
}

} // namespace support
