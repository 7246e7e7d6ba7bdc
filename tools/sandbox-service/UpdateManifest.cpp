/*
 * Builds the signed text for one installer: the three statement lines are joined first, the key
 * signs exactly those bytes, and the Base64 of the signature follows as a fourth line.
 */
#include "UpdateManifest.h"

#include "Digests.h"

#include <openssl/evp.h>

std::string signedUpdateManifest(const UpdateSigningKey& key, const std::string& providerId, int version,
                                 const std::string& installer) {
    const std::string statement =
        "provider=" + providerId + "\nversion=" + std::to_string(version) + "\nsha256=" + sha256Hex(installer) + '\n';
    const std::string signature = key.sign(statement);
    // Room for the closing NUL that EVP_EncodeBlock writes after the text.
    std::string base64(4 * ((signature.size() + 2) / 3) + 1, '\0');
    // EVP_EncodeBlock returns the length without the NUL: 64 signature bytes need 4 * 22 + 1 = 89
    // bytes of room and leave 88 characters.
    base64.resize(
        size_t(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                               reinterpret_cast<const unsigned char*>(signature.data()), int(signature.size()))));
    return statement + "signature=" + base64 + '\n';
}
