/*
 * Accepts loopback connections on a detached thread and reads HTTP requests from each one until it
 * ends. The bytes pass through one buffering reader per connection, which cuts off the header
 * block and then the body, either chunked or of a given length. The newest content type and body
 * are kept under a mutex, the only state the serving thread changes that callers read. They are
 * stored before the answer goes out, so a caller that has its 200 finds its own request there.
 */
#include "LoopbackFormPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>

namespace {

// Buffered reading of one connection; every read gives nothing once the peer has closed.
class ConnectionReader {
public:
    explicit ConnectionReader(int connection) : connection(connection) {}

    // Returns the text before the end mark and drops the mark itself; bytes behind it stay
    // buffered for the next read.
    std::optional<std::string> until(const std::string& end) {
        for (;;) {
            if (const size_t at = buffered.find(end); at != std::string::npos) {
                std::string text = buffered.substr(0, at);
                buffered.erase(0, at + end.size());
                return text;
            }
            if (!fill()) return std::nullopt;
        }
    }

    std::optional<std::string> exactly(size_t count) {
        while (buffered.size() < count)
            if (!fill()) return std::nullopt;
        std::string text = buffered.substr(0, count);
        buffered.erase(0, count);
        return text;
    }

private:
    bool fill() {
        char chunk[65536];
        const ssize_t got = ::read(connection, chunk, sizeof chunk);
        // 0 is the peer's close and a negative result an error; both end the reading.
        if (got <= 0) return false;
        buffered.append(chunk, size_t(got));
        return true;
    }

    int connection;
    std::string buffered;
};

bool sendAll(int connection, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error result instead of a SIGPIPE that would end the process.
        const ssize_t sent = ::send(connection, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        done += size_t(sent);
    }
    return true;
}

// The value of a header in the header block, the name compared without letter case.
std::string headerValue(const std::string& headers, const std::string& name) {
    size_t start = 0;
    while (start < headers.size()) {
        size_t end = headers.find("\r\n", start);
        // The header block comes without its final line end, so the last line runs to the end of
        // the text.
        if (end == std::string::npos) end = headers.size();
        const std::string line = headers.substr(start, end - start);
        const size_t colon = line.find(':');
        // The colon must stand right behind the name, so a longer header that merely begins with
        // it does not match.
        if (colon == name.size() && strncasecmp(line.data(), name.data(), name.size()) == 0) {
            const size_t value = line.find_first_not_of(' ', colon + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
        start = end + 2;
    }
    return {};
}

// The body of a chunked request: hexadecimal sizes, each chunk, up to the chunk of size 0.
std::optional<std::string> chunkedBody(ConnectionReader& reader) {
    std::string body;
    for (;;) {
        const std::optional<std::string> sizeLine = reader.until("\r\n");
        if (!sizeLine) return std::nullopt;
        // Base 16: a size line of "1a" announces 26 bytes.
        const size_t size = std::stoul(*sizeLine, nullptr, 16);
        // The empty line after the last chunk is consumed too, or it would be taken for the start
        // of the next request's headers.
        if (size == 0) return reader.until("\r\n") ? std::optional(body) : std::nullopt;
        const std::optional<std::string> chunk = reader.exactly(size);
        // Each chunk is followed by a line end that is not part of the body.
        if (!chunk || !reader.exactly(2)) return std::nullopt;
        body += *chunk;
    }
}

}  // namespace

LoopbackFormPeer::LoopbackFormPeer() {
    listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 at bind, so the system picks a free one; getsockname then reads it back
    // for url().
    if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening, 4) != 0 || ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the loopback peer cannot listen");
    port = ntohs(address.sin_port);
    server = std::thread([this] { serve(); });
    server.detach();  // serves until the process ends
}

QString LoopbackFormPeer::url() const { return QStringLiteral("http://127.0.0.1:%1/backend").arg(port); }

LoopbackFormPeer::Request LoopbackFormPeer::lastRequest() const {
    std::lock_guard guard(lock);
    return last;
}

void LoopbackFormPeer::serve() {
    for (;;) {
        const int connection = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        serveConnection(connection);
        ::close(connection);
    }
}

void LoopbackFormPeer::serveConnection(int connection) {
    ConnectionReader reader(connection);
    for (;;) {
        const std::optional<std::string> headers = reader.until("\r\n\r\n");
        if (!headers) return;
        // Must come before the body is read: a client that sent this header may hold the body back
        // until it gets the interim answer.
        if (strcasecmp(headerValue(*headers, "Expect").c_str(), "100-continue") == 0 &&
            !sendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n"))
            return;
        std::optional<std::string> body;
        if (strcasecmp(headerValue(*headers, "Transfer-Encoding").c_str(), "chunked") == 0) {
            body = chunkedBody(reader);
        } else {
            const std::string length = headerValue(*headers, "Content-Length");
            body = reader.exactly(length.empty() ? 0 : std::stoul(length));
        }
        if (!body) return;
        {
            std::lock_guard guard(lock);
            last = {QByteArray::fromStdString(headerValue(*headers, "Content-Type")), QByteArray::fromStdString(*body)};
        }
        // The zero length tells the client that the answer is complete although the connection
        // stays open for its next request.
        if (!sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 0\r\n\r\n")) return;
    }
}
