/*
 * Parses an update manifest and decides whether an installer matches it. readSigned checks the
 * layout, then the signature, and only then converts the values, so a returned manifest has passed
 * the signature check. refusal compares that manifest with the expected provider, the announced
 * version, the running program and the installer's bytes. Both report the reason for a rejection
 * as text, readSigned through defect and refusal as its return value.
 */
#include "client/service/UpdateManifest.h"

#include "client/base/ProgramIdentity.h"
#include "client/service/UpdateSignature.h"

#include <QCryptographicHash>
#include <QList>

namespace {

constexpr int sha256HexDigits = 64;
constexpr qsizetype ed25519SignatureBytes = 64;

// The value of a line "name=value"; nothing when the line has another name.
std::optional<QByteArray> valueOf(const QByteArray& line, const QByteArray& name) {
    // The equals sign is part of the prefix, so a longer name that starts the same does not match.
    // An empty value is returned as an empty array, not as nothing.
    if (!line.startsWith(name + '=')) return std::nullopt;
    return line.mid(name.size() + 1);
}

}  // namespace

std::optional<UpdateManifest> UpdateManifest::readSigned(const QByteArray& text, const QString& publicKeyPath,
                                                         QString& defect) {
    const QList<QByteArray> lines = text.split('\n');
    const auto invalid = [&defect](const QString& why) {
        defect = "Das Manifest ist ungültig: " + why;
        return std::nullopt;
    };
    // Four lines, each ended by LF, leave an empty piece after the last.
    if (lines.size() != 5 || !lines[4].isEmpty()) return invalid("es hat nicht genau vier Zeilen.");
    const std::optional<QByteArray> provider = valueOf(lines[0], "provider");
    const std::optional<QByteArray> version = valueOf(lines[1], "version");
    const std::optional<QByteArray> sha256 = valueOf(lines[2], "sha256");
    const std::optional<QByteArray> signature = valueOf(lines[3], "signature");
    if (!provider || !version || !sha256 || !signature)
        return invalid("provider, version, sha256 und signature stehen nicht in dieser Folge.");

    // Strict decoding: a foreign character is an error here, where the default mode would skip it.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(*signature, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != ed25519SignatureBytes)
        return invalid("die Signatur ist kein Base64 von 64 Bytes.");
    // The signed bytes are cut from the text itself, not rebuilt from the values; the 3 counts the
    // line feeds. With provider=ab, version=12 and 64 hex digits that is 11 + 10 + 71 + 3 = 95
    // bytes.
    const QByteArray statement = text.left(lines[0].size() + lines[1].size() + lines[2].size() + 3);
    if (const QString failure = updateSignatureDefect(statement, decoded.decoded, publicKeyPath); !failure.isEmpty()) {
        defect = failure;
        return std::nullopt;
    }

    // Signed by the provider: what remains to check is only the form of the values.
    UpdateManifest manifest;
    manifest.providerId = QString::fromUtf8(*provider);
    bool numeric = false;
    manifest.version = version->toInt(&numeric);
    manifest.sha256 = QByteArray::fromHex(*sha256);
    // fromHex skips characters that are not hex digits, so the digest is encoded again and
    // compared. 63 digits and one foreign character would still give 32 bytes, but not the same
    // text.
    if (!numeric || manifest.sha256.toHex() != sha256->toLower() || sha256->size() != sha256HexDigits)
        return invalid("Version oder SHA-256-Prüfsumme sind unlesbar.");
    return manifest;
}

QString UpdateManifest::refusal(const QByteArray& installer, const QString& expectedProviderId,
                                int announcedVersion) const {
    if (providerId != expectedProviderId)
        return QStringLiteral("Das Manifest gilt für den Anbieter \"%1\", nicht für \"%2\".")
            .arg(providerId, expectedProviderId);
    if (version != announcedVersion)
        return QStringLiteral("Das Manifest gilt für die Version %1, angekündigt ist die Version %2.")
            .arg(version)
            .arg(announcedVersion);
    // An equal version is refused as well, so a correctly signed manifest cannot reinstall the
    // current version or go back to an older one.
    if (version <= program::versionNumber)
        return QStringLiteral("Die Version %1 ist nicht neuer als diese (%2).")
            .arg(version)
            .arg(program::versionNumber);
    // Compares the raw 32 bytes, which is why readSigned stores the digest decoded.
    if (QCryptographicHash::hash(installer, QCryptographicHash::Sha256) != sha256)
        return QStringLiteral("Die SHA-256-Prüfsumme des Installationsprogramms passt nicht zum Manifest.");
    return QString();
}
