/*
 * Plays the sending side of one exchange: connect, write the frame, wait for the one-byte answer,
 * all against a single deadline.
 */
#include "platform/ForwardToRunningInstance.h"

#include "platform/ForwardingProtocol.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

namespace platform {

bool forwardToRunningInstance(const QString& caption, const QString& message, int timeoutMs) {
    const QString path = forwardingSocketPath(caption);
    if (path.isEmpty()) return false;

    const QDeadlineTimer deadline(timeoutMs);
    // Each wait gets only the time left over from the earlier ones; an unlimited deadline yields
    // -1, which the socket waits take as no limit.
    const auto remaining = [&deadline] { return int(deadline.remainingTime()); };

    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(remaining())) return false;

    socket.write(encodeForwardedMessage(message));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(remaining())) return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(remaining())) return false;
    char reply = 0;
    // Any byte other than the agreed one counts as not handled.
    return socket.getChar(&reply) && reply == forwardingHandledReply;
}

}  // namespace platform
