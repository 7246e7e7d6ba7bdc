/*
 * Checks the HTTP client against real servers on the loopback interface, so headers, redirects,
 * cookies, compression and TLS go over actual sockets. The fixture registers its routes, starts a
 * server and hands the test a fresh client; most tests walk a table of cases, run a transfer for
 * the row and compare the error kind, the body and the files left on disk. Tests that need other
 * routes, a second host or a certificate build their own servers and client. Handlers run on
 * server threads and share data with the test by reference, so a test sets that data before it
 * sends a request and reads it after the answer.
 */
#include "client/service/HttpClient.h"

#include "client/base/Log.h"

#include "LoopbackHttpServer.h"
#include "ScopedEnvironment.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

// Failure messages name the kind by number instead of dumping its bytes.
void PrintTo(HttpErrorKind kind, std::ostream* out) { *out << "HttpErrorKind " << int(kind); }

namespace {

// A list with bytes of every value, long enough to arrive in several pieces.
const QByteArray& countryList() {
    // Built once on first use and then shared by the test and the server threads; C++ makes the
    // initialisation of a local static safe between threads.
    static const QByteArray bytes = [] {
        QByteArray list;
        // 7 and 256 have no common factor, so the values run through all 256 bytes before they
        // repeat: 0, 7, 14 and so on up to 252, then 3. Zero bytes are among them, which would
        // expose code that treats the body as a C string.
        for (int index = 0; index < 300000; ++index) list.append(char(index * 7));
        return list;
    }();
    return bytes;
}

// A file that cannot be opened yields a marker text instead of an empty array, so a comparison can
// tell a lost file from an empty one.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE leaves just this helper, not the calling test, though the failure is still recorded.
// The bytes are flushed when the QFile goes out of scope, so the file is complete when the caller
// goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file of the folder, hidden ones included: a failed transfer must leave none behind.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

// Members are destroyed in reverse order: the client goes first and closes its kept-alive
// connections, then the server stops, then the folders and the proxy setting go. Keep the client
// declared after the server.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.routes().Get("/list.pdf", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(countryList().toStdString(), "application/pdf");
        });
        server.routes().Get(
            "/moved", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/list.pdf"); });
        // The address is put together while the request is handled, because the server has no port
        // until it has been started.
        server.routes().Get("/moved-to-ftp", [this](const httplib::Request&, httplib::Response& response) {
            response.set_redirect(server.url("/list.pdf").replace("http:", "ftp:").toStdString());
        });
        server.routes().Get("/broken",
                            [](const httplib::Request&, httplib::Response& response) { response.status = 500; });
        // /hops/N redirects N times before it reaches the list.
        server.routes().Get(R"(/hops/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            // The pattern admits digits alone, so stoi has a number to read. /hops/2 leads to
            // /hops/1, then /hops/0, then the list, which makes three redirects in total.
            const int hops = std::stoi(request.matches[1]);
            response.set_redirect(hops == 0 ? "/list.pdf" : "/hops/" + std::to_string(hops - 1));
        });
        // The list without an announced length, in pieces.
        server.routes().Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
            // The server calls this provider again and again with the number of bytes sent so far,
            // until done() ends the body. For 300000 bytes that is 73 pieces of 4096 and a last
            // one of 992. Returning true keeps the connection going.
            response.set_chunked_content_provider("application/pdf", [](size_t offset, httplib::DataSink& sink) {
                const QByteArray list = countryList();
                const size_t piece = std::min<size_t>(4096, size_t(list.size()) - offset);
                if (piece > 0) sink.write(list.constData() + offset, piece);
                if (offset + piece == size_t(list.size())) sink.done();
                return true;
            });
        });
        // Text is sent compressed: a few kilobytes on the wire, far more once decoded.
        server.routes().Get("/compressed", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(size_t(countryList().size()), ' '), "text/plain");
        });
        // Only a request sent through a proxy names the whole address.
        server.routes().Get("http://countries.velmora.invalid/list.pdf",
                            [](const httplib::Request&, httplib::Response& response) {
                                response.set_content("via proxy", "text/plain");
                            });
        // A session cookie, and the cookies a request brings back.
        server.routes().Get("/login", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Set-Cookie", "session=4711; Path=/");
        });
        // Sends the Cookie header back as the body, so a test can read what the client sent.
        // Without such a header the body is empty.
        const auto echoCookies = [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("Cookie"), "text/plain");
        };
        server.routes().Get("/cookies", echoCookies);
        server.routes().Post("/cookies", echoCookies);
        // Comes after the routes, which must be in place before the server thread runs. A fatal
        // failure in SetUp keeps the test body from running against a dead server.
        ASSERT_TRUE(server.start());
    }

    WithoutProxy withoutProxy;
    TestFolders folders;
    LoopbackHttpServer server;
    HttpClient http;
};

// Both paths end at the same list, one directly and one through a redirect. The target already
// holds a shorter older text, so the comparison also shows that nothing of it survives.
TEST_F(HttpClientTest, DownloadReplacesTheTargetWithTheWholeAnswer) {
    for (const QString path : {"/list.pdf", "/moved"}) {
        SCOPED_TRACE(path.toStdString());
        const QString target = folders.path("Auslandszonen.pdf");
        writeFile(target, "list of last week");
        qint64 lastDone = 0;
        qint64 lastExpected = 0;

        const HttpResult result =
            http.download(server.url(path), target, HttpLimits::countryList, [&](qint64 done, qint64 expected) {
                lastDone = done;
                lastExpected = expected;
                return true;
            });

        EXPECT_TRUE(result.ok()) << result.message.toStdString();
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(readFile(target), countryList());
        // The last progress report must count the list alone, even after a redirect: done and
        // expected both end at 300000.
        EXPECT_EQ(lastDone, countryList().size());
        EXPECT_EQ(lastExpected, countryList().size());
        // Exactly one file may remain, so a temporary file left beside the target would fail here.
        EXPECT_EQ(filesIn(folders.path()), QStringList{"Auslandszonen.pdf"});
    }
}

// The cases cover a status of 404 and of 500, a port where nothing is expected to listen, two
// schemes the client refuses at once, and a redirect that leads to such a scheme. The last one
// shows that the scheme is checked again after a redirect and gives the same error kind.
TEST_F(HttpClientTest, FailedDownloadLeavesNoFileAndKeepsAnOlderOne) {
    const struct {
        QString url;
        HttpErrorKind error;
    } cases[] = {
        {server.url("/missing"), HttpErrorKind::HttpStatus},
        {server.url("/broken"), HttpErrorKind::HttpStatus},
        {"http://127.0.0.1:1/list.pdf", HttpErrorKind::Network},
        {server.url("/list.pdf").replace("http:", "ftp:"), HttpErrorKind::BadUrl},
        {server.url("/list.pdf").replace("http:", "file:"), HttpErrorKind::BadUrl},
        {server.url("/moved-to-ftp"), HttpErrorKind::BadUrl},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // A folder of its own for the case, numbered from 1, so that leftovers of one case cannot
        // hide or cause a failure in the next.
        const QString folder = folders.path(QString::number(++caseNumber));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + "/older.pdf", "list of last week");

        // The same failing address is fetched twice, since the two targets can go wrong
        // differently: a new file must not appear at all, and an existing one must keep its
        // content.
        const HttpResult intoNewFile = http.download(c.url, folder + "/new.pdf");
        const HttpResult overOlderFile = http.download(c.url, folder + "/older.pdf");

        EXPECT_EQ(intoNewFile.error, c.error) << intoNewFile.message.toStdString();
        EXPECT_EQ(overOlderFile.error, c.error);
        EXPECT_FALSE(intoNewFile.message.isEmpty());
        EXPECT_EQ(readFile(folder + "/older.pdf"), "list of last week");
        EXPECT_EQ(filesIn(folder), QStringList{"older.pdf"});
    }
}

TEST_F(HttpClientTest, ProgressCallbackAbortsTheTransfer) {
    const QString target = folders.path("Auslandszonen.pdf");
    int calls = 0;

    const HttpResult result =
        http.download(server.url("/list.pdf"), target, HttpLimits::countryList, [&](qint64 done, qint64) {
            ++calls;
            // Goes on while no byte has arrived and stops at the first report of data. The
            // transfer is thus cut off after it has begun, when a partly written file could exist.
            return done == 0;
        });

    EXPECT_EQ(result.error, HttpErrorKind::Aborted);
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(filesIn(folders.path()).isEmpty());
}

// The limit is inclusive: 300000 bytes pass a limit of 300000 and fail at 299999. A limit of 0
// means no byte at all, not an unlimited answer. On failure the body is empty rather than cut off
// at the limit.
TEST_F(HttpClientTest, GetKeepsTheAnswerInMemoryUpToTheLimit) {
    const qint64 size = countryList().size();
    const struct {
        qint64 maxBytes;
        HttpErrorKind error;
    } cases[] = {{size, HttpErrorKind::None}, {size - 1, HttpErrorKind::TooLarge}, {0, HttpErrorKind::TooLarge}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxBytes);
        const HttpResult result = http.get(server.url("/list.pdf"), c.maxBytes);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.body, result.ok() ? countryList() : QByteArray());
    }
    // The status stays available although a 404 counts as a failure.
    EXPECT_EQ(http.get(server.url("/missing"), size).status, 404);
}

TEST_F(HttpClientTest, CookiesGoWithEveryLaterTransfer) {
    // Shows that the client starts without cookies, so the ones seen below must come from the
    // login.
    EXPECT_EQ(http.get(server.url("/cookies")).body, "");
    ASSERT_TRUE(http.get(server.url("/login")).ok());
    // Two rounds of get and post show that the cookie is kept after use and goes with both kinds
    // of request.
    for (int transfer = 0; transfer < 2; ++transfer) {
        EXPECT_EQ(http.get(server.url("/cookies")).body, "session=4711");
        EXPECT_EQ(http.post(server.url("/cookies"), {{"action", "0"}}).body, "session=4711");
    }
}

// Every answer is capped, in memory and on disk, whether its length is
// announced, unknown until the end, or only known once it is decompressed.
TEST_F(HttpClientTest, AnswersOverTheirCapFailAndLeaveNothing) {
    const qint64 size = countryList().size();
    const struct {
        QString path;
        qint64 maxBytes;
        HttpErrorKind error;
    } cases[] = {
        {"/list.pdf", size, HttpErrorKind::None},       {"/list.pdf", size - 1, HttpErrorKind::TooLarge},
        {"/chunked", size, HttpErrorKind::None},        {"/chunked", size - 1, HttpErrorKind::TooLarge},
        {"/compressed", size, HttpErrorKind::None},     {"/compressed", size - 1, HttpErrorKind::TooLarge},
        {"/compressed", 4096, HttpErrorKind::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " at most " + std::to_string(c.maxBytes));
        // Path and limit together name the folder, for example chunked299999, so the cases that
        // share a path do not share files.
        const QString folder = folders.path(c.path.mid(1) + QString::number(c.maxBytes));
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(folder + "/older.pdf", "list of last week");

        const HttpResult inMemory = http.get(server.url(c.path), c.maxBytes);
        // The download aims at an existing file. When the cap is exceeded, the older file must be
        // left as it was, which the size check below confirms.
        const HttpResult onDisk = http.download(server.url(c.path), folder + "/older.pdf", c.maxBytes);

        EXPECT_EQ(inMemory.error, c.error) << inMemory.message.toStdString();
        EXPECT_EQ(onDisk.error, c.error) << onDisk.message.toStdString();
        EXPECT_EQ(inMemory.body.size(), c.error == HttpErrorKind::None ? size : 0);
        // 17 is the length of the older text written above, so a failed download must leave that
        // very size.
        EXPECT_EQ(readFile(folder + "/older.pdf").size(), c.error == HttpErrorKind::None ? size : 17);
        EXPECT_EQ(filesIn(folder), QStringList{"older.pdf"});
    }
}

// The route behind /hops/N needs N + 1 redirects. With maxRedirects - 1 the transfer uses the
// limit exactly and succeeds; with maxRedirects it needs one more than allowed and fails. Changing
// the route or the limit's meaning shifts both cases.
TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheLimit) {
    const struct {
        long hops;
        HttpErrorKind error;
    } cases[] = {{HttpClient::maxRedirects - 1, HttpErrorKind::None},
                 {HttpClient::maxRedirects, HttpErrorKind::Redirect}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hops);
        const QString target = folders.path("list.pdf");
        // One redirect leads from /hops/0 to the list itself.
        const HttpResult result = http.download(server.url("/hops/" + QString::number(c.hops)), target);
        EXPECT_EQ(result.error, c.error) << result.message.toStdString();
        EXPECT_EQ(QFile::exists(target), c.error == HttpErrorKind::None);
        // Clears the way for the next case, whose check for existence would otherwise find the
        // file of this one.
        QFile::remove(target);
    }
}

// A post carries the password and perhaps a letter: it follows no redirect,
// so nothing is sent a second time, whatever the status and wherever it
// leads. Other transfers follow redirects on their host (any port) only.
TEST_F(HttpClientTest, RedirectsKeepFormsWhereTheyWereSentAndFetchesOnTheirHost) {
    LoopbackHttpServer origin;
    LoopbackHttpServer other;
    std::string location;  // where the origin's next redirect leads
    // The requested path chooses the status, so /moved/307 answers with 307. The destination is
    // read from the shared variable, which the loop sets before it sends the request.
    const auto redirect = [&](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        response.set_header("Location", location);
    };
    origin.routes().Get(R"(/moved/(\d+))", redirect);
    origin.routes().Post(R"(/moved/(\d+))", redirect);
    // Counted on server threads and reset and read on the test's thread, hence atomic.
    std::atomic<int> arrived = 0;
    const auto target = [&](const httplib::Request&, httplib::Response& response) {
        ++arrived;
        response.set_content("target", "text/plain");
    };
    // Both servers accept get and post at the target, so a redirect that was wrongly followed
    // would be counted whichever server and method it ended with.
    for (LoopbackHttpServer* server : {&origin, &other}) {
        server->routes().Get("/target", target);
        server->routes().Post("/target", target);
    }
    ASSERT_TRUE(origin.start());
    ASSERT_TRUE(other.start());
    HttpClient client;  // closes its kept-alive connections before the servers stop
    // Must come after start(), as the port is not known earlier.
    const QString otherPort = other.url("/target");
    // The same server under another name: address and port still lead there, so a refusal rests on
    // the host name alone and not on an unreachable target.
    const QString otherHost = QString(otherPort).replace("127.0.0.1", "localhost");
    const struct {
        bool post;
        int status;
        QString location;
        HttpErrorKind error;
    } cases[] = {
        {true, 307, otherPort, HttpErrorKind::Redirect},  {true, 308, otherPort, HttpErrorKind::Redirect},
        {true, 303, otherPort, HttpErrorKind::Redirect},  {true, 307, origin.url("/target"), HttpErrorKind::Redirect},
        {false, 302, otherHost, HttpErrorKind::Redirect}, {false, 307, otherHost, HttpErrorKind::Redirect},
        {false, 302, otherPort, HttpErrorKind::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.post ? "post " : "get ") + std::to_string(c.status) + " to " + c.location.toStdString());
        location = c.location.toStdString();
        arrived = 0;
        const QString url = origin.url("/moved/" + QString::number(c.status));

        const HttpResult result = c.post ? client.post(url, {{"password", "geheim"}}) : client.get(url);

        EXPECT_EQ(result.error, c.error) << result.message.toStdString();
        EXPECT_EQ(result.body, c.error == HttpErrorKind::None ? "target" : "");
        // The error kind alone would not prove that the request stayed home; the counter shows
        // that the target saw no request in the refused cases and a single one in the allowed
        // case.
        EXPECT_EQ(arrived, c.error == HttpErrorKind::None ? 1 : 0);
    }
}

// What a form post brought to the server: the request headers that frame
// the body, and every part as it arrived on the wire (text still encoded).
struct ReceivedForm {
    struct Part {
        std::string name, fileName, contentType, content;
    };
    // A header that was not sent reads as an empty string, which is how the test recognises its
    // absence.
    std::string contentLength, transferEncoding, expect;
    std::vector<Part> parts;
};

// A form goes out whole with its length: services and proxies built for older
// clients refuse chunked bodies and never answer "Expect: 100-continue". The
// letter is over a megabyte, where libcurl would otherwise ask for that answer.
// The server reads exactly Content-Length bytes and finds the whole form in them.
TEST_F(HttpClientTest, FormIsSentWithItsLengthAndPartsAsTheyWere) {
    LoopbackHttpServer formServer;
    ReceivedForm received;
    formServer.routes().Post("/form", [&](const httplib::Request& request, httplib::Response& response,
                                          const httplib::ContentReader& reader) {
        received.contentLength = request.get_header_value("Content-Length");
        received.transferEncoding = request.get_header_value("Transfer-Encoding");
        received.expect = request.get_header_value("Expect");
        // The first callback opens a part, the second may run several times for it with pieces of
        // its content. That order makes back() valid, and appending by size keeps zero bytes.
        reader(
            [&](const httplib::MultipartFormData& header) {
                received.parts.push_back({header.name, header.filename, header.content_type, {}});
                return true;
            },
            [&](const char* data, size_t size) {
                received.parts.back().content.append(data, size);
                return true;
            });
        response.set_content("received", "text/plain");
    });
    ASSERT_TRUE(formServer.start());
    HttpClient client;  // closes its kept-alive connection before the server stops
    // 7 times 300000 bytes, so 2100000 in all.
    const QByteArray letter = countryList().repeated(7);
    // A line break, blanks before line ends, "=", a tab, a long line and a byte beyond ASCII.
    const QByteArray text = "Zeile 1 \r\nZeile=2\tmit Tab\t\r\n" + QByteArray(74, 'x') + "\xc3\xa4\nEnde ";

    const HttpResult result =
        client.post(formServer.url("/form"), {{"text", text},
                                              {"password", "päßwort", FormField::Kind::Utf8Text},
                                              {"data", letter, FormField::Kind::File, "4711.pdf"}});

    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.body, "received");
    // The length covers the letter plus the other parts and the boundaries, so it must exceed the
    // letter's own size. A missing header converts to 0 and fails here too.
    EXPECT_GT(QByteArray::fromStdString(received.contentLength).toLongLong(), letter.size());
    EXPECT_EQ(received.transferEncoding, "");
    EXPECT_EQ(received.expect, "");
    // Fatal, because the checks below index the parts.
    ASSERT_EQ(received.parts.size(), 3u);
    EXPECT_EQ(received.parts[0].name, "text");
    EXPECT_EQ(received.parts[0].contentType, "text/plain");
    // Quoted-printable, traced: the blank and the tab before a line end become =20 and =09, the
    // inner tab stays, and "=" becomes =3D. After 74 x the three characters of =C3 would make 77,
    // over the limit of 76 a line, so a soft break "=" comes first. The lone line feed turns into
    // =0A and the final blank into =20.
    EXPECT_EQ(received.parts[0].content,
              "Zeile 1=20\r\nZeile=3D2\tmit Tab=09\r\n" + std::string(74, 'x') + "=\r\n=C3=A4=0AEnde=20");
    // The Utf8Text kind names its character set, whereas the plain text part above carries none.
    EXPECT_EQ(received.parts[1].contentType, "text/plain; charset=UTF-8");
    EXPECT_EQ(received.parts[1].content, "p=C3=A4=C3=9Fwort");
    EXPECT_EQ(received.parts[2].fileName, "4711.pdf");
    EXPECT_EQ(received.parts[2].contentType, "multipart/form-data; charset=UTF-8");
    // Compared inside EXPECT_TRUE, so a mismatch does not print two megabytes of bytes.
    EXPECT_TRUE(received.parts[2].content == letter.toStdString());
}

TEST_F(HttpClientTest, ProxyComesFromTheEnvironment) {
    // libcurl takes the proxy for plain HTTP from the lower-case variable alone but honours
    // no_proxy in both spellings, so both of those are overridden as well. The requested host lies
    // under .invalid, which is reserved and does not resolve; the answer can come from the proxy
    // route only.
    const ScopedEnvironment proxy("http_proxy", server.url("").toLatin1().constData());
    const ScopedEnvironment noExceptions("no_proxy", nullptr);
    const ScopedEnvironment noExceptionsUpper("NO_PROXY", nullptr);

    const HttpResult result = http.get("http://countries.velmora.invalid/list.pdf", 1000);

    EXPECT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.body, "via proxy");
}

// The certificates of one test run, made with the openssl command.
class TestCertificates {
public:
    // The authority comes first because the next two certificates are signed with its key.
    // "trusted" has a known issuer and the right address, "otherhost" a known issuer but a foreign
    // name, "selfsigned" the right address but no known issuer, so each of the latter two fails
    // for one reason.
    explicit TestCertificates(const QString& folder) : folder(folder) {
        make({"-subj", "/CN=Velmora Test CA", "-keyout", path("ca.key"), "-out", path("ca.crt")});
        makeServer("trusted", "IP:127.0.0.1", {"-CA", path("ca.crt"), "-CAkey", path("ca.key")});
        makeServer("otherhost", "DNS:countries.velmora.invalid", {"-CA", path("ca.crt"), "-CAkey", path("ca.key")});
        makeServer("selfsigned", "IP:127.0.0.1", {});
    }

    QString path(const QString& name) const { return folder + '/' + name; }

private:
    void makeServer(const QString& name, const QString& altName, const QStringList& issuer) {
        // Without issuer arguments the certificate is signed with its own key. The subject is the
        // same for the three servers; what differs is the alternative name, which decides whether
        // the peer matches. CA:FALSE is stated because a certificate made by req -x509 is
        // otherwise marked as an authority.
        make(QStringList{"-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=" + altName, "-addext",
                         "basicConstraints=critical,CA:FALSE", "-keyout", path(name + ".key"), "-out",
                         path(name + ".crt")} +
             issuer);
    }

    // A void function of its own, since the ASSERT macros cannot be used directly in a
    // constructor. The key is left unencrypted by -nodes, so a server can load it without a pass
    // phrase.
    void make(const QStringList& arguments) {
        const QStringList common{"req",    "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                 "-nodes", "-days", "2"};
        QProcess openssl;
        openssl.start("openssl", common + arguments);
        ASSERT_TRUE(openssl.waitForFinished());
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    }

    QString folder;
};

TEST(HttpClientTlsTest, PeersMustBeTrustedAndNamedAsRequested) {
    const WithoutProxy withoutProxy;
    TestFolders folders;
    const TestCertificates certificates(folders.path());
    const struct {
        QString certificate;
        HttpErrorKind error;
        QStringList logged;  // the lines of the error log
        bool nameMismatch;
    } cases[] = {
        {"trusted", HttpErrorKind::None, {}, false},
        {"selfsigned",
         HttpErrorKind::Tls,
         {"Das SSL-Zertifikat des Servers ist ungültig (Fehlercode 18 bei Tiefe 0).",
          "Certificate Subject: CN=127.0.0.1", "Certificate Issuer: CN=127.0.0.1"},
         false},
        {"otherhost",
         HttpErrorKind::Tls,
         {"Der \"Common Name\" des Server-SSL-Zertifikats stimmt nicht mit der angefragten Adresse überein.",
          "Certificate Subject: CN=127.0.0.1", "Certificate Issuer: CN=Velmora Test CA"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.certificate.toStdString());
        // A log folder per case, so the check that no error log exists cannot be upset by an
        // earlier case. The trailing slash matters: the file name is appended to it directly
        // below.
        const QString logFolder = folders.path("log-" + c.certificate) + "/";
        QDir().mkpath(logFolder);
        Log::setFolder(logFolder);
        LoopbackHttpServer server(certificates.path(c.certificate + ".crt"), certificates.path(c.certificate + ".key"));
        server.routes().Get("/list.pdf", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("countries", "application/pdf");
        });
        ASSERT_TRUE(server.start());
        // Declared after the server and therefore destroyed before it. A new client per case also
        // means that no connection from the previous server is reused.
        HttpClient http;
        // Makes the test authority the trusted one; "selfsigned" is not issued by it and must
        // fail.
        http.setCaBundle(certificates.path("ca.crt"));
        QStringList mismatches;
        http.setNameMismatchHandler([&](const QString& subject) { mismatches << subject; });

        const HttpResult result = http.download(server.url("/list.pdf"), folders.path("list.pdf"));

        EXPECT_EQ(result.error, c.error) << result.message.toStdString();
        EXPECT_EQ(QFile::exists(folders.path("list.pdf")), c.error == HttpErrorKind::None);
        // The first case succeeds and creates this file, which would spoil the check of the
        // failing cases after it.
        QFile::remove(folders.path("list.pdf"));
        const QString log = QString::fromUtf8(readFile(logFolder + "errorlog.txt"));
        for (const QString& line : c.logged) EXPECT_TRUE(log.contains(line)) << log.toStdString();
        if (c.logged.isEmpty()) {
            EXPECT_FALSE(QFile::exists(logFolder + "errorlog.txt"));
        }
        // The handler is expected once for a wrong name and not for an unknown issuer, which is
        // also a TLS error.
        EXPECT_EQ(mismatches, c.nameMismatch ? QStringList{"CN=127.0.0.1"} : QStringList());
    }
    // The log folder is a setting of the whole program and would otherwise outlast this test.
    Log::setFolder(QString());
}

// A transfer that began on HTTPS stays on HTTPS: a redirect to plain HTTP is
// refused before anything is sent there.
TEST(HttpClientTlsTest, RedirectFromHttpsToPlainHttpIsRefused) {
    const WithoutProxy withoutProxy;
    TestFolders folders;
    const TestCertificates certificates(folders.path());
    int plainRequests = 0;
    LoopbackHttpServer plain;
    plain.routes().Get("/list.pdf", [&](const httplib::Request&, httplib::Response& response) {
        ++plainRequests;
        response.set_content("countries", "application/pdf");
    });
    ASSERT_TRUE(plain.start());
    LoopbackHttpServer secure(certificates.path("trusted.crt"), certificates.path("trusted.key"));
    secure.routes().Get("/list.pdf", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("countries", "application/pdf");
    });
    secure.routes().Get(
        "/moved", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/list.pdf"); });
    secure.routes().Get("/downgraded", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(plain.url("/list.pdf").toStdString());
    });
    ASSERT_TRUE(secure.start());
    HttpClient http;
    http.setCaBundle(certificates.path("ca.crt"));

    // The counterpart to the refusal: a redirect that stays on this HTTPS server is followed, so
    // the failures below are due to the change of scheme and not to redirects as such.
    const HttpResult moved = http.get(secure.url("/moved"));
    EXPECT_TRUE(moved.ok()) << moved.message.toStdString();
    EXPECT_EQ(moved.body, "countries");

    const HttpResult inMemory = http.get(secure.url("/downgraded"));
    const HttpResult onDisk = http.download(secure.url("/downgraded"), folders.path("list.pdf"));
    EXPECT_EQ(inMemory.error, HttpErrorKind::Redirect) << inMemory.message.toStdString();
    EXPECT_EQ(inMemory.body, QByteArray());
    EXPECT_EQ(onDisk.error, HttpErrorKind::Redirect) << onDisk.message.toStdString();
    EXPECT_FALSE(QFile::exists(folders.path("list.pdf")));
    // Counted at the plain server itself, which shows that neither transfer sent a request there
    // before it failed.
    EXPECT_EQ(plainRequests, 0);
}

}  // namespace
