/*
 * Each command checks its arguments, settles which letters are meant, has the copies made and
 * hands the results to report, which prints them and derives the exit code. Unusable arguments
 * return exitUsage without a line of output, while an unlisted mailing in compose, a missing
 * folder or a missing printer is answered with a JSON error. Export and print share lettersOf for
 * their selection; compose takes exactly one id.
 */
#include "client/cli/CopyCommands.h"

#include "client/archive/ArchiveSettings.h"
#include "client/archive/LetterCopies.h"
#include "client/cli/CliOutput.h"
#include "client/operations/Installation.h"
#include "client/operations/RegisterSelection.h"

#include <QFileInfo>
#include <QJsonObject>

#include <optional>

namespace {

// The letters of the arguments: the checked ones of the context's page
// (--checked) or the given ids from either page, in their order.
std::optional<QList<LetterCopyTarget>> lettersOf(const CopyCommandContext& context, const QStringList& arguments) {
    Installation& installation = context.installation;
    QList<RegisterRow> rows;
    // --checked counts only when it stands alone. In "--checked 5" it reaches the id branch, where
    // toInt fails on it and the whole call becomes a usage error.
    if (arguments == QStringList{"--checked"}) {
        rows = registerselection::checkedRows(installation, context.checkedPage);
    } else {
        QList<qint32> ids;
        for (const QString& argument : arguments) {
            bool ok = false;
            ids << argument.toInt(&ok);
            if (!ok) return std::nullopt;
        }
        const std::optional<QList<RegisterRow>> found = registerselection::rowsOf(installation, ids);
        // One id that rowsOf cannot resolve rejects the whole list, so no copies are made for just
        // a part of it. An empty id list is rejected too, whereas --checked with nothing checked
        // goes on as an empty list.
        if (!found || ids.isEmpty()) return std::nullopt;
        rows = *found;
    }
    QList<LetterCopyTarget> letters;
    for (const RegisterRow& row : rows) letters << LetterCopyTarget{row.id, row.recipientText};
    return letters;
}

// One line per letter, then an error line when a copy failed.
int report(const CopyCommandContext& context, const QList<LetterCopyResult>& results, const char* made) {
    int failed = 0;
    for (const LetterCopyResult& result : results) {
        QJsonObject line{{"id", result.id}};
        if (!result.ok()) {
            line.insert("error", result.failure);
            ++failed;
        } else if (QStringLiteral("file") == made) {
            line.insert("file", result.file);
        } else {
            // made is both the switch and the JSON key: "file" prints the path, and any other word
            // becomes the key under which the print job stands.
            line.insert(made, result.printJob);
        }
        context.print(cli::compact(line));
    }
    if (failed == 0) return 0;
    // The total counts the results handed in. With three results of which one failed, three lines
    // come first, then "1 von 3 Kopien …", and the exit code is 2.
    return cli::refused(
        context.print,
        {{"error", QStringLiteral("%1 von %2 Kopien konnten nicht erstellt werden.").arg(failed).arg(results.size())}});
}

}  // namespace

int composeCommand(const CopyCommandContext& context, const QStringList& arguments, const QString& version,
                   const QString& output) {
    // An unknown word ends as nullopt and so as a usage error. The last version is wrapped in
    // std::optional because the innermost conditional needs a common type with nullopt.
    const std::optional<CompositionVersion> chosen = version == "preview"  ? CompositionVersion::Preview
                                                     : version == "upload" ? CompositionVersion::Upload
                                                     : version == "export" ? CompositionVersion::FileExport
                                                     : version == "print"  ? std::optional(CompositionVersion::Print)
                                                                           : std::nullopt;
    bool ok = false;
    const qint32 id = arguments.size() == 1 ? arguments[0].toInt(&ok) : 0;
    if (!ok || !chosen || output.isEmpty()) return cli::exitUsage;
    // The rows themselves are not used: the call only finds out whether the id is listed, so that
    // an unlisted one gets its own message.
    if (!registerselection::rowsOf(context.installation, {id})) {
        return cli::refused(context.print, {{"error", QStringLiteral("no listed mailing with id %1").arg(id)}});
    }
    const LetterCopyResult result =
        composeLetterToFile(context.installation.database(), id, *chosen, context.installation.compositionEnvironment(),
                            QFileInfo(output).absoluteFilePath());
    return report(context, {result}, "file");
}

int exportCommand(const CopyCommandContext& context, const QStringList& arguments) {
    if (arguments.size() < 2) return cli::exitUsage;
    // The last argument is always the folder: "export 12 13 out" exports the letters 12 and 13
    // into out. At least two arguments are needed, so the selection before it is never empty.
    const QString folder = QFileInfo(arguments.last()).absoluteFilePath();
    const std::optional<QList<LetterCopyTarget>> letters = lettersOf(context, arguments.mid(0, arguments.size() - 1));
    if (!letters) return cli::exitUsage;
    if (!QFileInfo(folder).isDir()) {
        return cli::refused(context.print, {{"error", QStringLiteral("no folder %1").arg(folder)}});
    }
    const ArchiveSettings archive = ArchiveSettings::load(context.installation.folders().velmoraIni());
    // The callback ignores both counts and returns false once a stop is requested, hence the
    // negation.
    return report(
        context,
        exportLetters(context.installation.database(), *letters, folder, context.installation.compositionEnvironment(),
                      int(archive.directory.size()), [&context](int, int) { return !context.stopRequested(); }),
        "file");
}

int printCommand(const CopyCommandContext& context, const QStringList& arguments, const QString& printer) {
    const std::optional<QList<LetterCopyTarget>> letters = lettersOf(context, arguments);
    if (!letters) return cli::exitUsage;
    const ArchiveSettings archive = ArchiveSettings::load(context.installation.folders().velmoraIni());
    CopyPrintSetup setup{printer, archive.monochrome, archive.copies, archive.quality, archive.duplexMode};
    // Each step fills the name only while it is still empty, so --printer wins over the archive
    // settings, and defaultPrinter is asked last.
    if (setup.printer.isEmpty()) setup.printer = archive.printer;
    if (setup.printer.isEmpty()) setup.printer = defaultPrinter();
    if (setup.printer.isEmpty()) {
        return cli::refused(context.print, {{"error", QStringLiteral("no printer: name one with --printer")}});
    }
    return report(
        context,
        printLetters(context.installation.database(), *letters, setup, context.installation.compositionEnvironment(),
                     [&context](int, int) { return !context.stopRequested(); }),
        "printJob");
}
