/*
 * Decides which proxy the HTTP client goes through and sets it there. chooseProxy only weighs the
 * stored settings against the desktop's proxy and touches nothing else; NetworkSettings supplies
 * both, hands the result to the client and returns it for display. A save writes first and then
 * takes the same path, so the values applied are the ones read back from storage.
 */
#include "client/service/NetworkSettings.h"

#include "client/base/Log.h"

namespace {

// The kind's usual port, for an entered port that is no port number.
int defaultPort(ProxyType type) { return type == ProxyType::Http ? 3128 : 1080; }

HttpProxy::Kind kindOf(ProxyType type) {
    switch (type) {
        case ProxyType::Http: return HttpProxy::Kind::Http;
        case ProxyType::Socks4: return HttpProxy::Kind::Socks4;
        case ProxyType::Socks5: return HttpProxy::Kind::Socks5;
        case ProxyType::Unset: break;
    }
    return HttpProxy::Kind::Direct;
}

}  // namespace

ProxyChoice chooseProxy(const ProxySettings& stored, const SystemProxy& system) {
    ProxyChoice choice;
    choice.proxy.kind = HttpProxy::Kind::Direct;
    // Copied before the first return, so a direct connection still shows the entered values.
    choice.inUse = stored;
    if (!stored.active) return choice;

    ProxySettings& inUse = choice.inUse;
    QString exceptions;
    if (stored.autoconfig && system.exists) {
        if (!system.enabled) return choice;
        inUse.type = system.type;
        inUse.host = system.host;
        inUse.port = QString::number(system.port);
        // User and password are replaced as a pair, so a desktop user is not combined with the
        // entered password.
        if (!system.user.isEmpty()) {
            inUse.user = system.user;
            inUse.password = system.password;
        }
        exceptions = system.exceptions;
    }
    // Tested only now because the type may have come from the desktop.
    if (inUse.type == ProxyType::Unset) return choice;
    // An HTTP proxy with port "0" or "abc" gets 3128 here, while inUse.port keeps the text as
    // entered. The exceptions are empty unless the desktop's proxy was taken.
    choice.proxy = {kindOf(inUse.type), inUse.host,     inUse.portNumber().value_or(defaultPort(inUse.type)),
                    inUse.user,         inUse.password, exceptions};
    return choice;
}

// The client is held by reference and must outlive this object.
NetworkSettings::NetworkSettings(HttpClient& http, QString velmoraIni, PasswordKeyring keyring)
    : http(http), velmoraIni(std::move(velmoraIni)), keyring(std::move(keyring)) {}

ProxySettings NetworkSettings::stored() const { return ProxySettings::load(velmoraIni, keyring); }

ProxyChoice NetworkSettings::apply() {
    const ProxyChoice choice = chooseProxy(stored(), readSystemProxy());
    http.setProxy(choice.proxy);
    if (choice.proxy.kind == HttpProxy::Kind::Direct)
        Log::debug(QStringLiteral("Verbindungen ohne Proxyserver"));
    else
        Log::debug(
            QStringLiteral("Verbindungen über den Proxyserver %1:%2").arg(choice.proxy.host).arg(choice.proxy.port));
    return choice;
}

std::optional<ProxyChoice> NetworkSettings::save(const ProxySettings& settings, FileFallback fallback) {
    if (!settings.save(velmoraIni, keyring, fallback)) return std::nullopt;
    return apply();
}
