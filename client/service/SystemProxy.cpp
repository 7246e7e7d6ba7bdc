/*
 * Finds the desktop's proxy by asking the process environment first and GNOME's settings second.
 * Both readers fill the same SystemProxy, and its exists flag decides whether the second is asked.
 * The GNOME path runs gsettings once, turns the output into a hash of raw values, and strips the
 * GVariant quoting only when a value is looked up. It blocks the calling thread while gsettings
 * runs.
 */
#include "client/service/SystemProxy.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

// gsettings prints its values in the text form of GVariant.
QString unquoted(const QString& value) {
    // A number such as 8080 has no quotes and comes back as it is, as does an empty value.
    if (value.size() < 2 || (value.front() != u'\'' && value.front() != u'"') || value.back() != value.front())
        return value;
    QString text;
    for (qsizetype index = 1; index + 1 < value.size(); ++index) {
        // A backslash is dropped and the character after it kept: 'it\'s' gives it's. The bound
        // keeps the closing quote from being taken as the escaped character.
        if (value[index] == u'\\' && index + 2 < value.size()) ++index;
        text += value[index];
    }
    return text;
}

// The strings of a list such as ['localhost', '127.0.0.0/8'].
QStringList stringList(const QString& value) {
    QStringList items;
    // Matching whole quoted items keeps commas and escaped quotes inside an item intact. An empty
    // list has no quoted item and gives an empty result.
    static const QRegularExpression item(QStringLiteral(R"re('(?:[^'\\]|\\.)*'|"(?:[^"\\]|\\.)*")re"));
    for (const QRegularExpressionMatch& match : item.globalMatch(value)) items << unquoted(match.captured(0));
    return items;
}

// "schema key value" lines of `gsettings list-recursively`, by "schema key".
QHash<QString, QString> gsettingsValues(const QString& schema) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty()) return {};
    QProcess gsettings;
    gsettings.start(program, {QStringLiteral("list-recursively"), schema});
    if (!gsettings.waitForFinished(5000)) {
        gsettings.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while its
        // process still runs.
        gsettings.waitForFinished();
        return {};
    }
    if (gsettings.exitStatus() != QProcess::NormalExit || gsettings.exitCode() != 0) return {};
    QHash<QString, QString> values;
    for (const QString& line : QString::fromUtf8(gsettings.readAllStandardOutput()).split(u'\n')) {
        const QStringList parts = line.split(u' ');
        // The value may contain spaces itself, so everything after the second space is joined
        // again: "org.gnome.system.proxy.https port 8080" is stored as 8080 under
        // "org.gnome.system.proxy.https port".
        if (parts.size() >= 3) values.insert(parts[0] + u' ' + parts[1], parts.mid(2).join(u' '));
    }
    return values;
}

ProxyType typeOfScheme(const QString& scheme) {
    if (scheme == u"http") return ProxyType::Http;
    if (scheme == u"socks4" || scheme == u"socks4a") return ProxyType::Socks4;
    if (scheme == u"socks5" || scheme == u"socks5h" || scheme == u"socks") return ProxyType::Socks5;
    return ProxyType::Unset;
}

// A variable that is set but blank counts as unset, so the next name gets its turn.
QString firstSet(const QProcessEnvironment& environment, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const QString value = environment.value(QString::fromLatin1(name)).trimmed(); !value.isEmpty())
            return value;
    return QString();
}

}  // namespace

SystemProxy environmentProxy(const QProcessEnvironment& environment) {
    QString value = firstSet(environment, {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"});
    if (value.isEmpty()) return {};
    // Without a scheme, the host in "proxy.example:3128" would be parsed as the scheme.
    if (!value.contains(QStringLiteral("://"))) value.prepend(QStringLiteral("http://"));
    const QUrl url(value, QUrl::TolerantMode);
    SystemProxy proxy;
    // With no host, exists stays false and readSystemProxy goes on to GNOME's settings.
    if (url.host().isEmpty()) return proxy;
    proxy.exists = true;
    proxy.enabled = true;
    proxy.type = typeOfScheme(url.scheme().toLower());
    proxy.host = url.host();
    proxy.port = url.port(1080);
    // Credentials are percent-encoded in a URL: p%40ss becomes p@ss.
    proxy.user = url.userName(QUrl::FullyDecoded);
    proxy.password = url.password(QUrl::FullyDecoded);
    proxy.exceptions = firstSet(environment, {"no_proxy", "NO_PROXY"});
    return proxy;
}

SystemProxy gnomeProxy() {
    const QString schema = QStringLiteral("org.gnome.system.proxy");
    const QHash<QString, QString> values = gsettingsValues(schema);
    // The key carries its own leading space or child schema, matching the hash keys: " mode" for
    // the schema itself, ".https host" for a child.
    auto value = [&](const QString& key) { return unquoted(values.value(schema + key)); };
    const QString mode = value(QStringLiteral(" mode"));
    if (mode != u"manual" && mode != u"none") return {};

    SystemProxy proxy;
    // The order is the preference: the first entry with a host wins, and the break leaves the
    // other unread.
    for (const auto& [child, type] : {std::pair{QStringLiteral(".https"), ProxyType::Http},
                                      std::pair{QStringLiteral(".socks"), ProxyType::Socks5}}) {
        const QString host = value(child + " host");
        if (host.isEmpty()) continue;
        proxy.exists = true;
        proxy.enabled = mode == u"manual";
        proxy.type = type;
        proxy.host = host;
        const int port = value(child + " port").toInt();
        // A missing, unreadable or zero port falls back to 1080.
        proxy.port = port > 0 ? port : 1080;
        QStringList ignored = stringList(values.value(schema + " ignore-hosts"));
        // GNOME writes a domain as *.example.org, no_proxy as .example.org.
        for (QString& host : ignored)
            if (host.startsWith(QStringLiteral("*."))) host.remove(0, 1);
        proxy.exceptions = ignored.join(u',');
        break;
    }
    return proxy;
}

SystemProxy readSystemProxy() {
    const SystemProxy fromEnvironment = environmentProxy(QProcessEnvironment::systemEnvironment());
    return fromEnvironment.exists ? fromEnvironment : gnomeProxy();
}
