/*
 * Turns bytes into hexadecimal digest text with OpenSSL and compares such texts.
 */
#include "Digests.h"

#include <openssl/evp.h>

#include <cctype>

namespace {

std::string digestHex(std::string_view bytes, const EVP_MD* kind) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr);
    // OpenSSL sets length to the real digest size, 16 for MD5 and 32 for SHA-256, so the unused
    // rest of the buffer stays out.
    return hexOf(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace

std::string hexOf(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and index before the table.
        // 0xaf gives "a", then "f".
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 0xf];
    }
    return hex;
}

std::string md5Hex(std::string_view bytes) { return digestHex(bytes, EVP_md5()); }

std::string sha256Hex(std::string_view bytes) { return digestHex(bytes, EVP_sha256()); }

bool sameDigest(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
