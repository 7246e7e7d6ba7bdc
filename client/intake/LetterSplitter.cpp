#include "client/intake/LetterSplitter.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "client/intake/JobNames.h"
#include "client/intake/PageNormalisation.h"
#include "client/intake/PageReadAhead.h"
#include "client/intake/PdfPassword.h"
#include "client/intake/PostScriptConversion.h"
#include "client/pdf/PdfObject.h"
#include "client/recognition/AddressAreaPicture.h"
#include "client/recognition/ReadAddressArea.h"
#include "client/recognition/RegionDetection.h"
#include "client/store/AddToDb.h"
#include "client/store/Database.h"
#include "client/store/LetterLimits.h"
#include "client/store/SplitJournal.h"
#include "platform/DiskSpace.h"
#include "platform/FileLock.h"
#include "platform/TempFile.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <unistd.h>

namespace {

// Test hook: the environment variable VELMORA_TEST_CRASH_AT names a point of the
// run ("converted", "letter:<n>" after the n-th stored letter, "finished" after
// the final commit) where the process ends at once, as a crash would.
void crashPoint(const QString& point) {
    static const QString wanted = qEnvironmentVariable("VELMORA_TEST_CRASH_AT");
    if (!wanted.isEmpty() && wanted == point) ::_exit(86);
}

bool isSeparatorPage(const QStringList& pageTextLines) {
    for (const QString& line : pageTextLines)
        if (line.compare(QLatin1String("#BRIEFENDE#"), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// A problem the user can act on: it ends the run and goes into the error report.
struct LetterSplitter::Report {
    ProcessingError error;
};

// The first page of a letter as the page loop read it, and its pages.
struct LetterSplitter::Letter {
    QString recipient;
    QString text;
    int region = -1;
    bool recognised = false;  // the recipient was read by text recognition
    QString pages;            // "4,5,6"
};

LetterSplitter::LetterSplitter(SplitJob job, SplitEnvironment environment, ProcessingHost& host)
    : job(std::move(job)),
      environment(std::move(environment)),
      addressPattern(this->environment.addressPattern),
      host(host) {}

LetterSplitter::~LetterSplitter() = default;

void LetterSplitter::requestStop() { stopRequested = true; }

void LetterSplitter::checkStop() {
    if (stopRequested) throw Stopped{};
}

void LetterSplitter::report(const QString& message, bool withPage) {
    Report r{{jobLabel, jobDisplayName, message, {}, {}}};
    if (withPage) {
        for (const QString& line : addressLines) r.error.recipientText += line + '\n';
        r.error.addressPicture = RenderAddressArea(*pdf, 96, 0);
    }
    throw r;
}

bool LetterSplitter::run() {
    storedIds.clear();
    options = host.startOfRun();
    bool successful = false;
    bool keepJobFile = false;
    platform::FileLock runLock(splitRunLockPath(environment.databasePath));
    try {
        database = std::make_unique<Database>(environment.databasePath);
        beginRun(runLock);
        if (!QFileInfo::exists(job.jobFile)) report(Localisation::text("client_error_operation_file"));
        const JobNames names = JobNames::forJobFile(job.jobFile);
        jobLabel = Localisation::text(names.labelKey);
        jobDisplayName = names.displayName;
        host.jobNameKnown(QStringLiteral("Verarbeite \"%1\"").arg(names.longForm()));
        if (names.isPostScript) convertPrintJob();
        openJob();
        const int pageCount = pdf->pageCount();
        mainDocument = pdf->selectedDocument();
        if (job.mode == RecognitionMode::FixedPageCount) checkFixedPageCount(pageCount);
        std::optional<Letter> lastLetter;
        if (job.mode != RecognitionMode::AllInOne && pageCount >= 2) lastLetter = splitPages(pageCount);
        storeLastLetter(lastLetter);
        checkStop();  // the last chance: after the commit the job is done
        finishRun(*database, runFiles(true));
        crashPoint("finished");
        successful = true;
    } catch (const Report& r) {
        host.reportError(r.error);
    } catch (const Stopped&) {
        // A cancelled job stays in the intake folder to be offered again.
        keepJobFile = true;
        Log::debug("Die Verarbeitung wurde abgebrochen");
    } catch (const std::exception& e) {
        keepJobFile = true;
        Log::error(QStringLiteral("Beim Verarbeiten der Sendung ist folgender Fehler aufgetreten: \"%1\"")
                       .arg(QString::fromStdString(e.what())));
        // A full disk is no fault of the job: the user can make room and split it again.
        const QString full = platform::fullFolder({QFileInfo(environment.databasePath).absolutePath(), job.tempFolder});
        host.showNotice(full.isEmpty() ? QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten. Bitte "
                                                        "kontaktieren Sie den Support.")
                                       : Localisation::format("client_error_disk_full", {full}));
    }
    pdf.reset();
    endRun(successful, !keepJobFile);
    if (!successful) host.rollbackDone();
    database.reset();
    return successful;
}

// Waits for the run lock of the database (another process may be splitting),
// then settles what an interrupted run left behind before storing anything.
void LetterSplitter::beginRun(platform::FileLock& runLock) {
    constexpr int lockPollMs = 100;
    while (!runLock.tryLock()) {
        checkStop();
        QThread::msleep(lockPollMs);
    }
    holdsRunLock = true;
    abandonRun(*database, {});
    deleteOwedFiles(*database);
    deferLetterSyncs(*database);
}

// The files the run deletes at its end: the converted print job, and the job
// file itself unless it stays in the intake folder.
QStringList LetterSplitter::runFiles(bool withJobFile) const {
    QStringList files;
    if (!convertedFile.isEmpty()) files << convertedFile;
    if (withJobFile) files << job.jobFile;
    return files;
}

// A successful run has committed its letters already; any other takes back the
// letters it stored. Then the files go: the job file only after the commit or
// the rollback, so that a crash in between leaves the job whole.
void LetterSplitter::endRun(bool successful, bool deleteJobFile) {
    // Without the lock the run stored nothing; the unfinished letters are another run's.
    if (!holdsRunLock) return;
    try {
        if (!successful) abandonRun(*database, runFiles(deleteJobFile));
        deleteOwedFiles(*database);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Die Sendungen des abgebrochenen Auftrags konnten nicht gelöscht werden: \"%1\"")
                       .arg(QString::fromStdString(e.what())));
    }
}

// The PostScript file stays in the intake folder until the run ends; the PDF
// goes to a file of a unique name in the private temporary folder, listed for
// deletion before Ghostscript writes it.
void LetterSplitter::convertPrintJob() {
    convertedFile = platform::createTempFile(job.tempFolder, QStringLiteral("vps"));
    if (convertedFile.isEmpty()) throw std::runtime_error("no temporary file in " + job.tempFolder.toStdString());
    oweDeletion(*database, convertedFile);
    const bool converted = ConvertPostScriptToPdf(job.jobFile, convertedFile, &stopRequested);
    checkStop();
    // Ghostscript that ran out of room says nothing about the job, which stays.
    if (!converted && !platform::fullFolder({job.tempFolder}).isEmpty())
        throw std::runtime_error("Ghostscript found no room in " + job.tempFolder.toStdString());
    if (!converted) report(Localisation::text("client_error_printstream"));
    crashPoint("converted");
}

void LetterSplitter::openJob() {
    pdf = std::make_unique<PdfObject>();
    if (!LoadPdfWithPassword(pdfFile(), *pdf, false, host, environment.softwareName))
        report(Localisation::text("client_error_password"));
}

void LetterSplitter::checkFixedPageCount(int pageCount) {
    if (job.pagesPerLetter > pageCount)
        report(
            QStringLiteral("Die von Ihnen gewählte Seitenanzahl pro Brief ist größer als die Gesamtanzahl der "
                           "übergebenen Seiten"));
    if (job.pagesPerLetter <= 0 || pageCount % job.pagesPerLetter != 0)
        report(
            QStringLiteral("Die Anzahl der übergebenen Seiten ist kein Vielfaches der gewählten Seitenanzahl pro "
                           "Brief"));
}

// The last letter is left selected as a document of its own; returned is what
// its first page read.
LetterSplitter::Letter LetterSplitter::splitPages(int pageCount) {
    const QString shortName = JobNames{{}, jobDisplayName, false}.shortForm();
    PageReadAhead readAhead(pdfFile(), rememberedPdfPassword(), pageCount);
    Letter letter;
    bool startPending = false;
    for (int p = 1; p <= pageCount; ++p) {
        checkStop();
        NormalizePagesToA4(*pdf, p);
        host.pageProgress(QStringLiteral("Verarbeite Seite %1 von %2 von \"%3\"").arg(p).arg(pageCount).arg(shortName),
                          p, pageCount);
        std::optional<PageLines> read = readAhead.takeNext();
        const PageLines lines = read ? std::move(*read) : ReadAddressArea(*pdf, p);
        pdf->selectPage(p);
        addressLines = lines.addressLines;

        if (job.mode == RecognitionMode::SeparatorPages && isSeparatorPage(lines.pageTextLines)) {
            startPending = true;
            continue;
        }
        if (job.mode == RecognitionMode::FixedPageCount && (p - 1) % job.pagesPerLetter == 0) startPending = true;
        if (job.mode != RecognitionMode::Automatic && p == 1) startPending = true;

        const bool evaluate = job.mode == RecognitionMode::Automatic || startPending;
        // An address text recognition is unsure of may be a wrong recipient, and
        // taking it for none would add the letter to the one before: neither is silent.
        if (evaluate && lines.doubtful)
            report(p == 1 ? Localisation::text("client_error_valid_address_letter")
                          : QStringLiteral("Auf Seite %1 wurde keine gültige Adresse gefunden").arg(p),
                   true);
        const int region = evaluate ? regionOfAddress() : region::noAddress;

        if (region == region::noAddress && p == 1)
            report(Localisation::text("client_error_valid_address_letter"), true);
        if (region == region::noAddress && startPending) {
            if (job.mode == RecognitionMode::SeparatorPages) report(Localisation::text("client_error_seperator"), true);
            report(QStringLiteral("Auf Seite %1 wurde keine gültige Adresse gefunden").arg(p), true);
        }
        if (region == region::noAddress) {
            letter.pages += ',' + QString::number(p);
            continue;
        }
        startPending = false;
        if (!letter.pages.isEmpty()) storeCollectedLetter(letter);
        letter = {addressLines.join('\n'), lines.pageTextLines.join('\n'), region, lines.recognised,
                  QString::number(p)};
    }
    checkStop();
    if (!pdf->extractPageRanges(letter.pages)) report(Localisation::text("client_error_merge"));
    return letter;
}

void LetterSplitter::storeCollectedLetter(const Letter& letter) {
    checkStop();
    if (!pdf->extractPageRanges(letter.pages)) report(Localisation::text("client_error_merge"));
    if (!attachFiles()) report(Localisation::text("client_error_pdf_attach"));
    const int pageCount = pdf->pageCount();
    checkPageLimit(pageCount);
    const QByteArray bytes = letterBytes();
    pdf->removeDocument(pdf->selectedDocument());
    pdf->selectDocument(mainDocument);
    store(letter, pageCount, bytes);
    host.letterStored();
}

// The first page of a letter cut by the page loop was read there already (with
// an address, or the loop would have ended): reading it again would only cost
// another text recognition of a scanned page.
void LetterSplitter::storeLastLetter(const std::optional<Letter>& firstPageRead) {
    checkStop();
    NormalizePagesToA4(*pdf, 0);
    if (!attachFiles()) report(Localisation::text("client_error_pdf_attach"));
    const int pageCount = pdf->pageCount();
    checkPageLimit(pageCount);
    const Letter letter = firstPageRead ? *firstPageRead : readOnlyLetter();
    // Making the letter may take long (every page of the job, a password
    // question for an attachment); a stop meanwhile stores nothing.
    checkStop();
    store(letter, pageCount, letterBytes());
}

// The recipient of a job that is one letter, from its first page.
LetterSplitter::Letter LetterSplitter::readOnlyLetter() {
    const PageLines lines = ReadAddressArea(*pdf, 1);
    addressLines = lines.addressLines;
    const int region = lines.doubtful ? region::noAddress : regionOfAddress();
    if (region == region::noAddress) report(Localisation::text("client_error_valid_address"), true);
    return {addressLines.join('\n'), lines.pageTextLines.join('\n'), region, lines.recognised, {}};
}

void LetterSplitter::checkPageLimit(int pageCount) {
    if (pageCount + job.placeholders.size() > letterLimits::maxPages)
        report(QStringLiteral("Brief enthält zu viele Seiten (mehr als 12000)"));
}

// The region from the last address line and the one above it.
int LetterSplitter::regionOfAddress() const {
    const qsizetype n = addressLines.size();
    return DetectRegion(environment.countryList, addressLines.last(), n > 1 ? addressLines[n - 2] : QString(),
                        addressPattern);
}

// The selected document as a letter is stored. A letter cut from a job of
// several is a new document, without the job's document information: every
// letter names the program as its creator and producer here.
QByteArray LetterSplitter::letterBytes() {
    pdf->setInformation(environment.softwareName, environment.softwareName);
    return pdf->saveToMemory();
}

void LetterSplitter::store(const Letter& letter, int pageCount, const QByteArray& bytes) {
    if (bytes.isEmpty()) throw std::runtime_error("the letter could not be saved");
    NewMailing mailing;
    mailing.recipient = letter.recipient;
    mailing.recipientRecognised = letter.recognised;
    mailing.pageCount = pageCount;
    mailing.placeholders = job.placeholders;
    mailing.text = letter.text;
    mailing.pdf = bytes;
    mailing.options.region = letter.region;
    mailing.options.color = options.colour ? colour::fullColour : colour::blackAndWhite;
    // Very long letters go two-sided, and thick ones into a C4 envelope.
    mailing.options.duplex = options.duplex || pageCount > letterLimits::maxSheets ? 1 : 0;
    const int sheets = letterLimits::sheets(pageCount, mailing.options.duplex);
    mailing.options.c4 = options.c4 || sheets > letterLimits::maxSheetsInLongEnvelope ? 1 : 0;
    mailing.paperName = options.paperName;
    mailing.costCentre = options.costCentre;
    // A letter that could not be stored throws: it must not vanish from the job.
    const qint64 id = addUnfinishedMailing(*database, mailing, options.latestProcessingDate,
                                           [this](const QString& text) { host.showNotice(text); });
    storedIds.append(id);
    job.placeholders.clear();
    crashPoint(QStringLiteral("letter:%1").arg(storedIds.size()));
}

bool LetterSplitter::attachFiles() {
    if (options.attachments.isEmpty()) return true;
    bool attached = false;
    for (const QString& path : options.attachments) {
        const int letterDocument = pdf->selectedDocument();
        if (!LoadPdfWithPassword(path, *pdf, true, host, environment.softwareName)) continue;
        const int attachment = pdf->selectedDocument();
        pdf->selectDocument(letterDocument);
        attached |= pdf->mergeDocument(attachment);
    }
    return attached;
}

QString LetterSplitter::pdfFile() const { return convertedFile.isEmpty() ? job.jobFile : convertedFile; }
