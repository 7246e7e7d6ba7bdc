// The request envelope on the wire: the fields every request carries, with a
// provider id, login name and password of any content, are posted by the
// client's HTTP client to a loopback peer; the multipart body it received is
// taken apart and its quoted-printable parts decoded here, independently of
// the client, and must give back every field exactly.

#include "FuzzSupport.h"
#include "LoopbackFormPeer.h"

#include "client/service/HttpClient.h"
#include "client/service/RequestEnvelope.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <optional>

namespace {

struct Part {
    QByteArray headers;
    QByteArray content;
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Quoted-printable (RFC 2045): "=XX" is one byte, "=" at a line end a soft
// line break; everything else stands for itself. Nothing for a stray "=".
std::optional<QByteArray> decodeQuotedPrintable(const QByteArray& text) {
    QByteArray decoded;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            decoded += text[i];
        } else if (text.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            decoded += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return decoded;
}

// The parts of a multipart body (RFC 2046) with the boundary of its content type.
QList<Part> partsOf(const LoopbackFormPeer::Request& request) {
    const qsizetype at = request.contentType.indexOf("boundary=");
    expect(request.contentType.startsWith("multipart/form-data") && at >= 0, "the request is a multipart form");
    const QByteArray delimiter = "--" + request.contentType.mid(at + 9);
    QList<Part> parts;
    // With a line end in front, every delimiter is "\r\n--boundary".
    const QByteArray body = "\r\n" + request.body;
    qsizetype position = body.indexOf("\r\n" + delimiter);
    while (position >= 0) {
        const qsizetype start = position + 2 + delimiter.size();
        if (body.mid(start, 2) == "--") return parts;  // the closing delimiter
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        expect(next >= 0 && body.mid(start, 2) == "\r\n", "every part ends with a delimiter");
        const QByteArray part = body.mid(start + 2, next - start - 2);
        const qsizetype blank = part.indexOf("\r\n\r\n");
        expect(blank >= 0, "a part has a header block");
        parts.append({part.left(blank), part.mid(blank + 4)});
        position = next;
    }
    expect(false, "the body ends with the closing delimiter");
    return parts;
}

LoopbackFormPeer& peer() {
    static LoopbackFormPeer* loopback = new LoopbackFormPeer;  // serves until the process ends
    return *loopback;
}

HttpClient& client() {
    static HttpClient* http = [] {
        auto* created = new HttpClient;
        created->setProxy({HttpProxy::Kind::Direct});
        return created;
    }();
    return *http;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const auto action = ServiceAction(input.ConsumeIntegralInRange(0, 2));
    const QString providerId = QString::fromStdString(input.ConsumeRandomLengthString(40));
    LoginData login;
    login.userName = QString::fromStdString(input.ConsumeRandomLengthString(200));
    login.password = QString::fromStdString(input.ConsumeRemainingBytesAsString());

    const QList<FormField> fields = requestEnvelope(action, providerId, login);
    const HttpResult result = client().post(peer().url(), fields);
    expect(result.ok(), "the loopback peer is reached");

    const QList<Part> parts = partsOf(peer().lastRequest());
    expect(parts.size() == fields.size(), "one part per field");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        expect(parts[i].headers.contains("name=\"" + fields[i].name + '"'), "the parts keep the fields' order");
        expect(parts[i].headers.toLower().contains("content-transfer-encoding: quoted-printable"),
               "a text part is quoted-printable");
        const std::optional<QByteArray> value = decodeQuotedPrintable(parts[i].content);
        expect(value.has_value(), "a part is well-formed quoted-printable");
        expect(*value == fields[i].value, "a field arrives as it was given");
    }
    return 0;
}
