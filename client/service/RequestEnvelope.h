#pragma once

#include "client/service/HttpClient.h"
#include "common/LoginData.h"

#include <QList>
#include <QString>

// What the service is asked to do with a request.
enum class ServiceAction {
    Settings = 0,      // the server settings document
    Upload = 1,        // one letter
    Cancellation = 2,  // an uploaded order
};

// The fields every request to the service carries, in the service's order:
// action, provider id, operating system, client version, login name and
// password. The login name is sent as UTF-8 too, though its part declares no
// character set; the password's part declares UTF-8.
QList<FormField> requestEnvelope(ServiceAction action, const QString& providerId, const LoginData& login);
