#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// libcurl's handle types, declared here so that callers need not see curl.h.
typedef void CURL;
typedef void CURLSH;
struct curl_slist;
struct curl_mime;

// Why a transfer failed.
enum class HttpErrorKind {
    None,
    BadUrl,      // malformed address or a scheme other than http and https
    Network,     // name lookup, connection, proxy or timeout
    Tls,         // handshake failed or the peer's certificate was refused
    HttpStatus,  // the server answered with a status of 400 or above
    Redirect,    // a redirect was refused: any of a post, to another host, off HTTPS, or one too many
    Aborted,     // the progress callback asked to stop
    TooLarge,    // the answer exceeded the size allowed for it
    File,        // the local file could not be written or put into place
};

// The kind's name as the error log shows it, e.g. "Network".
QString httpErrorKindName(HttpErrorKind kind);

struct HttpResult {
    HttpErrorKind error = HttpErrorKind::None;
    QString message;  // for logs and support; empty on success
    long status = 0;  // the last HTTP status received, 0 when none
    QByteArray body;  // the answer of get(); empty for download()

    bool ok() const { return error == HttpErrorKind::None; }
};

// Upper sizes of answers in bytes, counted after decompression, so that a wrong
// or hostile peer can fill neither the memory nor the disk.
namespace HttpLimits {
constexpr qint64 document = 8 * 1024 * 1024;      // an XML answer of the service
constexpr qint64 countryList = 32 * 1024 * 1024;  // a list of countries (CSV, PDF, spreadsheet)
constexpr qint64 update = 512 * 1024 * 1024;      // an installer of the client
}  // namespace HttpLimits

// The way transfers reach their peer: through the proxy of the environment
// (what curl reads from http_proxy, https_proxy, all_proxy and no_proxy),
// directly, or through the proxy given here. The TLS connection to the peer
// runs end to end through every kind of proxy.
struct HttpProxy {
    enum class Kind {
        FromEnvironment,
        Direct,
        Http,    // a tunnel opened with CONNECT
        Socks4,  // the name of the peer is resolved here; the user name goes out as the user id
        Socks5,  // the proxy resolves the name of the peer
    };
    Kind kind = Kind::FromEnvironment;
    QString host = {};  // a name, an IPv4 address or an IPv6 address without brackets
    int port = 0;
    QString user = {};      // empty: no authentication
    QString password = {};  // HTTP and SOCKS5 only
    // Hosts reached directly, in the form of no_proxy: names, domains and
    // address ranges separated by commas; empty for none.
    QString exceptions = {};

    bool operator==(const HttpProxy&) const = default;
};

// One part of a multipart/form-data request to the service.
struct FormField {
    enum class Kind {
        Text,      // text/plain, quoted-printable, no character set declared
        Utf8Text,  // the same, declared UTF-8; the value is UTF-8
        File,      // the bytes as they are (binary), with a file name
    };
    QByteArray name;
    QByteArray value;
    Kind kind = Kind::Text;
    QByteArray fileName = {};  // for a File part
};

// The client's HTTP(S) connection to the service and its web pages, on libcurl.
// Peers are verified against the trusted roots (the system trust store unless a
// CA bundle is set) with chains of at most maxChainDepth certificates above the
// peer's own, TLS 1.2 at least, only http and https also for redirects,
// and the proxy comes from the environment until setProxy() chooses another.
// Connections that take over 3 s to open, the way through a proxy included,
// fail.
// A post follows no redirect: its form, with the password and perhaps a
// letter, is sent where it was meant to go and nowhere else. Other transfers
// follow at most maxRedirects redirects, all on the host first asked, and one
// that began on HTTPS follows them only to HTTPS: a redirect must not move it,
// with its cookies and answers, onto a connection anyone on the way can read
// and change.
// Cookies and open connections are kept between transfers. One transfer at a
// time: an instance may move between threads (a window runs transfers on
// worker threads), but only one thread may use it at once. The handlers and the
// progress callback are called on the thread of the transfer.
// A refused certificate is written to the error log with its subject and
// issuer: for a chain that does not verify, the verification error and the
// depth of the certificate it failed on; for a peer whose certificate names
// another host, that fact, and the name-mismatch handler hears of it.
class HttpClient {
public:
    // Called while a transfer runs with the bytes moved so far and the bytes
    // expected (0 while unknown), both counting the request body sent and the
    // answer received; returning false aborts the transfer.
    using Progress = std::function<bool(qint64 done, qint64 expected)>;

    static constexpr long maxRedirects = 5;
    static constexpr int maxChainDepth = 9;
    // An answer that stalls this long counts as a lost connection.
    static constexpr int standardReadTimeoutSeconds = 300;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A PEM file of trusted roots used instead of the system trust store.
    void setCaBundle(const QString& path);
    // A transfer that moves less than a byte a second for this many seconds
    // fails (Network); libcurl measures the speed over the last few seconds,
    // so a stall is noticed up to about five seconds later.
    void setReadTimeout(int seconds);

    // The proxy of the next transfers.
    void setProxy(const HttpProxy& proxy);

    // Called while a transfer fails because the peer's certificate, itself
    // valid, names another host than the one asked for; subject is the
    // certificate's subject (for example "CN=other.example").
    void setNameMismatchHandler(std::function<void(const QString& subject)> handler);

    // Fetches url into targetPath. The answer is written to a hidden file beside
    // the target and renamed onto it only when complete, so a failed transfer
    // neither leaves a partial file nor touches an existing one. An answer
    // longer than maxBytes fails with TooLarge.
    HttpResult download(const QString& url, const QString& targetPath, qint64 maxBytes = HttpLimits::update,
                        const Progress& progress = {});

    // Fetches url into memory; an answer longer than maxBytes fails with TooLarge.
    HttpResult get(const QString& url, qint64 maxBytes = HttpLimits::document, const Progress& progress = {});

    // Posts the fields, in their order, as a multipart/form-data body and
    // takes the answer into memory like get(). The body goes out whole with a
    // Content-Length, never in chunks and without "Expect: 100-continue". A
    // file part is declared "multipart/form-data; charset=UTF-8" as the
    // service expects it.
    HttpResult post(const QString& url, const QList<FormField>& fields, qint64 maxBytes = HttpLimits::document,
                    const Progress& progress = {});

private:
    // Takes the next piece of the answer; anything but None stops the transfer with that error.
    using Sink = std::function<HttpErrorKind(const char* data, size_t size)>;
    // With a form, the transfer posts it; else it fetches.
    HttpResult perform(const QString& url, qint64 maxBytes, const Sink& sink, const Progress& progress,
                       curl_mime* form = nullptr);
    HttpResult fetchIntoMemory(const QString& url, qint64 maxBytes, const Progress& progress, curl_mime* form);
    // Logs why the peer's certificate was refused, after a transfer that failed on it.
    void reportRefusedCertificate(int curlCode);

    CURL* handle;     // kept for its connection cache
    CURLSH* cookies;  // the cookies of every transfer of this client
    curl_slist* headers;
    QString caBundle;
    int readTimeoutSeconds = standardReadTimeoutSeconds;
    HttpProxy proxy;
    std::function<void(const QString&)> nameMismatch;
    // What the TLS handshake of the current transfer saw of the peer's certificates.
    struct PeerCertificate;
    std::unique_ptr<PeerCertificate> peer;
};
