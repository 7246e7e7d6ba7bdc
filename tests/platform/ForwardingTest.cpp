/*
 * Drives a receiver and the blocking sender against each other over a real local socket, both
 * inside one process. The fixture takes the guard, hands it to the receiver's listen() and
 * collects each message in a shared list; forwardWhileServing() then sends from a second thread
 * while the test thread pumps events. Tests that open further receivers or raw sockets rely on
 * that same guard and event loop.
 */
#include "PlatformTestFolders.h"

#include "platform/ForwardToRunningInstance.h"
#include "platform/ForwardingProtocol.h"
#include "platform/ForwardingReceiver.h"
#include "platform/SingleInstanceGuard.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>

using platform::ForwardingReceiver;
using platform::SingleInstanceGuard;

namespace {

const QString caption = QStringLiteral("Velmora v3.0.8w");

// The receiver and the sender in one process: the sender blocks, so it runs on
// a thread of its own while this thread serves the receiver.
class ForwardingTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may assume a listening
    // receiver.
    void SetUp() override {
        ASSERT_TRUE(guard.isFirst());
        ASSERT_TRUE(receiver.listen(caption, guard));
        QObject::connect(&receiver, &ForwardingReceiver::messageReceived,
                         [this](const QString& message) { received << message; });
    }

    // True when the sender reported success and checkAfterReturn, run on the sender thread right
    // after the return, agreed. The lambda's references stay valid because this function returns
    // only after the future is ready.
    bool forwardWhileServing(
        const QString& toCaption, const QString& message,
        const std::function<bool()>& checkAfterReturn = [] { return true; }) {
        auto sending = std::async(std::launch::async, [&] {
            return platform::forwardToRunningInstance(toCaption, message, 30000) && checkAfterReturn();
        });
        // The zero wait only polls. Blocking in get() at once would leave the receiver unserved
        // while the sender waits for it.
        while (sending.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return sending.get();
    }

    // Construction follows this order: the folders create the application object before the
    // receiver needs it, and on destruction the guard outlives the receiver.
    PlatformTestFolders folders;
    SingleInstanceGuard guard{"Velmora"};
    ForwardingReceiver receiver;
    QStringList received;
};

TEST_F(ForwardingTest, EachMessageArrivesWholeAndAlone) {
    // QStringLiteral keeps the embedded zero, giving 19 characters; a conversion from a plain C
    // string would stop after "two\nlines".
    const QStringList messages = {
        "-a", "-m", "", "Grüße € 😀", QStringLiteral("two\nlines\0with zero"), QString(200000, QChar(u'ß')),
    };
    for (const QString& message : messages) EXPECT_TRUE(forwardWhileServing(caption, message));
    EXPECT_EQ(received, messages);
}

TEST_F(ForwardingTest, SenderReturnsOnlyAfterTheMessageWasHandled) {
    // Written on the test thread and read on the sender thread, hence atomic.
    std::atomic<bool> handled = false;
    QObject::connect(&receiver, &ForwardingReceiver::messageReceived, [&handled] {
        QThread::msleep(200);  // a slow handler makes an early answer visible
        handled = true;
    });
    EXPECT_TRUE(forwardWhileServing(caption, "-a", [&handled] { return handled.load(); }));
}

TEST_F(ForwardingTest, AnyCaptionCanBeListenedFor) {
    // Used directly as file names these would fail or lead elsewhere: 500 characters exceed the
    // 108 bytes Linux allows for a socket path.
    const QStringList captions = {"../../etc/passwd v3.0.8w", "", "Über/Post\\Brief v3.0.8w",
                                  QString(500, QChar(u'x'))};
    for (const QString& otherCaption : captions) {
        ForwardingReceiver other;
        QStringList otherReceived;
        QObject::connect(&other, &ForwardingReceiver::messageReceived,
                         [&otherReceived](const QString& message) { otherReceived << message; });
        ASSERT_TRUE(other.listen(otherCaption, guard)) << qPrintable(otherCaption.left(40));
        EXPECT_TRUE(forwardWhileServing(otherCaption, "-m"));
        EXPECT_EQ(otherReceived, QStringList{"-m"});
    }
    EXPECT_TRUE(received.isEmpty()) << "other captions must not reach this window";
}

TEST_F(ForwardingTest, OnlyTheGuardHolderTakesTheSocket) {
    // The same name in the same process is still refused, and the refused listen() must leave the
    // first receiver's socket working.
    SingleInstanceGuard secondGuard("Velmora");
    ASSERT_FALSE(secondGuard.isFirst());
    ForwardingReceiver second;
    EXPECT_FALSE(second.listen(caption, secondGuard));

    EXPECT_TRUE(forwardWhileServing(caption, "-a"));
    EXPECT_EQ(received, QStringList{"-a"});
}

TEST_F(ForwardingTest, MalformedConnectionDoesNotBlockLaterMessages) {
    QLocalSocket oversized;
    // Set up before connecting, so that no disconnect goes uncounted.
    QSignalSpy closed(&oversized, &QLocalSocket::disconnected);
    oversized.connectToServer(platform::forwardingSocketPath(caption));
    ASSERT_TRUE(oversized.waitForConnected(30000));
    char header[4];
    // Announces 4294967280 bytes as FF FF FF F0 and sends nothing more, so the length alone must
    // end the connection.
    qToBigEndian<quint32>(0xFFFFFFF0u, header);
    oversized.write(header, sizeof header);
    // wait() runs the event loop, which here serves the receiver as well as this client socket.
    EXPECT_TRUE(closed.wait(30000)) << "an oversized frame ends the connection";

    QLocalSocket silent;  // connects and never sends
    silent.connectToServer(platform::forwardingSocketPath(caption));
    ASSERT_TRUE(silent.waitForConnected(30000));

    EXPECT_TRUE(forwardWhileServing(caption, "-a"));
    EXPECT_EQ(received, QStringList{"-a"});
}

}  // namespace
