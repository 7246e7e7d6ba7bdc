#pragma once

#include "client/intake/ProcessingHost.h"
#include "client/recognition/AddressPattern.h"
#include "client/store/MailingTypes.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class Database;
class PdfObject;
namespace platform {
class FileLock;
}

// Recognition modes: how the pages of a job are cut into letters.
enum class RecognitionMode {
    AllInOne = 0,        // every page in one letter
    Automatic = 1,       // a new letter wherever an address stands in the window area
    SeparatorPages = 2,  // pages reading "#BRIEFENDE#" end a letter and are left out
    FixedPageCount = 3,  // a fixed number of pages per letter
};

// What one splitting run works on.
struct SplitJob {
    QString jobFile;  // a .ps or .pdf intake job; consumed by the run
    RecognitionMode mode = RecognitionMode::AllInOne;
    int pagesPerLetter = 1;
    UnmodifiedPlaceholders placeholders;  // stored with the first letter
    QString tempFolder;                   // receives the PDF of a PostScript job
};

// The installation values a run needs besides the job.
struct SplitEnvironment {
    QString databasePath;
    QString softwareName;
    QString addressPattern;
    QStringList countryList;
};

// Turns one intake job into stored mailings: converts a print job, opens the
// PDF, makes its pages upright A4, cuts them into letters by the recognition
// mode, reads every letter's recipient and region and stores each letter. All
// or nothing, also across a crash: the letters stay unfinished (unseen by the
// register) until one final commit, and when a letter fails, the letters
// already stored for the job are deleted again. The job file (a print job too)
// stays in the intake folder until then and is deleted at the end unless an
// unexpected error or a stop occurred. One run at a time works on a database,
// across processes; a run waits for another process's run to end. Runs on the
// caller's thread; the host is called for everything the user sees.
class LetterSplitter {
public:
    LetterSplitter(SplitJob job, SplitEnvironment environment, ProcessingHost& host);
    ~LetterSplitter();

    // True when every letter of the job was stored.
    bool run();
    // The mailings the run stored, in order: after a successful run, the letters of the job.
    const QList<qint64>& storedMailingIds() const { return storedIds; }

    // Asks a running run to stop at the next page or letter, and ends a running
    // Ghostscript conversion at once; what the run stored is deleted again and
    // the job stays. Safe from any thread and from a signal handler.
    void requestStop();

private:
    struct Report;
    struct Stopped {};
    struct Letter;

    void beginRun(platform::FileLock& runLock);
    void endRun(bool successful, bool deleteJobFile);
    QStringList runFiles(bool withJobFile) const;
    QString pdfFile() const;
    void convertPrintJob();
    void openJob();
    void checkFixedPageCount(int pageCount);
    Letter splitPages(int pageCount);
    void storeCollectedLetter(const Letter& letter);
    void storeLastLetter(const std::optional<Letter>& firstPageRead);
    Letter readOnlyLetter();
    QByteArray letterBytes();
    void store(const Letter& letter, int pageCount, const QByteArray& pdf);
    bool attachFiles();
    void checkPageLimit(int pageCount);
    int regionOfAddress() const;
    void checkStop();
    [[noreturn]] void report(const QString& message, bool withPage = false);

    SplitJob job;
    SplitEnvironment environment;
    AddressPattern addressPattern;
    ProcessingHost& host;
    WizardSnapshot options;
    QString jobLabel, jobDisplayName;
    QString convertedFile;  // the PDF of a PostScript job, in the temporary folder
    std::unique_ptr<PdfObject> pdf;
    std::unique_ptr<Database> database;
    int mainDocument = 0;
    QStringList addressLines;  // of the page read last
    bool holdsRunLock = false;
    std::atomic<bool> stopRequested = false;
    QList<qint64> storedIds;
};
