#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// The wire format between a second start and the running instance: one message
// per connection, framed as a 4-byte big-endian byte count followed by the text
// in UTF-16 little-endian; the receiver answers with one byte once it has
// handled the message.
namespace platform {

inline constexpr char forwardingHandledReply = 'H';
inline constexpr quint32 forwardingMaxMessageBytes = 1024 * 1024;

// The local socket of the instance whose main window carries this caption. The
// name is a hash, so long captions and any characters are fine.
QString forwardingSocketPath(const QString& caption);

QByteArray encodeForwardedMessage(const QString& message);

enum class FrameStatus { Incomplete, Complete, Invalid };

// Takes one complete frame from the device into message; leaves the device
// untouched while the frame is incomplete.
FrameStatus takeForwardedMessage(QIODevice& device, QString& message);

}  // namespace platform
