// Stands in for the desktop's notification service on a test's private session
// bus: takes the freedesktop Notify calls and writes each one's application,
// summary and body as one tab-separated line to standard output.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

class NotificationRecorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    uint Notify(const QString& application, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        std::printf("%s\n", QStringList{application, summary, body}.join(u'\t').toUtf8().constData());
        std::fflush(stdout);
        return ++count;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

private:
    uint count = 0;
};

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    NotificationRecorder recorder;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &recorder,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "cannot take the notification service: %s\n",
                     bus.lastError().message().toLocal8Bit().constData());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

#include "NotificationRecorder.moc"
