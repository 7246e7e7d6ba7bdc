// A second real process for the platform tests.
//
//   instance <guard name> <caption> <message>
//     Behaves like a program start: the first instance takes the guard, listens
//     for the caption, prints "listening" and then "received:<message>" for
//     each forwarded message until it is killed. A later instance forwards its
//     message, prints "forwarded" or "not forwarded" and ends (exit code 0 or 3).
//
//   hold <pid file>
//     Writes its process id into the file and waits until it is killed.

#include "platform/ForwardToRunningInstance.h"
#include "platform/ForwardingReceiver.h"
#include "platform/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <unistd.h>

namespace {

void printLine(const QString& line) {
    QTextStream out(stdout);
    out << line << Qt::endl;
}

int runInstance(const QString& guardName, const QString& caption, const QString& message) {
    platform::SingleInstanceGuard guard(guardName);
    if (!guard.isFirst()) {
        const bool forwarded = platform::forwardToRunningInstance(caption, message, 30000);
        printLine(forwarded ? "forwarded" : "not forwarded");
        return forwarded ? 0 : 3;
    }
    platform::ForwardingReceiver receiver;
    QObject::connect(&receiver, &platform::ForwardingReceiver::messageReceived,
                     [](const QString& received) { printLine("received:" + received); });
    if (!receiver.listen(caption, guard)) {
        printLine("cannot listen");
        return 4;
    }
    printLine("listening");
    return QCoreApplication::exec();
}

int hold(const QString& pidFile) {
    QFile file(pidFile);
    if (!file.open(QIODevice::WriteOnly)) return 5;
    file.write(QByteArray::number(qint64(getpid())));
    file.close();
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == "instance" && args.size() == 5) return runInstance(args[2], args[3], args[4]);
    if (args.value(1) == "hold" && args.size() == 3) return hold(args[2]);
    return 64;
}
