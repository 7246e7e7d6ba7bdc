#pragma once

#include "UpdateSigningKey.h"

#include <string>

// The manifest the provider signs for an update installer and the client
// checks before it starts the installer: four lines of UTF-8, each ended by
// LF, in this order:
//   provider=<provider id>
//   version=<version number>
//   sha256=<SHA-256 of the installer's bytes, 64 lower-case hex digits>
//   signature=<Base64 of the Ed25519 signature of the three lines above>
// It ties the installer's bytes to the provider and the version they were
// released as, so that an older installer cannot pass for a newer one.
std::string signedUpdateManifest(const UpdateSigningKey& key, const std::string& providerId, int version,
                                 const std::string& installer);
