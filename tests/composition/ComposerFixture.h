#pragma once

#include "client/composition/Composer.h"

#include "store/MailingStoreFixture.h"
#include "store/StoredMailings.h"
#include "support/SimplePdfWriter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

// A register with letters, a media folder of overlays that name themselves
// ("DM", "R1", "ZAHLSCHEIN DE", …) and stationery sets whose papers read
// "PAPIER 1" and "PAPIER N", so that the text of a composed page tells what
// lies on it and in which order it is drawn.
class ComposerTest : public MailingStoreTest {
protected:
    CompositionEnvironment environment;

    ComposerTest() {
        QDir().mkpath(folders.path("media"));
        QDir().mkpath(folders.path("tmp"));
        QDir().mkpath(folders.path("appdata"));
        const std::pair<const char*, const char*> media[] = {
            {"dm_dl.pdf", "DM"},
            {"dm_c4.pdf", "DM C4"},
            {"r1.pdf", "R1"},
            {"r2.pdf", "R2"},
            {"letter_standard.pdf", "AREA"},
            {"letter_standard_r1.pdf", "AREA R1"},
            {"letter_standard_r2.pdf", "AREA R2"},
            {"paymentform_de.pdf", "ZAHLSCHEIN DE"},
            {"paymentform_sepa.pdf", "ZAHLSCHEIN SEPA"},
        };
        for (const auto& [file, text] : media) overlayPdf({text, "NOT USED"}).save(mediaPath(file));
        environment = {
            folders.path("media") + '/',       "velmora", "Velmora", folders.path("tmp"), folders.path("appdata"),
            folders.path("no-ghostscript/gs"), showNotice};
    }

    // A shell script with the body as the Ghostscript program; $out is its output file.
    void writeFakeGhostscript(const QByteArray& body) {
        const QString path = folders.path("fake/gs");
        QDir().mkpath(folders.path("fake"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nfor a; do case $a in -sOutputFile=*) out=${a#-sOutputFile=};; esac; done\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.ghostscript = path;
    }

    QString mediaPath(const QString& file) { return folders.path("media/" + file); }

    // An overlay with one page per text; only the first may ever show.
    static SimplePdfWriter overlayPdf(const QStringList& pageTexts) {
        SimplePdfWriter pdf;
        for (const QString& text : pageTexts) {
            pdf.addPage();
            pdf.addText(10, 150, text);
        }
        return pdf;
    }

    void storePaper(int id, std::optional<QByteArray> pageOne, std::optional<QByteArray> otherPages) {
        db.addIntegerParameter(":Id", id);
        pageOne ? db.addBlobParameter(":PageOne", *pageOne) : db.addNullParameter(":PageOne");
        otherPages ? db.addBlobParameter(":OtherPages", *otherPages) : db.addNullParameter(":OtherPages");
        db.execute("INSERT INTO Paper (Id, Name, PageOne, OtherPages) VALUES (:Id, 'Satz', :PageOne, :OtherPages)");
    }

    ComposedMailing compose(qint64 id, CompositionVersion version, bool showRecipientArea = false) {
        CompositionRequest request{id};
        request.showRecipientArea = showRecipientArea;
        switch (version) {
            case CompositionVersion::Preview: request.preview = true; break;
            case CompositionVersion::Upload: request.upload = true; break;
            case CompositionVersion::FileExport: request.fileExport = true; break;
            case CompositionVersion::Print: request.print = true; break;
        }
        return composeMailing(db, request, environment);
    }

    // Every page as its texts in drawing order, joined by "|"; "" for a blank page.
    static QStringList pages(PdfObject& pdf) {
        QStringList result;
        for (int page = 1; page <= pdf.pageCount(); ++page) {
            pdf.selectPage(page);
            QStringList texts;
            for (const TextBlock& block : pdf.textBlocks()) texts << block.text;
            result << texts.join('|');
        }
        return result;
    }

    // The names of the document's optional content groups, read by qpdf from
    // the saved file.
    QStringList groupNames(PdfObject& pdf) {
        const QString path = folders.path("groups.pdf");
        pdf.saveToFile(path);
        QProcess qpdf;
        qpdf.start("qpdf", {"--json=2", "--json-key=qpdf", path});
        qpdf.waitForFinished();
        QStringList names;
        const QJsonArray parts = QJsonDocument::fromJson(qpdf.readAllStandardOutput())["qpdf"].toArray();
        const QJsonObject objects = parts.at(1).toObject();
        for (const QJsonValue& object : objects) {
            const QJsonObject value = object["value"].toObject();
            if (value["/Type"].toString() == "/OCG") names << value["/Name"].toString().mid(2);
        }
        names.sort();
        return names;
    }
};
