#include "vmrhelper/HelperNotice.h"

#include "platform/KnownFolders.h"
#include "vmrhelper/HelperLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QVariantMap>

#include <cstdio>

namespace {

// Long enough for a notification service that starts on demand.
constexpr int notificationTimeoutMs = 5000;

// True when the desktop's notification service took the notice.
bool showDesktopNotification(const QString& text) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QString icon = platform::programFolder() + QStringLiteral("media/velmora_64.png");
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application, replaced notification, icon, summary, body, actions, hints, timeout (-1: the service's own).
    notify << QStringLiteral("Velmora") << 0u << (QFile::exists(icon) ? icon : QStringLiteral("velmora"))
           << QStringLiteral("Velmora") << text << QStringList() << QVariantMap() << -1;
    return bus.call(notify, QDBus::Block, notificationTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

void showNotice(const QString& text) {
    const bool shown = showDesktopNotification(text);
    HelperLog::write((shown ? QStringLiteral("Hinweis (Desktop): ") : QStringLiteral("Hinweis: ")) + text);
    std::fprintf(stderr, "vmrhelper: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
