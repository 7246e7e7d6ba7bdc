#pragma once

#include <openssl/types.h>

#include <memory>
#include <string>

// The sandbox's TLS identity, kept in one folder: a certificate authority of
// its own (ca.pem; its private key is used once and never stored) and a server
// certificate for 127.0.0.1 and localhost signed by it (server.pem, with its
// key server.key, created mode 0600). Clients and tests trust ca.pem.
class TlsIdentity {
public:
    // Loads the identity from the folder, or makes a new one when a file is
    // missing or unreadable, the server certificate does not belong to the CA
    // or ends within a day. Throws std::runtime_error.
    explicit TlsIdentity(const std::string& folder);

    const std::string& caCertificatePath() const { return caPath; }

    // Sets up a server context: TLS 1.2 or newer, this certificate and key.
    // False when OpenSSL refuses any of it.
    bool configure(SSL_CTX& context) const;

private:
    bool load();
    void create();

    std::string caPath, certificatePath, keyPath;
    std::unique_ptr<X509, void (*)(X509*)> certificate{nullptr, nullptr};
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key{nullptr, nullptr};
};
