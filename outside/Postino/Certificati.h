// Trust in the SMTP server's certificate. The system's trusted certificates
// and the server's name are checked first; a certificate that fails there is
// still trusted when the user accepted it before (kept in "Smtp.cer", PEM, one
// or more) or during this send. Otherwise it is kept aside so that the user
// can be asked after the refused handshake.
#pragma once

#include "services/InterfacciaPostino.h"

#include <openssl/ssl.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace postino {

struct LiberaX509 {
    void operator()(X509* c) const { X509_free(c); }
};
using PtrX509 = std::unique_ptr<X509, LiberaX509>;

class FiduciaServer {
public:
    // Reads the accepted certificates of the file; a missing file holds none.
    FiduciaServer(std::string host, std::string fileFidati);

    // Installs the check on a TLS context of the connection.
    void Installa(SSL_CTX* contesto);

    // The certificate refused by the last handshake, or null.
    X509* Presentato() const { return presentato_.get(); }
    const std::string& MotivoRifiuto() const { return motivo_; }
    void DimenticaPresentato() { presentato_.reset(); }

    // Trusts the presented certificate for this send; with ricorda it is also
    // appended to the trusted file (an atomic save).
    void Accetta(bool ricorda);

private:
    static int Verifica(X509_STORE_CTX* contesto, void* arg);
    bool Fidato(X509* certificato) const;

    std::string host_;
    std::string fileFidati_;
    std::set<std::string> fidati_; // DER bytes
    PtrX509 presentato_;
    std::string motivo_;
};

// The certificate as PEM text.
std::string Pem(X509* certificato);
// Writes the certificate as PEM to the file (atomic save).
void ScriviPem(X509* certificato, const std::string& percorso);

// The certificate's details for the question; the texts and serial bytes live
// in the holder, which must outlive the record's use.
struct DettagliCertificato {
    StructCertificate record{};
    std::string nome;
    std::vector<unsigned char> seriale;
};
void CompilaDettagli(X509* certificato, DettagliCertificato& dettagli);

} // namespace postino
