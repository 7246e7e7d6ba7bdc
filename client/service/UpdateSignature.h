#pragma once

#include <QByteArray>
#include <QString>

// Checks a detached signature of bytes (an update manifest, UpdateManifest.h)
// against the provider's public key: an Ed25519 key in a PEM file
// (SubjectPublicKeyInfo), the signature its 64 bytes over the bytes as they
// are. Returns an empty text when the signature holds, else why not (for the
// error log): the key cannot be read or is of another kind, or the signature
// does not belong to these bytes under this key.
QString updateSignatureDefect(const QByteArray& bytes, const QByteArray& signature, const QString& publicKeyPath);
