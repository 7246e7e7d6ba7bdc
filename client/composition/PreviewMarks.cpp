/*
 * Picks the media file that fits the registered-mail kind and draws it over page 1 in an optional
 * content group of its own. Both public functions only choose file and group name; the drawing is
 * shared. The mailing's document must be the selected one.
 */
#include "client/composition/PreviewMarks.h"

#include "client/base/Log.h"
#include "client/composition/PageOverlay.h"
#include "client/store/MailingTypes.h"

#include <QFileInfo>

namespace {

void debug(const char* line) { Log::debug(QString::fromUtf8(line)); }

// Draws the media file over page 1 in a visible group of the name.
void markFirstPage(PdfObject& pdf, const QString& path, const QString& groupName) {
    // The group is created only after the capture has succeeded, so a missing or unreadable file
    // leaves no empty group in the document.
    if (!QFileInfo::exists(path)) return;
    const int capture = captureOverlayFile(pdf, path);
    if (capture == 0) return;
    const int group = pdf.newOptionalContentGroup(groupName);
    overlayPage(pdf, 1, capture, group);
    pdf.setOptionalContentGroupVisible(group, true);
}

}  // namespace

void addAddressArea(PdfObject& pdf, int certifiedMail, const QString& mediaFolder) {
    debug("Füge Adressbereich ein");
    // Before "::" only namespaces and types are looked up, so the parameter of the same name does
    // not hide the constants.
    const char* file = certifiedMail == certifiedMail::dropIn     ? "letter_standard_r1.pdf"
                       : certifiedMail == certifiedMail::standard ? "letter_standard_r2.pdf"
                                                                  : "letter_standard.pdf";
    markFirstPage(pdf, mediaFolder + file, QStringLiteral("Adressbereich"));
    debug("Adressbereich eingefügt");
}

void addRegisteredMailCode(PdfObject& pdf, int certifiedMail, const QString& mediaFolder) {
    debug("Füge ggf. Einschreiben-Code ein");
    // Here every kind other than none and drop-in gets "r2.pdf", while addAddressArea() falls back
    // to the plain outline for kinds it does not list.
    if (certifiedMail != certifiedMail::none)
        markFirstPage(pdf, mediaFolder + (certifiedMail == certifiedMail::dropIn ? "r1.pdf" : "r2.pdf"),
                      QStringLiteral("Einschreiben-Code"));
    debug("Einschreiben-Code ggf. eingefügt");
}
