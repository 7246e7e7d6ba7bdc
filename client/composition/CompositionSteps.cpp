/*
 * Changes a mailing's letter document in place, step by step, for one version. runCompositionSteps
 * decides which steps apply and calls the helpers, which work on the PDF object's currently
 * selected document. Overlays are first captured into that object under a number, with 0 meaning
 * there is nothing to lay, and then placed on the pages by that number. Page numbers shift once
 * blank pages are in, so the order of the steps is part of the result.
 */
#include "client/composition/CompositionSteps.h"

#include "client/base/Log.h"
#include "client/composition/CompositionFailure.h"
#include "client/composition/GhostscriptPass.h"
#include "client/composition/PageOverlay.h"
#include "client/composition/PreviewMarks.h"
#include "client/store/StationeryParts.h"

#include <QFileInfo>

#include <optional>

namespace {

void debug(const char* line) { Log::debug(QString::fromUtf8(line)); }

// Lays one member's stationery under its pages: the first-page paper under
// its first page, the other paper under each following page. Nothing, or the
// first page that cannot take its paper.
std::optional<int> underlayStationery(PdfObject& pdf, const PaperInfo& info, const StationeryParts& parts) {
    // Captures are made in the same PDF object, so the letter's document number is kept here and
    // selected again below; the page numbers then count in the letter.
    const int mailing = pdf.selectedDocument();
    if (parts.firstPage) debug("Füge das Briefpapier für die erste Seite ein");
    const int firstPage = parts.firstPage ? captureOverlayBytes(pdf, *parts.firstPage) : 0;
    if (parts.otherPages) debug("Füge das Briefpapier für alle Folgeseiten ein");
    const int otherPages = parts.otherPages ? captureOverlayBytes(pdf, *parts.otherPages) : 0;
    pdf.selectDocument(mailing);
    if (firstPage && !underlayPage(pdf, info.firstPage, firstPage, QStringLiteral("Briefpapier (Seite 1)")))
        return info.firstPage;
    if (otherPages) {
        // With firstPage 3 and pageCount 3 the first-page paper goes under page 3 and this loop
        // covers pages 4 and 5; with pageCount 1 it does not run.
        for (int page = info.firstPage + 1; page < info.firstPage + info.pageCount; ++page) {
            if (!underlayPage(pdf, page, otherPages, QStringLiteral("Briefpapier (Seite %1)").arg(page))) return page;
        }
    }
    return std::nullopt;
}

Outcome addStationery(PdfObject& pdf, const QList<PaperInfo>& paperInfos, Database& database, qint64 mailingId) {
    debug("Die Funktion die ggf. ein Briefpapier einfügt wurde aufgerufen");
    for (const PaperInfo& info : paperInfos) {
        Log::debug(QStringLiteral("Die Sendung hat den Briefpapiersatz %1 für %2 Seiten ab Seite %3 konfiguriert")
                       .arg(info.paperId)
                       .arg(info.pageCount)
                       .arg(info.firstPage));
        const StationeryParts parts = readStationeryParts(database, info.paperId);
        // A set with neither part leaves its pages plain and is no failure.
        if (!parts.firstPage && !parts.otherPages) continue;
        if (const std::optional<int> page = underlayStationery(pdf, info, parts))
            return underlayFailure(mailingId, QStringLiteral("Das Briefpapier"), *page);
    }
    return Outcome::done();
}

void insertBlankPages(PdfObject& pdf, const QList<AdaptedPlaceholder>& placeholders) {
    debug("Füge Duplex-Platzhalterseiten ein");
    const int count = int(placeholders.size());
    Log::debug(QStringLiteral("Es sollen %1 Leerseiten eingefügt werden").arg(count));
    // Each position counts in the document as grown so far, earlier blanks included: 3 letter
    // pages with positions 2 and 4 end up as letter, blank, letter, blank, letter.
    for (int i = 0; i < count; ++i) {
        const int position = placeholders[i].position;
        Log::debug(
            QStringLiteral("Füge Leerseite %1 von %2 an Seitenposition %3 ein").arg(i + 1).arg(count).arg(position));
        const int pages = pdf.pageCount();
        // The blank page takes the size of the page before it; a position past
        // the page after the last cannot be reached.
        if (position < 1 || position > pages + 1) {
            debug("Eine Leerseite konnte nicht eingefügt werden");
            continue;
        }
        // Position 1 has no page before it, so page 1 gives the size.
        pdf.selectPage(std::max(1, position - 1));
        pdf.newPage();
        // The count shows whether a page was added; without one, movePage could shift a page of
        // the letter instead.
        if (pdf.pageCount() != pages + 1) {
            debug("Eine Leerseite konnte nicht eingefügt werden");
            continue;
        }
        pdf.movePage(position);
    }
}

void addDataMatrixCodes(PdfObject& pdf, const MailingOptions& options, const QString& mediaFolder) {
    const QString path = mediaFolder + (options.c4 == 1 ? "dm_c4.pdf" : "dm_dl.pdf");
    const int capture = QFileInfo::exists(path) ? captureOverlayFile(pdf, path) : 0;
    if (capture != 0) {
        const int group = pdf.newOptionalContentGroup(QStringLiteral("DataMatrix-Codes"));
        // Two-sided letters carry the codes on their front sides only.
        const int step = options.duplex == 1 ? 2 : 1;
        // Inserted blank pages count too: 5 two-sided pages get codes on 1, 3 and 5.
        for (int page = 1; page <= pdf.pageCount(); page += step) overlayPage(pdf, page, capture, group);
        pdf.setOptionalContentGroupVisible(group, true);
    }
    debug("DataMatrix-Code eingefügt");
}

Outcome addPaymentForm(PdfObject& pdf, const MailingOptions& options, const QString& mediaFolder, qint64 mailingId) {
    debug("Füge Zahlscheine ein");
    const QString path =
        mediaFolder + (options.paymentForm == paymentForm::domestic ? "paymentform_de.pdf" : "paymentform_sepa.pdf");
    const int capture = QFileInfo::exists(path) ? captureOverlayFile(pdf, path) : 0;
    if (capture != 0) {
        // Behind the last page of a one-sided letter, behind the front side of
        // the last sheet of a two-sided one.
        const int pages = pdf.pageCount();
        // Of 4 two-sided pages this takes page 3; a single page stays page 1, where subtracting
        // would give 0.
        const int page = pages > 1 && options.duplex == 1 ? pages - 1 : pages;
        if (!underlayPage(pdf, page, capture, QStringLiteral("Zahlschein")))
            return underlayFailure(mailingId, QStringLiteral("Der Zahlschein"), page);
    }
    debug("Zahlschein wurde eingefügt");
    return Outcome::done();
}

}  // namespace

// Print gets blank pages, the colour rewrite and, while unsent, DataMatrix codes, as its options
// ask; FileExport gets the same plus stationery.
Outcome runCompositionSteps(MailingContent& mailing, CompositionVersion version, const CompositionRequest& request,
                            Database& database, const CompositionEnvironment& environment) {
    PdfObject& pdf = *mailing.pdf;
    const MailingSettings& settings = mailing.settings;
    const MailingOptions& options = settings.options;
    const bool preview = version == CompositionVersion::Preview;
    const bool upload = version == CompositionVersion::Upload;

    debug(
        "Briefpapier: Prüfe ob die Sendung bzw. Collection nicht für den Ausdruck gedacht ist und ob ein "
        "Briefpapier hinterlegt ist");
    // Must run before the blank pages go in, since those would shift the page numbers in
    // paperInfos. Coming before the greyscale pass, the paper is converted along with the letter.
    if (version != CompositionVersion::Print && !settings.paperInfos.isEmpty()) {
        if (Outcome laid = addStationery(pdf, settings.paperInfos, database, request.mailingId); !laid) return laid;
    }

    debug(
        "s/w-Umwandlung: Prüfe ob die Sendung bzw. Collection für die Vorschau bestimmt ist und einfarbig "
        "produziert werden soll");
    if (preview && options.color == colour::blackAndWhite) {
        debug("Konvertiere die Sendung zu s/w");
        // A pass that fails selects the earlier document again, and the steps go on with the
        // unconverted pages. One that succeeds leaves the newly loaded file selected, so a
        // document number kept from before no longer names the current letter.
        runGhostscriptPass(pdf, GhostscriptPass::Greyscale, environment);
    }

    debug(
        "Duplex-Platzhalterseiten: Prüfe ob die Sendung bzw. Collection beidseitig gedruckt werden soll und zu "
        "ihr Platzhalterseiten hinterlegt sind");
    if (options.duplex != 0 && !settings.placeholders.isEmpty()) insertBlankPages(pdf, settings.placeholders);

    if (!upload && options.color == colour::fullColour) {
        debug("Generiere die PDF-Datei neu");
        runGhostscriptPass(pdf, GhostscriptPass::Rewrite, environment);
    }

    // What is added from here on comes after both Ghostscript passes, so a black-and-white preview
    // does not have these marks converted to grey.
    if (preview) {
        if (request.showRecipientArea)
            addAddressArea(pdf, options.certifiedMail, environment.mediaFolder);
        else
            addRegisteredMailCode(pdf, options.certifiedMail, environment.mediaFolder);
    }

    debug(
        "DataMatrix-Dummys: Prüfe ob die Sendung bzw. Collection noch unabgeschickt ist und die angeforderte "
        "Version nicht für den Upload bestimmt ist");
    if (!settings.sent && !upload) addDataMatrixCodes(pdf, options, environment.mediaFolder);

    debug(
        "Zahlscheine: Prüfe ob die Sendung bzw. Collection für die Vorschau bestimmt ist und auf Zahlscheine "
        "gedruckt werden soll");
    if (preview && options.paymentForm != paymentForm::none)
        return addPaymentForm(pdf, options, environment.mediaFolder, request.mailingId);
    return Outcome::done();
}
