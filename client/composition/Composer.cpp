/*
 * Turns a request into a ComposedMailing by walking a fixed table of versions and building the
 * wanted ones one after another. Each round reads the content, lets runCompositionSteps change the
 * PDF object in place and hands that object over to the result. The first failure ends the loop
 * and empties the result.
 */
#include "client/composition/Composer.h"

#include "client/base/Log.h"
#include "client/composition/CompositionFailure.h"
#include "client/composition/CompositionSteps.h"
#include "client/store/MailingContent.h"

namespace {

struct VersionPlan {
    CompositionVersion version;
    const char* logLine;
};

// The table order is the build order: with Preview and Print wanted, a Preview that fails means
// Print is not started.
constexpr VersionPlan versions[] = {
    {CompositionVersion::Preview, "Das Rückgabeobjekt soll eine Aufarbeitung für die Vorschau enthalten"},
    {CompositionVersion::Upload, "Das Rückgabeobjekt soll eine Aufarbeitung für den Upload enthalten"},
    {CompositionVersion::FileExport, "Das Rückgabeobjekt soll eine Aufarbeitung für den Dateiexport enthalten"},
    {CompositionVersion::Print, "Das Rückgabeobjekt soll eine Aufarbeitung für den Druck enthalten"},
};

}  // namespace

ComposedMailing composeMailing(Database& database, const CompositionRequest& request,
                               const CompositionEnvironment& environment) {
    Log::debug(
        QStringLiteral("Die zentrale Funktion zur Erstellung einer PDF-Datei aus einer Sendung oder Collection "
                       "wurde aufgerufen"));
    Log::debug(QStringLiteral("Hole die Daten der Sendungen mit der Id %1").arg(request.mailingId));
    ComposedMailing result;
    for (const VersionPlan& plan : versions) {
        if (!request.wants(plan.version)) continue;
        // Read anew in each round, because the steps alter this PDF object and setVersion moves it
        // out of mailing.
        MailingContent mailing = fetchMailingContent(database, request.mailingId, environment.showNotice);
        if (!mailing.unreadableMembers.isEmpty()) {
            result.fail(unreadableLetterFailure(request.mailingId, mailing.unreadableMembers.first()));
            break;
        }
        Log::debug(QString::fromUtf8(plan.logLine));
        // Without a selected document there are no pages to work on; the steps are skipped and the
        // empty object still fills the slot.
        if (mailing.pdf->selectedDocument() != 0) {
            if (Outcome composed = runCompositionSteps(mailing, plan.version, request, database, environment);
                !composed) {
                result.fail(std::move(composed));
                break;
            }
            mailing.pdf->setInformation(environment.softwareName, environment.softwareName);
        }
        result.setVersion(plan.version, std::move(mailing.pdf));
    }
    Log::debug(QStringLiteral("Liefere das Antwortobjekt zurück"));
    return result;
}
