#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the provider vouches for with its signature on an update installer:
// that these bytes are its update of the client to this version. The manifest
// is four lines of UTF-8, each ended by LF, in this order and nothing else:
//   provider=<provider id>
//   version=<version number>
//   sha256=<SHA-256 of the installer's bytes, 64 hex digits>
//   signature=<Base64 of the Ed25519 signature of the three lines above, as they are>
// A signature over the installer alone would let whoever serves the updates
// pass an older installer, signed in its day, off as a newer version; the
// manifest binds the bytes to the provider and the version.
struct UpdateManifest {
    QString providerId;
    int version = 0;
    QByteArray sha256;  // the 32 bytes of the digest

    // The manifest of the text when it has the form above and its signature
    // holds against the provider's public key (UpdateSignature.h); otherwise
    // nothing, and why not (for the error log) in defect.
    static std::optional<UpdateManifest> readSigned(const QByteArray& text, const QString& publicKeyPath,
                                                    QString& defect);

    // Why the installer is not the update this client may start, for the
    // error log: the manifest names another provider or another version than
    // the one the service announced, that version is not above this client's,
    // or the installer's digest differs. Empty when it may be started.
    QString refusal(const QByteArray& installer, const QString& expectedProviderId, int announcedVersion) const;
};
