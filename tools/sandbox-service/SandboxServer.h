#pragma once

#include "AnswerHold.h"
#include "Backend.h"
#include "DestinationList.h"
#include "UpdateFiles.h"

#include <memory>
#include <string>

namespace httplib {
class SSLServer;
class ContentReader;
struct Request;
struct Response;
}  // namespace httplib

class SandboxStore;
class ServiceClock;
class TlsIdentity;
class UpdateSigningKey;

// The sandbox's HTTPS server on 127.0.0.1 with the paths of the service:
//   POST /client-software/backend            the endpoint of actions 0, 1 and 2
//   GET  /client-software/destlist.csv       the country list (destlist.csv of the data folder)
//   GET  /client-software/autoupdates/NAME   an update or its manifest (UpdateFiles.h; autoupdates/ of the data
//   folder)
// and the control requests of ControlRequests.h below /sandbox/. The answers of
// the service's paths wait while a hold is set (AnswerHold.h).
class SandboxServer {
public:
    // controlToken: the token every control request must carry (ControlRequests.h).
    SandboxServer(const std::string& dataFolder, const std::string& controlToken, SandboxStore& store,
                  ServiceClock& clock, const TlsIdentity& tls, const UpdateSigningKey& updateKey);
    ~SandboxServer();

    // Binds to the port on 127.0.0.1, a free one for 0. The port; -1 when it
    // cannot listen there or the TLS setup failed.
    int bind(int port);
    // Answers requests until stop(); false when it could not run.
    bool run();
    // Ends run() and wakes the answers being held or delayed. Callable from any thread.
    void stop();

private:
    void answerBackend(const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader& reader);
    void deliver(const BackendAnswer& answer, httplib::Response& response);
    void answerUpdateFile(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<httplib::SSLServer> server;
    DestinationList destinations;
    Backend backend;
    UpdateFiles updates;
    AnswerHold hold;
};
