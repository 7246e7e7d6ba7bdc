/*
 * Keeps an Ed25519 key pair as two PEM files and signs with the private half. Construction first
 * tries to load the pair and makes a new one if that fails, so a constructed object holds a usable
 * key. Both paths set the key member last, after their checks or writes have succeeded, and
 * signing only reads it.
 */
#include "UpdateSigningKey.h"

#include "WholeFile.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

namespace {

using KeyPointer = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
using BioPointer = std::unique_ptr<BIO, int (*)(BIO*)>;
using SigningContext = std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)>;

void require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(std::string("update signing key: ") + what);
}

// Runs the given PEM writer against a memory BIO. The text belongs to that BIO, so it is copied
// into a string before the BIO is freed on return.
std::string pemOf(const std::function<int(BIO*)>& write) {
    BioPointer bio(BIO_new(BIO_s_mem()), BIO_free);
    require(bio && write(bio.get()) == 1, "cannot write PEM");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, size_t(length));
}

KeyPointer readKey(const std::string& path, bool privateKey) {
    BioPointer bio(BIO_new_file(path.c_str(), "r"), BIO_free);
    // A file that cannot be opened gives a null key, just as one that cannot be parsed does;
    // load() treats both as no key.
    if (!bio) return KeyPointer(nullptr, EVP_PKEY_free);
    return KeyPointer(privateKey ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                                 : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                      EVP_PKEY_free);
}

}  // namespace

UpdateSigningKey::UpdateSigningKey(const std::string& folder)
    : privatePath(folder + "/private.pem"), publicPath(folder + "/public.pem") {
    std::filesystem::create_directories(folder);
    // Applied on every start, so a folder that already existed with wider permissions is narrowed
    // to its owner too.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    if (!load()) create();
}

bool UpdateSigningKey::load() {
    KeyPointer privateKey = readKey(privatePath, true);
    const KeyPointer publicKey = readKey(publicPath, false);
    // The null tests must come first, because the later calls use both keys. Comparing the halves
    // catches a public file left over from another pair.
    if (!privateKey || !publicKey || EVP_PKEY_get_id(privateKey.get()) != EVP_PKEY_ED25519 ||
        EVP_PKEY_eq(privateKey.get(), publicKey.get()) != 1)
        return false;
    key = std::move(privateKey);
    return true;
}

void UpdateSigningKey::create() {
    KeyPointer newKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
    require(newKey != nullptr, "cannot make a key");
    // The private key is written first. If the second write fails, the new private key stands
    // beside an old public key or none; the next load() rejects that and a fresh pair is made.
    writeWholeFile(privatePath, pemOf([&](BIO* bio) {
                       return PEM_write_bio_PrivateKey(bio, newKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
                   }),
                   0600);
    writeWholeFile(publicPath, pemOf([&](BIO* bio) { return PEM_write_bio_PUBKEY(bio, newKey.get()); }), 0644);
    key = std::move(newKey);
}

std::string UpdateSigningKey::sign(const std::string& bytes) const {
    SigningContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    std::string signature(64, '\0');
    size_t length = signature.size();
    // Ed25519 hashes the message itself: no digest is named, and the message is signed in one piece.
    require(context && EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
                EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                               reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1,
            "cannot sign");
    signature.resize(length);
    return signature;
}
