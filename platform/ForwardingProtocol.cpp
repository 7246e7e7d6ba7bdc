/*
 * Defines what both ends of the forwarding must agree on: where the socket lies and how a message
 * is framed. The sender encodes a frame in one go, while the receiver calls takeForwardedMessage
 * again as bytes arrive until it gets a final status.
 */
#include "platform/ForwardingProtocol.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QStandardPaths>
#include <QtEndian>

namespace platform {
namespace {

constexpr qint64 headerBytes = sizeof(quint32);

}  // namespace

QString forwardingSocketPath(const QString& caption) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Both ends treat an empty path as failure.
    if (folder.isEmpty()) return QString();
    const QByteArray hash = QCryptographicHash::hash(caption.toUtf8(), QCryptographicHash::Sha256);
    // 32 hex digits keep the path well inside the socket-address limit of 107 bytes.
    return folder + "/velmora-forward-" + QString::fromLatin1(hash.toHex().left(32)) + ".sock";
}

QByteArray encodeForwardedMessage(const QString& message) {
    // Two bytes per UTF-16 unit: "Hi" gives 00 00 00 04 48 00 69 00.
    QByteArray frame(headerBytes + message.size() * 2, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(message.size() * 2), frame.data());
    qToLittleEndian<quint16>(message.utf16(), message.size(), frame.data() + headerBytes);
    return frame;
}

FrameStatus takeForwardedMessage(QIODevice& device, QString& message) {
    // Peeking leaves the header in place, so a later call can start over at the same position.
    const QByteArray header = device.peek(headerBytes);
    if (header.size() < headerBytes) return FrameStatus::Incomplete;
    const quint32 byteCount = qFromBigEndian<quint32>(header.constData());
    // Checked before waiting for the text, so an oversized count is refused at once; an odd count
    // cannot hold whole UTF-16 units.
    if (byteCount > forwardingMaxMessageBytes || byteCount % 2 != 0) return FrameStatus::Invalid;
    if (device.bytesAvailable() < headerBytes + byteCount) return FrameStatus::Incomplete;

    device.skip(headerBytes);
    const QByteArray text = device.read(byteCount);
    message.resize(byteCount / 2);
    qFromLittleEndian<quint16>(text.constData(), message.size(), message.data());
    return FrameStatus::Complete;
}

}  // namespace platform
