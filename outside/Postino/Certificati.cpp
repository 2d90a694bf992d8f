// Certificate trust of the mail library on OpenSSL: the verify step of the TLS
// context, the accepted-certificate file and the details shown to the user.
#include "outside/Postino/Certificati.h"

#include "platform/rtl/AtomicSave.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <fstream>
#include <iterator>

namespace postino {

namespace {

// Gives the certificate's DER encoding as bytes. It is the key of fidati_, so two certificates
// count as the same only when their encodings match byte for byte. A failed encoding gives an
// empty string.
std::string Der(X509* certificato)
{
    unsigned char* dati = nullptr;
    // With a null target pointer, i2d_X509 allocates the buffer itself, so it is freed here once
    // its bytes are copied.
    const int n = i2d_X509(certificato, &dati);
    if (n <= 0)
        return {};
    std::string der(reinterpret_cast<char*>(dati), static_cast<std::size_t>(n));
    OPENSSL_free(dati);
    return der;
}

// A missing or unopenable file gives an empty string. The constructor then finds no certificates,
// and Accetta starts the file from nothing.
std::string LeggiSeEsiste(const std::string& percorso)
{
    std::ifstream f(percorso, std::ios::binary);
    if (!f)
        return {};
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Year, month, day, hour, minute and second of a certificate time (UTC).
void DataOra(const ASN1_TIME* tempo, std::int32_t& anno, std::int32_t& mese, std::int32_t& giorno,
             std::int32_t& ora, std::int32_t& minuto, std::int32_t& secondo)
{
    std::tm t{};
    // On a null time or a failed conversion the outputs are left untouched. CompilaDettagli zeroes
    // the record first, so they stay zero.
    if (!tempo || ASN1_TIME_to_tm(tempo, &t) != 1)
        return;
    // std::tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1.
    anno = t.tm_year + 1900;
    mese = t.tm_mon + 1;
    giorno = t.tm_mday;
    ora = t.tm_hour;
    minuto = t.tm_min;
    secondo = t.tm_sec;
}

} // namespace

FiduciaServer::FiduciaServer(std::string host, std::string fileFidati)
    : host_(std::move(host)), fileFidati_(std::move(fileFidati))
{
    const std::string pem = LeggiSeEsiste(fileFidati_);
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    // Reads the PEM blocks one after another. The loop stops at the end or at the first block that
    // does not parse, and anything after that block is ignored.
    while (X509* c = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        fidati_.insert(Der(c));
        X509_free(c);
    }
    BIO_free(bio);
    // The last failed read leaves an error on OpenSSL's per-thread queue. Clearing it keeps a
    // later TLS call from reporting it.
    ERR_clear_error();
}

void FiduciaServer::Installa(SSL_CTX* contesto)
{
    // Replaces OpenSSL's chain check for this context with Verifica and passes this object as arg,
    // so the object must outlive every handshake on the context.
    SSL_CTX_set_cert_verify_callback(contesto, &FiduciaServer::Verifica, this);
}

bool FiduciaServer::Fidato(X509* certificato) const
{
    return fidati_.count(Der(certificato)) > 0;
}

int FiduciaServer::Verifica(X509_STORE_CTX* contesto, void* arg)
{
    auto* self = static_cast<FiduciaServer*>(arg);
    const bool catena = X509_verify_cert(contesto) == 1;
    X509* foglia = X509_STORE_CTX_get0_cert(contesto);
    if (!foglia)
        return 0;
    // The host may be a DNS name or a numeric address. Either match is enough.
    const bool nome = X509_check_host(foglia, self->host_.c_str(), self->host_.size(), 0, nullptr) == 1 ||
                      X509_check_ip_asc(foglia, self->host_.c_str(), 0) == 1;
    if ((catena && nome) || self->Fidato(foglia)) {
        // A certificate accepted only by the user still fails the chain check, so the error is
        // reset to make the handshake succeed.
        X509_STORE_CTX_set_error(contesto, X509_V_OK);
        return 1;
    }
    // When the chain verified, only the name is wrong, so that error replaces X509_V_OK and
    // becomes the reason text.
    if (catena)
        X509_STORE_CTX_set_error(contesto, X509_V_ERR_HOSTNAME_MISMATCH);
    self->motivo_ = X509_verify_cert_error_string(X509_STORE_CTX_get_error(contesto));
    // get0 gives no ownership. The extra reference lets presentato_ free its own reference, so the
    // certificate outlives the store context. A later refusal replaces the earlier certificate.
    X509_up_ref(foglia);
    self->presentato_.reset(foglia);
    return 0;
}

void FiduciaServer::Accetta(bool ricorda)
{
    if (!presentato_)
        return;
    // Once inserted, the next handshake passes through Fidato, even without ricorda.
    fidati_.insert(Der(presentato_.get()));
    if (ricorda && !fileFidati_.empty())
        rtl::AtomicSave(fileFidati_, LeggiSeEsiste(fileFidati_) + Pem(presentato_.get()));
    presentato_.reset();
}

std::string Pem(X509* certificato)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificato);
    char* dati = nullptr;
    // The pointer refers into the BIO's own buffer, so the bytes are copied before BIO_free.
    const long n = BIO_get_mem_data(bio, &dati);
    std::string pem(dati, static_cast<std::size_t>(n));
    BIO_free(bio);
    return pem;
}

void ScriviPem(X509* certificato, const std::string& percorso)
{
    rtl::AtomicSave(percorso, Pem(certificato));
}

void CompilaDettagli(X509* certificato, DettagliCertificato& d)
{
    // Resets every field, so a date that fails to convert reads as zero.
    d.record = StructCertificate{};
    StructCertificate& r = d.record;
    DataOra(X509_get0_notBefore(certificato), r.AnnoRilascio, r.MeseRilascio, r.GiornoRilascio, r.OraRilascio,
            r.MinutoRilascio, r.SecondoRilascio);
    DataOra(X509_get0_notAfter(certificato), r.AnnoScadenza, r.MeseScadenza, r.GiornoScadenza, r.OraScadenza,
            r.MinutoScadenza, r.SecondoScadenza);

    BIGNUM* numero = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificato), nullptr);
    // The serial becomes big-endian magnitude bytes: 0x01F4 gives the bytes 01 F4. A zero serial
    // gives no bytes.
    d.seriale.assign(numero ? static_cast<std::size_t>(BN_num_bytes(numero)) : 0, 0);
    if (numero) {
        BN_bn2bin(numero, d.seriale.data());
        BN_free(numero);
    }
    // The record points into d's own members. These pointers stay valid only while d lives and
    // those members are not changed.
    d.record.Seriale = d.seriale.data();
    d.record.LunghezzaSeriale = static_cast<std::int32_t>(d.seriale.size());

    X509_NAME* soggetto = X509_get_subject_name(certificato);
    char nome[512] = {};
    // Uses the common name when there is one, and otherwise the whole subject on one line. Both
    // are cut to fit the 512-byte buffer.
    if (X509_NAME_get_text_by_NID(soggetto, NID_commonName, nome, sizeof nome) <= 0)
        X509_NAME_oneline(soggetto, nome, sizeof nome);
    d.nome = nome;
    d.record.Nome = d.nome.c_str();
}

} // namespace postino
