#pragma once

#include <QByteArray>
#include <QString>

#include <mutex>
#include <string>
#include <thread>

// A plain HTTP/1.1 server on a free loopback port that keeps the last request
// it received and answers every request with an empty 200. It speaks just
// enough HTTP for the client's HTTP client: kept-alive connections,
// "Expect: 100-continue" and chunked request bodies. Serves one connection at
// a time on its own thread for the life of the process.
class LoopbackFormPeer {
public:
    struct Request {
        QByteArray contentType;
        QByteArray body;  // as sent, the chunked transfer coding removed
    };

    LoopbackFormPeer();
    LoopbackFormPeer(const LoopbackFormPeer&) = delete;
    LoopbackFormPeer& operator=(const LoopbackFormPeer&) = delete;

    QString url() const;
    Request lastRequest() const;

private:
    void serve();
    void serveConnection(int connection);

    int listening = -1;
    int port = 0;
    mutable std::mutex lock;
    Request last;  // guarded by lock
    std::thread server;
};
