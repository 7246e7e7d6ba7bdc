#pragma once

#include "client/service/ProxySettings.h"

#include <QProcessEnvironment>
#include <QString>

// The proxy configured on the desktop, for the transfers to the service (HTTPS).
struct SystemProxy {
    bool exists = false;                // the desktop names a proxy server
    bool enabled = false;               // and has it switched on
    ProxyType type = ProxyType::Unset;  // Unset for a kind the client cannot use
    QString host;
    int port = 1080;  // when the desktop names none
    QString user;     // empty unless the desktop gives credentials
    QString password;
    QString exceptions;  // hosts reached directly, comma-separated as in no_proxy

    bool operator==(const SystemProxy&) const = default;
};

// The proxy of the environment: https_proxy, else all_proxy (lower case before
// upper case), with no_proxy as the exceptions. A value without a scheme is an
// HTTP proxy; socks4:// and socks4a:// give SOCKS4, socks5://, socks5h:// and
// socks:// give SOCKS5. exists is false when none is set.
SystemProxy environmentProxy(const QProcessEnvironment& environment);

// GNOME's proxy settings (org.gnome.system.proxy, read with gsettings): in the
// mode "manual" the HTTPS proxy, else the SOCKS proxy (SOCKS5), with the
// ignored hosts as exceptions; in the mode "none" a named server counts as
// switched off. A proxy configuration script (mode "auto") cannot be followed
// and counts as no proxy, as does a desktop without gsettings or without the
// schema.
SystemProxy gnomeProxy();

// The desktop's proxy: the environment's, else GNOME's.
SystemProxy readSystemProxy();
