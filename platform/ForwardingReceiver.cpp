#include "platform/ForwardingReceiver.h"

#include "platform/ForwardingProtocol.h"
#include "platform/SingleInstanceGuard.h"

#include <QLocalSocket>
#include <QPointer>

namespace platform {

ForwardingReceiver::ForwardingReceiver(QObject* parent) : QObject(parent) {
    connect(&server, &QLocalServer::newConnection, this, &ForwardingReceiver::acceptConnections);
}

bool ForwardingReceiver::listen(const QString& caption, const SingleInstanceGuard& guard) {
    const QString path = forwardingSocketPath(caption);
    if (!guard.isFirst() || path.isEmpty()) return false;
    // The socket lies in the private runtime folder; a file left there by a
    // crashed instance would make listening fail.
    QLocalServer::removeServer(path);
    return server.listen(path);
}

void ForwardingReceiver::acceptConnections() {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        readMessage(socket);
    }
}

void ForwardingReceiver::readMessage(QLocalSocket* socket) {
    QString message;
    switch (takeForwardedMessage(*socket, message)) {
        case FrameStatus::Incomplete: return;
        case FrameStatus::Invalid: socket->abort(); return;
        case FrameStatus::Complete: break;
    }

    // One message per connection: stop reading before the handlers run, since
    // they may spin an event loop of their own.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const QPointer<QLocalSocket> connection(socket);
    emit messageReceived(message);
    if (!connection) return;
    connection->write(&forwardingHandledReply, 1);
    connection->disconnectFromServer();
}

}  // namespace platform
