/*
 * Puts the sandbox's service behind one HTTPS server: the constructor wires the routes to the
 * backend, the country list, the update files and the control requests, then bind() takes the port
 * and run() serves until stop(). A backend upload is gathered part by part into form fields, waits
 * while a hold is set, is answered by the backend and leaves through deliver(), which can delay it
 * or break it off. The routes capture this, so the object has to outlive run().
 */
#include "SandboxServer.h"

#include "ControlRequests.h"
#include "TlsIdentity.h"

#include <httplib.h>

#include <cstdio>

namespace {

constexpr const char* xmlType = "text/xml; charset=UTF-8";
// Far above any letter; a larger request is refused before it is read.
constexpr size_t maximumRequestBytes = 256 * 1024 * 1024;

// The part as the backend reads it: text parts arrive quoted-printable.
FormField finished(FormField part) {
    // Needs the whole value: an escape such as "=3D" may be split between two pieces of content,
    // so a part is decoded only once it has ended.
    if (!part.isFile()) part.value = decodeQuotedPrintable(part.value);
    return part;
}

}  // namespace

// The members are built in the order the header declares them; destinations has to stay ahead of
// backend, which is handed a reference to it.
SandboxServer::SandboxServer(const std::string& dataFolder, const std::string& controlToken, SandboxStore& store,
                             ServiceClock& clock, const TlsIdentity& tls, const UpdateSigningKey& updateKey)
    : server(std::make_unique<httplib::SSLServer>([&tls](SSL_CTX& context) { return tls.configure(context); })),
      destinations(dataFolder + "/destlist.csv"),
      backend(store, clock, destinations),
      updates(dataFolder + "/autoupdates", updateKey) {
    destinations.createWhenMissing();

    server->set_payload_max_length(maximumRequestBytes);
    // An answer goes out in several writes: none waits for the client's delayed acknowledgement.
    server->set_tcp_nodelay(true);
    server->Post("/client-software/backend",
                 [this](const httplib::Request& request, httplib::Response& response,
                        const httplib::ContentReader& reader) { answerBackend(request, response, reader); });
    server->Get("/client-software/destlist.csv", [this](const httplib::Request&, httplib::Response& response) {
        hold.wait();
        if (const std::optional<std::string> bytes = destinations.bytes())
            response.set_content(*bytes, "text/csv; charset=UTF-8");
        else
            response.status = 404;
    });
    // A name of letters, digits, "_", "-" and ".", never starting with a dot: nothing outside the folder.
    server->Get(
        R"(/client-software/autoupdates/([A-Za-z0-9_-][A-Za-z0-9_.-]*))",
        [this](const httplib::Request& request, httplib::Response& response) { answerUpdateFile(request, response); });
    addControlRoutes(*server, controlToken, store, clock, hold, updates);

    server->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
        std::string message = "unknown failure";
        try {
            // Rethrowing is how the content of an exception_ptr is reached; anything not derived
            // from std::exception keeps the default message.
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            message = exception.what();
        } catch (...) {
        }
        std::fprintf(stderr, "velmora-sandbox: %s\n", message.c_str());
        response.status = 500;
        response.set_content("Sandbox: " + message + "\n", "text/plain");
    });
    server->set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::printf("%s %s %d\n", request.method.c_str(), request.path.c_str(), response.status);
        // Output to a pipe or file is buffered in blocks, so without the flush a reader of the log
        // would see requests late.
        std::fflush(stdout);
    });
}

// Defined here because the header only forward-declares SSLServer, and unique_ptr needs the
// complete type to delete it.
SandboxServer::~SandboxServer() = default;

int SandboxServer::bind(int port) {
    // The server is invalid when tls.configure() returned false in the constructor.
    if (!server->is_valid()) return -1;
    if (port == 0) return server->bind_to_any_port("127.0.0.1");
    return server->bind_to_port("127.0.0.1", port) ? port : -1;
}

bool SandboxServer::run() { return server->listen_after_bind(); }

void SandboxServer::stop() {
    // run() returns only after its worker threads have finished, and a handler still waiting on
    // the hold would keep one of them busy.
    hold.release();
    server->stop();
}

void SandboxServer::answerBackend(const httplib::Request& request, httplib::Response& response,
                                  const httplib::ContentReader& reader) {
    if (!request.is_multipart_form_data()) {
        response.status = 400;
        response.set_content("Sandbox: a multipart form is expected\n", "text/plain");
        return;
    }
    // The parts arrive one after another: a header, then the pieces of its content.
    FormFields fields;
    std::optional<FormField> part;
    const bool complete = reader(
        [&](const httplib::MultipartFormData& header) {
            // A new header is the only sign that the part before it has ended. With parts A and B,
            // B's header adds A, and B itself is added after the reader returns.
            if (part) fields.add(finished(std::move(*part)));
            part = FormField{header.name, {}, header.filename, header.content_type};
            return true;
        },
        [&](const char* data, size_t length) {
            part->value.append(data, length);
            return true;
        });
    if (!complete) {
        response.status = 400;
        response.set_content("Sandbox: the multipart form is broken\n", "text/plain");
        return;
    }
    if (part) fields.add(finished(std::move(*part)));
    // The backend is asked only after the wait, so a held request has not yet had any effect
    // there.
    hold.wait();
    deliver(backend.answer(fields), response);
}

void SandboxServer::deliver(const BackendAnswer& answer, httplib::Response& response) {
    switch (answer.delivery) {
        case BackendAnswer::Delivery::Whole: response.set_content(answer.body, xmlType); break;
        case BackendAnswer::Delivery::HttpError:
            response.status = answer.httpStatus;
            response.set_content(answer.body, "text/html");
            break;
        case BackendAnswer::Delivery::Delayed:
            // The backend has already done its work here; only the answer is late.
            hold.waitFor(answer.delaySeconds);
            response.set_content(answer.body, xmlType);
            break;
        case BackendAnswer::Delivery::Dropped:
            // The header announces the whole document; after half of it the
            // provider fails, and the server closes the connection.
            response.set_content_provider(answer.body.size(), xmlType,
                                          [body = answer.body](size_t, size_t, httplib::DataSink& sink) {
                                              // The provider runs after the handler has returned,
                                              // hence its own copy of the body. Of 1001 announced
                                              // bytes, 500 are sent.
                                              sink.write(body.data(), body.size() / 2);
                                              return false;
                                          });
            break;
    }
}

void SandboxServer::answerUpdateFile(const httplib::Request& request, httplib::Response& response) {
    hold.wait();
    if (const std::optional<std::string> bytes = updates.file(request.matches[1].str()))
        response.set_content(*bytes, "application/octet-stream");
    else
        response.status = 404;
}
