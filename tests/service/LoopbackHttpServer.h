#pragma once

#include <httplib.h>

#include <QString>

#include <memory>
#include <thread>

// A real HTTP or HTTPS server on a free loopback port. Routes are added before
// start(); from then until destruction it answers on its own thread.
class LoopbackHttpServer {
public:
    LoopbackHttpServer() : server(std::make_unique<httplib::Server>()), scheme("http") {}
    LoopbackHttpServer(const QString& certificatePath, const QString& keyPath)
        : server(std::make_unique<httplib::SSLServer>(certificatePath.toLocal8Bit().constData(),
                                                      keyPath.toLocal8Bit().constData())),
          scheme("https") {}

    ~LoopbackHttpServer() {
        if (!thread.joinable()) return;
        server->stop();
        thread.join();
    }

    httplib::Server& routes() { return *server; }

    // False when the server cannot listen (for example an unreadable certificate).
    bool start() {
        if (!server->is_valid()) return false;
        port = server->bind_to_any_port("127.0.0.1");
        if (port <= 0) return false;
        thread = std::thread([this] { server->listen_after_bind(); });
        // stop() only ends a server that has entered its accept loop.
        while (!server->is_running()) std::this_thread::yield();
        return true;
    }

    QString url(const QString& path) const {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port).arg(path);
    }

private:
    std::unique_ptr<httplib::Server> server;
    QString scheme;
    int port = 0;
    std::thread thread;
};
