// compose_bench: the upload version of every unsent mailing of a main.db,
// composed into memory one after the other as the upload composes them.
//   compose_bench prepare FILE FIRST_PAGE_PDF OTHER_PAGES_PDF
//       stores a stationery set of the two files and gives it to every fourth
//       letter; every tenth letter becomes two-sided (with its blank pages)
//   compose_bench measure FILE MEDIA_FOLDER
//       composes every letter once and prints letters, pages, bytes and seconds
#include "client/composition/Composer.h"
#include "client/store/Database.h"
#include "client/store/StationeryStore.h"
#include "client/store/Transaction.h"
#include "platform/MemoryTuning.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

// prepare stores the set and looks it up again under this one name.
const QString stationeryName = QStringLiteral("Briefbogen");

// Ids come in ascending order, so a letter keeps its position from run to run as long as no
// mailing is added, sent or removed; prepare derives its pattern from that position. The whole
// list is read before the caller updates the same table.
std::vector<qint64> unsentMailings(Database& database) {
    std::vector<qint64> ids;
    for (QueryResult row = database.query("SELECT Id FROM Mailings WHERE SentDateTime IS NULL ORDER BY Id"); !row.eof();
         row.next())
        ids.push_back(row.columnInt64(0));
    return ids;
}

int prepare(const QString& file, const QString& firstPage, const QString& otherPages) {
    Database database(file);
    inTransaction(database, [&] {
        if (!StationeryStore::registerSet(database, {stationeryName, firstPage, otherPages})) {
            std::fprintf(stderr, "the stationery files cannot be stored\n");
            std::exit(1);
        }
        // The dereference relies on registerSet having succeeded just above.
        const qint64 paper = *StationeryStore::newestSetId(database, stationeryName);
        const std::vector<qint64> ids = unsentMailings(database);
        for (size_t i = 0; i < ids.size(); ++i) {
            // Paper and Duplex are written for each unsent letter, including those that get
            // neither. A second run therefore overwrites the old pattern instead of adding to it.
            database.addIntegerParameter(":Id", ids[i]);
            // Positions count from 0: of 20 letters, 5 and 15 become two-sided, while 0, 4, 8, 12
            // and 16 get the stationery. A position that ends in 5 is odd and so not divisible by
            // 4, which means no letter gets both.
            database.addIntegerParameter(":Duplex", i % 10 == 5 ? 1 : 0);
            if (i % 4 == 0)
                database.addIntegerParameter(":Paper", paper);
            else
                database.addNullParameter(":Paper");
            database.execute("UPDATE Mailings SET Paper = :Paper, Duplex = :Duplex WHERE Id = :Id");
        }
    });
    return 0;
}

// Stops at the first letter that fails and returns 1 without printing figures, so a printed line
// covers the complete list.
int measure(const QString& file, const QString& mediaFolder) {
    Database database(file);
    CompositionEnvironment environment;
    environment.mediaFolder = QDir(mediaFolder).absolutePath() + '/';
    environment.providerId = QStringLiteral("bench");
    environment.softwareName = QStringLiteral("Velmora");
    environment.tempFolder = QDir::tempPath();
    environment.appDataFolder = QDir::tempPath();
    environment.ghostscript = QStringLiteral("/usr/bin/gs");

    qint64 pages = 0, bytes = 0;
    QElapsedTimer timer;
    // The clock starts after the database is opened, but the query for the ids falls within the
    // measured time.
    timer.start();
    const std::vector<qint64> ids = unsentMailings(database);
    for (qint64 id : ids) {
        CompositionRequest request{id};
        request.upload = true;
        ComposedMailing composed = composeMailing(database, request, environment);
        PdfObject* upload = composed.version(CompositionVersion::Upload);
        // The null check must stay ahead of documentCount, which is called through the pointer.
        if (!composed.outcome() || upload == nullptr || upload->documentCount() == 0) {
            std::fprintf(stderr, "letter %lld cannot be composed\n", qlonglong(id));
            return 1;
        }
        pages += upload->pageCount();
        // Writing the document out is part of the measured work. Only its size is kept, and the
        // composed letter is released at the end of each pass.
        bytes += upload->saveToMemory().size();
    }
    std::printf("letters=%zu pages=%lld bytes=%lld seconds=%.3f\n", ids.size(), qlonglong(pages), qlonglong(bytes),
                timer.nsecsElapsed() / 1e9);
    return 0;
}

}  // namespace

// The counts include the program name and the command word. Exit code 2 means wrong usage, 1 a
// failure inside a command.
int main(int argc, char** argv) {
    platform::tuneMemoryAllocator();
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 5 && arguments[1] == "prepare") return prepare(arguments[2], arguments[3], arguments[4]);
    if (arguments.size() == 4 && arguments[1] == "measure") return measure(arguments[2], arguments[3]);
    std::fprintf(stderr,
                 "usage: compose_bench prepare FILE FIRST_PAGE_PDF OTHER_PAGES_PDF\n"
                 "       compose_bench measure FILE MEDIA_FOLDER\n");
    return 2;
}
