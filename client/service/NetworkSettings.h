#pragma once

#include "client/service/HttpClient.h"
#include "client/service/PasswordKeyring.h"
#include "client/service/ProxySettings.h"
#include "client/service/SystemProxy.h"

#include <QString>

#include <optional>

// The proxy a set of settings leads to.
struct ProxyChoice {
    HttpProxy proxy;  // what the HTTP client uses
    // The settings with the values in use, for the proxy page: when the
    // desktop's proxy is in use, its type, host and port (and its credentials
    // when it gives some) stand in place of the entered ones.
    ProxySettings inUse;
};

// Which proxy the settings lead to, given the desktop's proxy:
// - not active: a direct connection;
// - automatic and the desktop names a proxy: that proxy when it is switched
//   on, else a direct connection; the entered user and password go with it
//   unless the desktop gives its own;
// - otherwise the entered proxy: HTTP with the entered port or 3128, SOCKS4 or
//   SOCKS5 with the entered port or 1080 (a port that is not a number from 1
//   to 65535 counts as none); without a type, a direct connection.
// The entered proxy carries every transfer; the desktop's proxy leaves out
// the desktop's exceptions.
ProxyChoice chooseProxy(const ProxySettings& stored, const SystemProxy& system);

// The network settings of one user (Velmora.ini) applied to the client's
// HTTP client: at the start of the main window and after every save. Nothing
// is changed while a transfer runs, as transfers run on the same thread.
class NetworkSettings {
public:
    NetworkSettings(HttpClient& http, QString velmoraIni, PasswordKeyring keyring = PasswordKeyring());

    // Reads the stored settings and the desktop's proxy and sets the client's
    // proxy. Returns the choice, whose settings fill the proxy page.
    ProxyChoice apply();

    // Writes the settings and applies them. Nothing, with nothing changed, when
    // the keyring does not answer and the password may not go into the file.
    // Throws profile::WriteError when Velmora.ini cannot be written; the
    // client's proxy stays as it was then.
    std::optional<ProxyChoice> save(const ProxySettings& settings, FileFallback fallback);

    ProxySettings stored() const;

private:
    HttpClient& http;
    QString velmoraIni;
    PasswordKeyring keyring;
};
