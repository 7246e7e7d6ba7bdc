#pragma once

#include <QString>

class HttpClient;
struct FolderLayout;

// Prepares the HTTP client of a command that talks to the service as the
// client's window does: the trusted roots of caBundle (a PEM file; the system
// trust store when empty) and the proxy the user's stored network settings
// lead to (section proxy_settings of Velmora.ini, with the desktop's proxy
// where they ask for it).
void prepareServiceHttpClient(HttpClient& http, const QString& caBundle, const FolderLayout& folders);
