#include "client/service/HttpClient.h"

#include "client/base/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>
#include <new>

namespace {

// libcurl's process-wide state: set up before the first handle, released at exit.
struct CurlLibrary {
    CurlLibrary() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlLibrary() { curl_global_cleanup(); }
};

void ensureCurlLibrary() {
    static CurlLibrary library;  // a function-local static is initialised once, also across threads
}

// The service expects the request headers of the browser engine it was built for.
constexpr const char* userAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";
constexpr const char* acceptHeader = "Accept: text/html, */*";
// A form goes out whole after its headers, with its length: services and
// proxies built for older clients refuse chunked bodies and do not answer
// "Expect: 100-continue", which libcurl would otherwise send for a large form.
constexpr const char* noExpectHeader = "Expect:";
constexpr long connectTimeoutMs = 3000;

// What the callbacks of one transfer reach.
struct Transfer {
    const std::function<HttpErrorKind(const char*, size_t)>& sink;
    const HttpClient::Progress& progress;
    qint64 maxBytes;
    CURL* handle;
    QString host;         // of the address asked for; redirects stay on it
    qint64 received = 0;  // decompressed bytes of the answer so far
    HttpErrorKind sinkError = HttpErrorKind::None;
    bool leftHost = false;  // a redirect led to another host
};

size_t writeAnswer(char* data, size_t size, size_t count, void* transferData) {
    auto* transfer = static_cast<Transfer*>(transferData);
    transfer->received += qint64(size * count);
    transfer->sinkError =
        transfer->received > transfer->maxBytes ? HttpErrorKind::TooLarge : transfer->sink(data, size * count);
    return transfer->sinkError == HttpErrorKind::None ? size * count : 0;  // a short count stops curl
}

int reportProgress(void* transferData, curl_off_t expectedDown, curl_off_t doneDown, curl_off_t expectedUp,
                   curl_off_t doneUp) {
    auto* transfer = static_cast<Transfer*>(transferData);
    return transfer->progress(doneUp + doneDown, expectedUp + expectedDown) ? 0 : 1;
}

// Called before every request of a fetch, those of its redirects included: a
// redirect may lead elsewhere on the host, never to another host.
int keepToHost(void* transferData, char*, char*, int, int) {
    auto* transfer = static_cast<Transfer*>(transferData);
    const char* url = nullptr;
    curl_easy_getinfo(transfer->handle, CURLINFO_EFFECTIVE_URL, &url);
    transfer->leftHost = !url || QUrl(QString::fromUtf8(url)).host() != transfer->host;
    return transfer->leftHost ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

// Quoted-printable (RFC 2045) as libcurl's own encoder writes it: CRLF stays a
// line break, a space or tab before one (or at the end) and every byte outside
// printable ASCII or "=" become "=XX", and a soft break "=" CRLF keeps lines at
// 76 characters. Encoded here, the part has a length libcurl knows in advance.
QByteArray quotedPrintable(const QByteArray& text) {
    constexpr qsizetype maxLine = 76;
    const qsizetype end = text.size();
    const auto lineEndsAt = [&](qsizetype i) {
        return i == end || (text[i] == '\r' && i + 1 < end && text[i + 1] == '\n');
    };
    QByteArray encoded;
    qsizetype column = 0;
    for (qsizetype i = 0; i < end;) {
        if (lineEndsAt(i)) {
            encoded += "\r\n";
            column = 0;
            i += 2;
            continue;
        }
        const char byte = text[i];
        const bool plain =
            (byte > ' ' && byte <= '~' && byte != '=') || ((byte == ' ' || byte == '\t') && !lineEndsAt(i + 1));
        const qsizetype width = plain ? 1 : 3;
        // A line may reach the full length only where it ends anyway.
        if (column + width > maxLine || (column + width == maxLine && !lineEndsAt(i + 1))) {
            encoded += "=\r\n";
            column = 0;
            continue;
        }
        encoded += plain ? QByteArray(1, byte) : '=' + QByteArray(1, byte).toHex().toUpper();
        column += width;
        ++i;
    }
    return encoded;
}

// curl wants an IPv6 address of a proxy in brackets, as in an address.
QByteArray proxyHost(const QString& host) { return (host.contains(u':') ? '[' + host + ']' : host).toUtf8(); }

long curlProxyType(HttpProxy::Kind kind) {
    switch (kind) {
        case HttpProxy::Kind::Socks4: return CURLPROXY_SOCKS4;
        case HttpProxy::Kind::Socks5: return CURLPROXY_SOCKS5_HOSTNAME;
        default: return CURLPROXY_HTTP;
    }
}

bool isHttps(const QString& url) { return url.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive); }

// A distinguished name as one line, "CN=…,O=…", with its characters in UTF-8.
QString nameText(const X509_NAME* name) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) return QString();
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    const QString text = QString::fromUtf8(data, qsizetype(length));
    BIO_free(bio);
    return text;
}

// The index under which a TLS context of libcurl carries the client's PeerCertificate.
int peerIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

HttpErrorKind errorKind(CURLcode code, const QString& url) {
    switch (code) {
        // A transfer that began on HTTPS fails so only on a redirect to another scheme.
        case CURLE_UNSUPPORTED_PROTOCOL: return isHttps(url) ? HttpErrorKind::Redirect : HttpErrorKind::BadUrl;
        case CURLE_URL_MALFORMAT: return HttpErrorKind::BadUrl;
        case CURLE_TOO_MANY_REDIRECTS: return HttpErrorKind::Redirect;
        case CURLE_FILESIZE_EXCEEDED: return HttpErrorKind::TooLarge;
        case CURLE_HTTP_RETURNED_ERROR: return HttpErrorKind::HttpStatus;
        case CURLE_ABORTED_BY_CALLBACK: return HttpErrorKind::Aborted;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_INVALIDCERTSTATUS: return HttpErrorKind::Tls;
        default: return HttpErrorKind::Network;
    }
}

}  // namespace

// Filled by OpenSSL's check of the peer's chain in every handshake of the client.
struct HttpClient::PeerCertificate {
    bool refused = false;  // the chain did not verify
    int error = 0;         // OpenSSL's verification error then
    int depth = 0;         // of the certificate it failed on (0: the peer's own)
    QString subject;       // of that certificate; else of the peer's own
    QString issuer;

    // libcurl's hook into each new TLS context: the depth limit and the note taker.
    static CURLcode configure(CURL*, void* context, void* peer) {
        auto* tls = static_cast<SSL_CTX*>(context);
        SSL_CTX_set_ex_data(tls, peerIndex(), peer);
        SSL_CTX_set_verify_depth(tls, maxChainDepth);
        SSL_CTX_set_verify(tls, SSL_CTX_get_verify_mode(tls), note);
        return CURLE_OK;
    }

    // Notes the certificate the check failed on, else the peer's own; never changes the verdict.
    static int note(int preverified, X509_STORE_CTX* store) {
        auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
        auto* peer =
            ssl ? static_cast<PeerCertificate*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), peerIndex())) : nullptr;
        const int depth = X509_STORE_CTX_get_error_depth(store);
        if (!peer || peer->refused || (preverified && depth != 0)) return preverified;
        const X509* certificate = X509_STORE_CTX_get_current_cert(store);
        peer->refused = !preverified;
        peer->error = X509_STORE_CTX_get_error(store);
        peer->depth = depth;
        peer->subject = certificate ? nameText(X509_get_subject_name(certificate)) : QString();
        peer->issuer = certificate ? nameText(X509_get_issuer_name(certificate)) : QString();
        return preverified;
    }
};

QString httpErrorKindName(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::None: return QStringLiteral("None");
        case HttpErrorKind::BadUrl: return QStringLiteral("BadUrl");
        case HttpErrorKind::Network: return QStringLiteral("Network");
        case HttpErrorKind::Tls: return QStringLiteral("Tls");
        case HttpErrorKind::HttpStatus: return QStringLiteral("HttpStatus");
        case HttpErrorKind::Redirect: return QStringLiteral("Redirect");
        case HttpErrorKind::Aborted: return QStringLiteral("Aborted");
        case HttpErrorKind::TooLarge: return QStringLiteral("TooLarge");
        case HttpErrorKind::File: return QStringLiteral("File");
    }
    return QString();
}

HttpClient::HttpClient() : peer(std::make_unique<PeerCertificate>()) {
    ensureCurlLibrary();
    handle = curl_easy_init();
    cookies = curl_share_init();
    headers = curl_slist_append(nullptr, acceptHeader);
    if (headers) headers = curl_slist_append(headers, noExpectHeader);
    if (!handle || !cookies || !headers ||
        curl_share_setopt(cookies, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE) != CURLSHE_OK)
        throw std::bad_alloc();
}

HttpClient::~HttpClient() {
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);  // before the share, which is in use until then
    curl_share_cleanup(cookies);
}

void HttpClient::setCaBundle(const QString& path) { caBundle = path; }

void HttpClient::setReadTimeout(int seconds) { readTimeoutSeconds = seconds; }

void HttpClient::setProxy(const HttpProxy& newProxy) { proxy = newProxy; }

void HttpClient::setNameMismatchHandler(std::function<void(const QString& subject)> handler) {
    nameMismatch = std::move(handler);
}

HttpResult HttpClient::download(const QString& url, const QString& targetPath, qint64 maxBytes,
                                const Progress& progress) {
    const QFileInfo target(targetPath);
    QTemporaryFile part(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    auto fileFailure = [&url](const QString& reason) {
        HttpResult failure;
        failure.error = HttpErrorKind::File;
        failure.message = url + ": " + reason;
        return failure;
    };
    if (!part.open()) return fileFailure(part.errorString());

    HttpResult result = perform(
        url, maxBytes,
        [&part](const char* data, size_t size) {
            return part.write(data, qint64(size)) == qint64(size) ? HttpErrorKind::None : HttpErrorKind::File;
        },
        progress);
    if (result.error == HttpErrorKind::File) return fileFailure(part.errorString());
    if (!result.ok()) return result;

    if (!part.flush()) return fileFailure(part.errorString());
    // The file is the user's own now, readable like any other saved file.
    part.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(targetPath).constData()) != 0)
        return fileFailure("cannot replace " + targetPath);
    part.setAutoRemove(false);  // its name now belongs to the target
    return result;
}

HttpResult HttpClient::get(const QString& url, qint64 maxBytes, const Progress& progress) {
    return fetchIntoMemory(url, maxBytes, progress, nullptr);
}

HttpResult HttpClient::post(const QString& url, const QList<FormField>& fields, qint64 maxBytes,
                            const Progress& progress) {
    curl_mime* form = curl_mime_init(handle);
    for (const FormField& field : fields) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, field.name.constData());
        if (field.kind == FormField::Kind::File) {
            curl_mime_data(part, field.value.constData(), size_t(field.value.size()));
            curl_mime_filename(part, field.fileName.constData());
            curl_mime_type(part, "multipart/form-data; charset=UTF-8");
            curl_mime_encoder(part, "binary");
            continue;
        }
        // Encoded here rather than by libcurl's encoder, which cannot tell the
        // length in advance and so makes libcurl send the whole form in chunks.
        const QByteArray encoded = quotedPrintable(field.value);
        curl_mime_data(part, encoded.constData(), size_t(encoded.size()));  // copied by libcurl
        curl_mime_type(part, field.kind == FormField::Kind::Utf8Text ? "text/plain; charset=UTF-8" : "text/plain");
        // libcurl writes a part's own headers after the type, where its encoder would declare itself.
        curl_mime_headers(part, curl_slist_append(nullptr, "Content-Transfer-Encoding: quoted-printable"), 1);
    }
    HttpResult result = fetchIntoMemory(url, maxBytes, progress, form);
    curl_mime_free(form);
    return result;
}

HttpResult HttpClient::fetchIntoMemory(const QString& url, qint64 maxBytes, const Progress& progress, curl_mime* form) {
    QByteArray body;
    HttpResult result = perform(
        url, maxBytes,
        [&body](const char* data, size_t size) {
            body.append(data, qsizetype(size));
            return HttpErrorKind::None;
        },
        progress, form);
    if (result.ok()) result.body = body;
    return result;
}

HttpResult HttpClient::perform(const QString& url, qint64 maxBytes, const Sink& sink, const Progress& progress,
                               curl_mime* form) {
    Transfer transfer{sink, progress, maxBytes, handle, QUrl(url).host()};
    char errorText[CURL_ERROR_SIZE] = "";
    const QByteArray address = url.toUtf8();
    const QByteArray caFile = QFile::encodeName(caBundle);
    const QByteArray proxyName = proxyHost(proxy.host);
    const QByteArray proxyUser = proxy.user.toUtf8();
    const QByteArray proxyPassword = proxy.password.toUtf8();
    const QByteArray proxyExceptions = proxy.exceptions.toUtf8();

    // A reset drops the options of the previous transfer but keeps the open connections.
    curl_easy_reset(handle);
    curl_easy_setopt(handle, CURLOPT_URL, address.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A form, with the password and perhaps a letter in it, goes where it was
    // sent and nowhere else: the service answers a form where it is posted, and
    // libcurl would send it again on a 307 or 308, or fetch the new address
    // instead on other redirects. A fetch follows redirects on its host.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, form ? 0L : 1L);
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, keepToHost);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, isHttps(url) ? "https" : "http,https");
    // Refuses an answer that announces its excess at once; the count in writeAnswer catches the others.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    *peer = PeerCertificate();
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, PeerCertificate::configure);
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, peer.get());
    if (!caBundle.isEmpty()) curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData());
    switch (proxy.kind) {
        case HttpProxy::Kind::FromEnvironment: break;  // without CURLOPT_PROXY libcurl reads the environment
        case HttpProxy::Kind::Direct: curl_easy_setopt(handle, CURLOPT_PROXY, ""); break;
        case HttpProxy::Kind::Http:
        case HttpProxy::Kind::Socks4:
        case HttpProxy::Kind::Socks5:
            curl_easy_setopt(handle, CURLOPT_PROXY, proxyName.constData());
            curl_easy_setopt(handle, CURLOPT_PROXYPORT, long(proxy.port));
            curl_easy_setopt(handle, CURLOPT_PROXYTYPE, curlProxyType(proxy.kind));
            // Also a plain HTTP transfer goes through a tunnel, never as a request the proxy reads.
            if (proxy.kind == HttpProxy::Kind::Http) curl_easy_setopt(handle, CURLOPT_HTTPPROXYTUNNEL, 1L);
            // An empty list also overrides no_proxy of the environment.
            curl_easy_setopt(handle, CURLOPT_NOPROXY, proxyExceptions.constData());
            if (!proxy.user.isEmpty()) {
                curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, proxyUser.constData());
                if (proxy.kind != HttpProxy::Kind::Socks4)
                    curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
                // Whatever scheme an HTTP proxy asks for (Basic, Digest, NTLM).
                curl_easy_setopt(handle, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
            }
            break;
    }
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    // An answer that stalls for the read timeout counts as a lost connection.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(readTimeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");  // every compression libcurl can decode
    curl_easy_setopt(handle, CURLOPT_SHARE, cookies);       // the cookies of the earlier transfers
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");       // switches the cookie engine on
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);      // a status of 400 or above fails unread
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeAnswer);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    if (form) curl_easy_setopt(handle, CURLOPT_MIMEPOST, form);
    if (progress) {
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, reportProgress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl_easy_perform(handle);
    // Empties the engine's list of cookie files, which the next reset would
    // otherwise lose without freeing it; the cookies themselves stay in the share.
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, nullptr);
    HttpResult result;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);  // the buffer ends with this call
    if (transfer.leftHost || (form && code == CURLE_OK && result.status >= 300 && result.status < 400)) {
        result.error = HttpErrorKind::Redirect;
        const QString refused = QStringLiteral(": redirect (HTTP status %1) refused").arg(result.status);
        result.message = url + refused + (form ? " for a form, which follows none" : " to another host");
        return result;
    }
    if (code != CURLE_OK) {
        result.error = transfer.sinkError != HttpErrorKind::None ? transfer.sinkError : errorKind(code, url);
        result.message = url + ": " + QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(code));
        if (result.error == HttpErrorKind::TooLarge)
            result.message = url + ": the answer is longer than " + QString::number(maxBytes) + " bytes";
        if (result.error == HttpErrorKind::Redirect)
            result.message += QStringLiteral(" (at most %1 redirects, from HTTPS only to HTTPS)").arg(maxRedirects);
        if (result.error == HttpErrorKind::Tls) reportRefusedCertificate(code);
        // A proxy that refused the tunnel (a wrong password, a port it does not allow) is no answer of the peer.
        long proxyStatus = 0;
        curl_easy_getinfo(handle, CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
        if (proxyStatus >= 300) {
            result.error = HttpErrorKind::Network;
            result.message =
                url + QStringLiteral(": the proxy refused the tunnel with HTTP status %1").arg(proxyStatus);
        }
    }
    return result;
}

void HttpClient::reportRefusedCertificate(int curlCode) {
    if (peer->refused) {
        Log::error(QStringLiteral("Das SSL-Zertifikat des Servers ist ungültig (Fehlercode %1 bei Tiefe %2).")
                       .arg(peer->error)
                       .arg(peer->depth));
    } else if (curlCode == CURLE_PEER_FAILED_VERIFICATION && !peer->subject.isEmpty()) {
        // The chain held: libcurl refused the peer for the host name it asked for.
        Log::error(QStringLiteral(
            "Der \"Common Name\" des Server-SSL-Zertifikats stimmt nicht mit der angefragten Adresse überein."));
    } else {
        return;  // the handshake failed before a certificate was seen
    }
    Log::error("Certificate Subject: " + peer->subject);
    Log::error("Certificate Issuer: " + peer->issuer);
    if (!peer->refused && nameMismatch) nameMismatch(peer->subject);
}
