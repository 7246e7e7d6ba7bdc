/*
 * Sets a given CA bundle on the HTTP client, then applies the network settings from the ini file.
 */
#include "client/cli/ServiceHttpClient.h"

#include "client/service/HttpClient.h"
#include "client/service/NetworkSettings.h"
#include "common/FolderLayout.h"

void prepareServiceHttpClient(HttpClient& http, const QString& caBundle, const FolderLayout& folders) {
    if (!caBundle.isEmpty()) http.setCaBundle(caBundle);
    NetworkSettings(http, folders.velmoraIni()).apply();
}
