/*
 * Makes and checks salted password hashes with PBKDF2 from OpenSSL. Both directions go through
 * derive: hashPassword gives it a fresh random salt, and passwordMatches takes the salt back out
 * of the stored text. The iteration count and the hash size are not stored, so changing either
 * makes existing hashes stop matching.
 */
#include "PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace {

constexpr int iterations = 20000;  // a test double: enough to keep clear text out, fast enough for tests
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;

std::string toHex(const unsigned char* bytes, size_t length) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < length; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0xf];
    }
    return hex;
}

// The salt goes in as its hexadecimal text, 32 characters for 16 bytes, not as raw bytes.
std::string derive(const std::string& password, const std::string& saltHex) {
    unsigned char hash[hashBytes];
    PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), reinterpret_cast<const unsigned char*>(saltHex.data()),
                      int(saltHex.size()), iterations, EVP_sha256(), hashBytes, hash);
    return toHex(hash, hashBytes);
}

}  // namespace

// Stored form: "<salt in hex>$<hash in hex>".
std::string hashPassword(const std::string& password) {
    unsigned char salt[saltBytes];
    if (RAND_bytes(salt, saltBytes) != 1) throw std::runtime_error("no random bytes for a password salt");
    const std::string saltHex = toHex(salt, saltBytes);
    return saltHex + '$' + derive(password, saltHex);
}

bool passwordMatches(const std::string& storedHash, const std::string& password) {
    const size_t separator = storedHash.find('$');
    if (separator == std::string::npos) return false;
    const std::string expected = storedHash.substr(separator + 1);
    const std::string actual = derive(password, storedHash.substr(0, separator));
    // The sizes are compared first because CRYPTO_memcmp reads the same length from both; its time
    // does not depend on where they differ.
    return expected.size() == actual.size() && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}
