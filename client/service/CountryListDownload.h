#pragma once

#include "client/service/HttpClient.h"
#include "client/service/TransferRunner.h"
#include "common/FolderLayout.h"
#include "common/ProviderConfig.h"

#include <QString>

#include <functional>

// The service's lists of the countries it delivers to, fetched for the user to
// read: the PDF or the Excel list into the temporary folder, or the Excel list
// into a file the user chose. Whatever file is there afterwards is opened by
// openFile (the window passes the desktop's program for the file type); the
// temporary ones are deleted at the next start.
class CountryListDownload {
public:
    // What the user sees while a list is fetched: begin gets the progress
    // text; run runs the transfer between begin and end (TransferRunner.h).
    struct TransferDisplay {
        std::function<void(const QString& text)> begin;
        std::function<void()> end;
        TransferRunner run = {};
    };
    using OpenFile = std::function<void(const QString& path)>;

    CountryListDownload(HttpClient& http, const ProviderConfig& provider, const FolderLayout& folders,
                        TransferDisplay transferDisplay, OpenFile openFile);

    // Each returns false when the download failed (also when the user
    // cancelled it); a file fetched earlier is still opened then, and no part
    // of a new one is left. The caller tells the user.
    bool openPdf();
    bool openExcel();
    bool saveExcelAndOpen(const QString& targetPath);

    // The name proposed for a saved Excel list.
    static QString excelFileName();

private:
    bool openTemporary(const QString& url, const QString& fileName);
    // Fetches url into targetPath, then opens whatever file is there; false when the download failed.
    bool fetchAndOpen(const QString& url, const QString& targetPath);

    HttpClient& http;
    QString pdfUrl;
    QString xlsUrl;
    QString tempFolder;
    QString appDataFolder;
    TransferDisplay transferDisplay;
    OpenFile openFile;
};
