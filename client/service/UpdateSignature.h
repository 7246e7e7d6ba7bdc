#pragma once

#include <QByteArray>
#include <QString>

// Checks a detached signature of a downloaded file against the provider's
// public key: an Ed25519 key in a PEM file (SubjectPublicKeyInfo), the
// signature its 64 bytes over the file's bytes as they are. Returns an empty
// text when the signature holds, else why not (for the error log): the key
// cannot be read or is of another kind, or the signature does not belong to
// these bytes under this key.
QString updateSignatureDefect(const QByteArray& bytes, const QByteArray& signature, const QString& publicKeyPath);
