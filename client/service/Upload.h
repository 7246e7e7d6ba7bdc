#pragma once

#include "client/service/HttpClient.h"
#include "client/service/ServiceNotice.h"
#include "client/service/UploadMailing.h"
#include "common/LoginData.h"
#include "common/ProviderConfig.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

class Database;

// The composed letter of one mailing, ready to be sent.
struct UploadDocument {
    QByteArray pdf;  // the upload version
    // Keeps the archive copies of the same composition once the service has
    // accepted the letter; may be empty. An exception ends the transfer like a
    // lost connection (the mailing is recorded as sent by then).
    std::function<void()> keepCopies;
};

// What the upload asks of the program around it; all are called on the
// caller's thread while run() runs. Only compose is required.
struct UploadHooks {
    // Composes the mailing's upload version, and the versions its archive
    // copies need. Throws std::exception with a message for the user when the
    // letter cannot be composed.
    std::function<UploadDocument(const UploadMailing&)> compose;
    // The mailing was accepted, recorded as sent and its copies kept: the
    // register drops its row, the preview hides when it shows this mailing.
    std::function<void(const UploadMailing&)> mailingSent;
    // Letter `number` of `total` begins (the letters gauge).
    std::function<void(int number, int total)> letterBegins;
    // The request in flight has moved `done` bytes, request and answer
    // together, of `expected` (0 while unknown). May let pending window events
    // run; a cancel button pressed there calls requestCancel().
    std::function<void(qint64 done, qint64 expected)> requestProgress;
    // Whether a mandatory update is pending: it runs instead of a transfer.
    std::function<bool()> mandatoryUpdatePending;
};

// A mailing the service accepted, under the order id it was sent with.
struct SentMailing {
    qint64 id = 0;
    QString orderId;

    bool operator==(const SentMailing&) const = default;
};

struct UploadResult {
    enum class Outcome {
        Completed,           // no mailing left, or the user cancelled; the success notice is the last notice
        NothingToSend,       // no mailing was given
        MandatoryUpdate,     // no request: the mandatory update is to run instead
        LoginMissing,        // no request: login name or password empty; the setup assistant is to open
        ServiceWarning,      // the service warned (a notice); the mailing in hand stays unsent and checked
        CredentialsRefused,  // the service refused the credentials; the setup assistant is to open
        MalformedAnswer,     // the answer did not say whether the letter was received
        CompositionFailed,   // the letter could not be composed; its message is the last notice
        RetryScheduled,      // the connection failed: a new transfer of the mailings left starts after retryPause
        GaveUp,              // the connection failed after the last retry: the client is in the connection-failed state
    };
    Outcome outcome = Outcome::Completed;

    // The mailings accepted and recorded as sent by this transfer, in order.
    QList<SentMailing> sent;
    // What the user is to read, in order.
    QList<ServiceNotice> notices;
    // The balance of the last answer in euro cents (-1 hides the balance);
    // nothing when no answer arrived.
    std::optional<double> balance;
    // The user cancelled the transfer (outcome Completed).
    bool cancelled = false;
    // Outcome RetryScheduled: the pause before the next transfer.
    std::chrono::seconds retryPause{0};
    // Outcomes RetryScheduled and GaveUp: why the transfer failed ("Network",
    // "HttpStatus", … of the HTTP client, "Answer" for an answer that is no
    // XML document, "Database" or "Copies" after acceptance). CompositionFailed:
    // kind "Composition".
    QString failureKind;
    QString failureMessage;
};

// The question the transfer button asks before a transfer of `checked` letters
// (at least one); only Yes starts it.
QString transferQuestion(int checked);

// The upload of the checked mailings to the service: one request per letter,
// each answer read before the next letter. A letter the service accepted is
// recorded as sent (SentDateTime and the register's prices, in one
// transaction) only after its acceptance, so a letter is never recorded
// without an order. A letter whose answer was lost is sent again with the same
// order id, which the service takes as the order it already has: a letter is
// never ordered twice.
//
// When the connection fails, the transfer ends with RetryScheduled and the
// caller starts a new one after the pause (5, 10, … 55 seconds: eleven retries
// in all), then gives up. The retry count lives as long as the instance (the
// main window) and returns to 0 when a transfer ends normally.
//
// Runs on the caller's thread and blocks it; nothing here opens a window.
// After every run the caller reloads the register.
class Upload {
public:
    static constexpr int maxRetries = 11;
    static constexpr int retryPauseStepSeconds = 5;
    // A letter whose answer neither accepts nor refuses it is sent again, at
    // most this often in one transfer; then the transfer fails like a lost
    // connection, so that such answers do not keep the client sending forever.
    static constexpr int maxSendsPerTransfer = 3;

    Upload(HttpClient& http, const ProviderConfig& provider, Database& database, UploadHooks hooks);

    // Transfers the mailings in their order (the register's grid order of the
    // checked rows) until all are accepted, the user cancels, or something
    // ends the transfer. Throws nothing for the service's answers, a lost
    // connection, a failed composition or a failed recording: those come back
    // in the result.
    UploadResult run(const LoginData& login, QList<UploadMailing> mailings);

    // Ends the running transfer after the letter in flight: its request is
    // aborted at its next progress event, and the letter stays unsent. Safe
    // from any thread and from a signal handler.
    void requestCancel() { cancelRequested = true; }

    // Failed transfers since the last one that ended normally.
    int retryCount() const { return retries; }

private:
    struct Failure {
        QString kind;
        QString message;
    };
    struct Step;

    // One letter: composed, sent, answered, recorded.
    Step sendLetter(const LoginData& login, const UploadMailing& mailing, UploadResult& result);
    // The transfer failed on the way (no answer, no XML, no record): a retry,
    // or giving up after the last one; a cancelled transfer ends normally.
    UploadResult& failed(UploadResult& result, const Failure& failure);
    UploadResult& endedNormally(UploadResult& result);

    HttpClient& http;
    QString providerId;
    QString backendUrl;
    Database& database;
    UploadHooks hooks;
    std::atomic<bool> cancelRequested = false;
    int retries = 0;
};
