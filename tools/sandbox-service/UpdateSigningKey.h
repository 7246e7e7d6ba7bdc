#pragma once

#include <openssl/types.h>

#include <memory>
#include <string>

// The key the sandbox signs its update files with, kept in one folder: an
// Ed25519 private key (private.pem, created mode 0600) and its public key
// (public.pem), which a client is given to check the updates it downloads.
class UpdateSigningKey {
public:
    // Loads the key pair from the folder, or makes a new one when a file is
    // missing, unreadable or the two do not belong together. Throws std::runtime_error.
    explicit UpdateSigningKey(const std::string& folder);

    const std::string& publicKeyPath() const { return publicPath; }

    // The detached signature of the bytes: 64 bytes, Ed25519 over the bytes as they are.
    std::string sign(const std::string& bytes) const;

private:
    bool load();
    void create();

    std::string privatePath, publicPath;
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key{nullptr, nullptr};
};
