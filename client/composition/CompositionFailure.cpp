/*
 * Builds the failed outcomes of a composition: a shared opening with the mailing's id, followed by
 * the reason.
 */
#include "client/composition/CompositionFailure.h"

namespace {

QString cannotBeComposed(qint64 mailingId) {
    return QStringLiteral("Die Sendung %1 kann nicht zusammengestellt werden: ").arg(mailingId);
}

}  // namespace

Outcome unreadableLetterFailure(qint64 mailingId, qint64 memberId) {
    // For mailing 7 with member 7 the text speaks of its own letter; with member 9 it names 9 as
    // the unreadable mailing.
    return Outcome::failed(
        cannotBeComposed(mailingId) +
        (memberId == mailingId
             ? QStringLiteral("Ihr gespeicherter Brief ist nicht lesbar.")
             : QStringLiteral("Der gespeicherte Brief ihrer Sendung %1 ist nicht lesbar.").arg(memberId)));
}

Outcome underlayFailure(qint64 mailingId, const QString& overlay, int page) {
    return Outcome::failed(cannotBeComposed(mailingId) +
                           QStringLiteral("%1 kann nicht unter Seite %2 gelegt werden.").arg(overlay).arg(page));
}
