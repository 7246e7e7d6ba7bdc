/*
 * Provides the server certificate and key for TLS, reusing the set found in a folder or generating
 * a new one. The constructor tries load() and falls back to create(); either way the pair ends up
 * in the members that configure() hands to an OpenSSL context. The CA's private key lives only
 * inside create(), so a server certificate cannot be renewed alone: all three files are replaced
 * together, and clients then have to read the new ca.pem.
 */
#include "TlsIdentity.h"

#include "WholeFile.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using X509Pointer = std::unique_ptr<X509, void (*)(X509*)>;
using KeyPointer = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
using BioPointer = std::unique_ptr<BIO, int (*)(BIO*)>;

constexpr long secondsPerDay = 24 * 60 * 60;
constexpr int caDays = 3650;
constexpr int serverDays = 825;  // the longest validity common clients accept for a server certificate

void require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(std::string("TLS identity: ") + what);
}

KeyPointer newKey() {
    KeyPointer key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    require(key != nullptr, "cannot make a key");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context names issuer and subject so that OpenSSL can compute values such as "hash", from
    // the subject's public key, and "keyid:always", from the issuer's key identifier.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    require(extension && X509_add_ext(certificate, extension, -1) == 1, "cannot add an extension");
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// A certificate for the key, signed by the issuer (itself when issuer is null).
X509Pointer makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, int days,
                            const std::vector<std::pair<int, const char*>>& extensions) {
    X509Pointer certificate(X509_new(), X509_free);
    require(certificate != nullptr, "out of memory");
    X509* cert = certificate.get();
    // The version field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert, 2);
    BIGNUM* serial = BN_new();
    // Names are the same in each generated identity, so a random serial number is what tells their
    // certificates apart.
    require(serial && BN_rand(serial, 64, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1 &&
                BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert)),
            "cannot make a serial number");
    BN_free(serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60 * 60);  // tolerate a clock a little behind
    // Counted from now, not from the start date: 825 days are 825 * 86400 = 71,280,000 seconds.
    X509_gmtime_adj(X509_getm_notAfter(cert), days * secondsPerDay);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Velmora Sandbox"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate is its own signer, so its subject has to be complete before it is
    // copied as the issuer name.
    X509* signer = issuer ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    // The public key has to be set by now because "hash" reads it. Signing follows last, since the
    // signature covers all the fields above.
    for (const auto& [nid, value] : extensions) addExtension(cert, signer, nid, value);
    require(X509_sign(cert, issuerKey, EVP_sha256()) > 0, "cannot sign a certificate");
    return certificate;
}

std::string pemOf(const std::function<int(BIO*)>& write) {
    BioPointer bio(BIO_new(BIO_s_mem()), BIO_free);
    require(bio && write(bio.get()) == 1, "cannot write PEM");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // The memory BIO owns the buffer and frees it on return, hence the copy.
    return std::string(data, size_t(length));
}

X509Pointer readCertificate(const std::string& path) {
    BioPointer bio(BIO_new_file(path.c_str(), "r"), BIO_free);
    // A missing file and unparsable content both give a null pointer, which load() takes as a
    // reason to start afresh.
    return X509Pointer(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, X509_free);
}

}  // namespace

TlsIdentity::TlsIdentity(const std::string& folder)
    : caPath(folder + "/ca.pem"), certificatePath(folder + "/server.pem"), keyPath(folder + "/server.key") {
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    if (!load()) create();
}

bool TlsIdentity::load() {
    const X509Pointer ca = readCertificate(caPath);
    X509Pointer server = readCertificate(certificatePath);
    BioPointer keyFile(BIO_new_file(keyPath.c_str(), "r"), BIO_free);
    KeyPointer serverKey(keyFile ? PEM_read_bio_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr) : nullptr,
                         EVP_PKEY_free);
    if (!ca || !server || !serverKey) return false;
    std::time_t tomorrow = std::time(nullptr) + secondsPerDay;
    // X509_cmp_time gives a negative result for an end date up to tomorrow and 0 for one it cannot
    // read, so <= 0 rejects both.
    if (X509_check_private_key(server.get(), serverKey.get()) != 1 ||
        X509_verify(server.get(), X509_get0_pubkey(ca.get())) != 1 ||
        X509_cmp_time(X509_get0_notAfter(server.get()), &tomorrow) <= 0)
        return false;
    // The members are assigned after all checks have passed, so a rejected set leaves them null
    // for create() to fill.
    certificate = std::move(server);
    key = std::move(serverKey);
    return true;
}

void TlsIdentity::create() {
    const KeyPointer caKey = newKey();
    // A null issuer makes this certificate self-signed. With pathlen:0 it may sign server
    // certificates but no further CA.
    const X509Pointer ca = makeCertificate(caKey.get(), "Velmora Sandbox CA", nullptr, caKey.get(), caDays,
                                           {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                                            {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                            {NID_subject_key_identifier, "hash"}});
    KeyPointer serverKey = newKey();
    X509Pointer server = makeCertificate(serverKey.get(), "localhost", ca.get(), caKey.get(), serverDays,
                                         {{NID_basic_constraints, "critical,CA:FALSE"},
                                          {NID_key_usage, "critical,digitalSignature"},
                                          {NID_ext_key_usage, "serverAuth"},
                                          {NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                                          {NID_subject_key_identifier, "hash"},
                                          {NID_authority_key_identifier, "keyid:always"}});
    // The key is written unencrypted, hence mode 0600. If a later write fails, the mix of new and
    // old files does not match, and load() rejects it at the next start.
    writeWholeFile(keyPath, pemOf([&](BIO* bio) {
                       return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
                   }),
                   0600);
    writeWholeFile(certificatePath, pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, server.get()); }), 0644);
    writeWholeFile(caPath, pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, ca.get()); }), 0644);
    certificate = std::move(server);
    key = std::move(serverKey);
}

bool TlsIdentity::configure(SSL_CTX& context) const {
    SSL_CTX_set_options(&context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    // The chain stops at the first refusal. The context takes its own references to certificate
    // and key, so this object keeps ownership of its pair.
    return SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION) == 1 &&
           SSL_CTX_use_certificate(&context, certificate.get()) == 1 &&
           SSL_CTX_use_PrivateKey(&context, key.get()) == 1 && SSL_CTX_check_private_key(&context) == 1;
}
