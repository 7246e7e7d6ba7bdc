#pragma once

#include "AccountFault.h"
#include "DestinationList.h"
#include "FormFields.h"
#include "SandboxStore.h"
#include "ServiceClock.h"
#include "XmlAnswer.h"

#include <optional>
#include <string>
#include <vector>

// How an answer of the backend is to reach the client.
struct BackendAnswer {
    enum class Delivery {
        Whole,      // the document as it is
        Dropped,    // the connection closes after part of the document
        Delayed,    // the document after delaySeconds
        HttpError,  // HTTP status httpStatus with an HTML page instead of a document
    };
    Delivery delivery = Delivery::Whole;
    int delaySeconds = 0;
    int httpStatus = 200;
    std::string body;  // an XML document, or the HTML page of an HTTP error
};

// The service endpoint: settings (action 0), upload of one letter (1) and
// cancellation of an order (2), each a multipart form with the credentials in
// username and password, answered by an XML document. Faults set for the
// account change or replace the answer. Every request is logged in the store.
class Backend {
public:
    // A letter can be cancelled this long after it was received.
    static constexpr std::int64_t cancellationPeriodSeconds = 15 * 60;

    Backend(SandboxStore& store, const ServiceClock& clock, const DestinationList& destinations)
        : store(store), clock(clock), destinations(destinations) {}

    BackendAnswer answer(const FormFields& fields);

private:
    // What the faults of a request ask of the answer's elements.
    struct AnswerFaults {
        std::optional<std::string> received, status, clientInfo, clientWarn;
        std::optional<int> minClientVersion, actClientVersion;  // of the settings answer
    };

    XmlAnswer settings(const FormFields& fields, bool authenticated, const AnswerFaults& faults);
    XmlAnswer upload(const FormFields& fields, bool authenticated, const AnswerFaults& faults);
    XmlAnswer cancellation(const FormFields& fields, bool authenticated, const AnswerFaults& faults);
    // Checks the upload and keeps it as an order; the text of the refusal when it is not kept.
    std::optional<std::string> storeUpload(const FormFields& fields);

    // The faults of the request, from the account's name and from the store.
    std::vector<AccountFault> faultsOf(const std::string& account, int action);

    SandboxStore& store;
    const ServiceClock& clock;
    const DestinationList& destinations;
};
