/*
 * Verifies an Ed25519 signature with OpenSSL against a public key read from a PEM file. The key is
 * loaded anew on each call, and the OpenSSL objects are held by smart pointers that free them on
 * every return path.
 */
#include "client/service/UpdateSignature.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

using KeyPointer = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
using BioPointer = std::unique_ptr<BIO, int (*)(BIO*)>;
using VerifyContext = std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)>;

// A public key file is a few hundred bytes.
constexpr qint64 maxKeyFileBytes = 64 * 1024;

KeyPointer readPublicKey(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return KeyPointer(nullptr, EVP_PKEY_free);
    // Reads no more than the limit, so an oversized file cannot fill the memory.
    const QByteArray pem = file.read(maxKeyFileBytes);
    // The BIO reads from pem's buffer without copying it, so pem must outlive it; declared later,
    // the BIO is freed first.
    BioPointer bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    return KeyPointer(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
}

}  // namespace

QString updateSignatureDefect(const QByteArray& bytes, const QByteArray& signature, const QString& publicKeyPath) {
    const KeyPointer key = readPublicKey(publicKeyPath);
    if (!key) return "Der öffentliche Schlüssel " + publicKeyPath + " fehlt oder ist nicht lesbar.";
    // Initialising without a digest does not by itself restrict the key type, so the type is
    // checked here.
    if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return "Der öffentliche Schlüssel " + publicKeyPath + " ist kein Ed25519-Schlüssel.";

    // Ed25519 hashes the message itself: no digest is named, and the message is checked in one piece.
    VerifyContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // OpenSSL returns 1 for success, while errors may be negative and so count as true in a plain
    // test; hence the comparison with 1. A context that could not be allocated also ends as not
    // valid.
    const bool valid =
        context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                         size_t(signature.size()), reinterpret_cast<const unsigned char*>(bytes.constData()),
                         size_t(bytes.size())) == 1;
    return valid ? QString() : QStringLiteral("Die Signatur passt nicht zu den signierten Daten.");
}
