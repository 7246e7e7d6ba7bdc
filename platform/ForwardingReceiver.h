#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

class QLocalSocket;

namespace platform {

class SingleInstanceGuard;

// The running instance's end of the second-start forwarding: listens on the
// local socket named after the main window's caption and passes each message
// on. The sender is answered only after every slot connected to
// messageReceived has returned, so a second start waits until its message has
// been handled. Lives on the main thread.
class ForwardingReceiver : public QObject {
    Q_OBJECT

public:
    explicit ForwardingReceiver(QObject* parent = nullptr);

    // Starts listening for the window caption. Only the instance holding the
    // single-instance guard listens; it alone may take over a socket file left
    // by a crashed instance, so two live instances never steal each other's
    // socket. False when the guard is not held or the socket cannot be created.
    bool listen(const QString& caption, const SingleInstanceGuard& guard);

signals:
    // Connect with a direct (or automatic) connection: the reply is sent when
    // the emission returns.
    void messageReceived(const QString& message);

private:
    void acceptConnections();
    void readMessage(QLocalSocket* socket);

    QLocalServer server;
};

}  // namespace platform
