#pragma once

#include <QMap>
#include <QString>

#include <curl/curl.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// One part of a multipart form. A part with a file name is sent as a file
// (binary); every other part as text in quoted-printable, as the client does.
struct FormPart {
    std::string name;
    std::string value;
    std::string fileName = {};
};

struct HttpAnswer {
    CURLcode error = CURLE_OK;
    long status = 0;
    std::string body;
};

// HTTPS requests with libcurl, the peer verified against caFile (the system
// trust store when it is empty), TLS 1.2 or newer.
HttpAnswer postForm(const QString& url, const QString& caFile, const std::vector<FormPart>& parts,
                    long timeoutMs = 30000);
// Posts the fields URL-encoded, with the extra header lines ("Name: value").
HttpAnswer postFields(const QString& url, const QString& caFile,
                      const std::vector<std::pair<std::string, std::string>>& fields,
                      const std::vector<std::string>& headers = {});
HttpAnswer getUrl(const QString& url, const QString& caFile);

// The texts of the root element's children of an XML answer; nothing when the
// body is no well-formed document.
std::optional<QMap<QString, QString>> answerElements(const std::string& body);
