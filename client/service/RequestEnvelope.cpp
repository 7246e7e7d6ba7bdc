/*
 * Builds the common fields that open a request to the service; callers append their own to the
 * returned list, as cancelOrder does with the order id.
 */
#include "client/service/RequestEnvelope.h"

#include "client/base/ProgramIdentity.h"

QList<FormField> requestEnvelope(ServiceAction action, const QString& providerId, const LoginData& login) {
    return {{"action", QByteArray::number(int(action))},
            {"providerid", providerId.toUtf8()},
            {"os", "windows"},
            {"clientversion", QByteArray::number(program::versionNumber)},
            {"username", login.userName.toUtf8()},
            {"password", login.password.toUtf8(), FormField::Kind::Utf8Text}};
}
