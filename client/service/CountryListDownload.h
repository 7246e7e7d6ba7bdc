#pragma once

#include "client/service/HttpClient.h"
#include "common/FolderLayout.h"
#include "common/ProviderConfig.h"

#include <QString>

#include <functional>

// The service's lists of the countries it delivers to, fetched for the user to
// read: the PDF or the Excel list into the temporary folder, or the Excel list
// into a file the user chose. Whatever file is there afterwards is opened in
// the desktop's program for it; the temporary ones are deleted at the next start.
class CountryListDownload {
public:
    // What the user sees while a list is fetched: begin gets the progress text.
    struct TransferDisplay {
        std::function<void(const QString& text)> begin;
        std::function<void()> end;
    };
    using OpenFile = std::function<void(const QString& path)>;

    // Without openFile, files open in the desktop's program for their type.
    CountryListDownload(HttpClient& http, const ProviderConfig& provider, const FolderLayout& folders,
                        TransferDisplay transferDisplay, OpenFile openFile = {});

    void openPdf();
    void openExcel();
    void saveExcelAndOpen(const QString& targetPath);

    // The name proposed for a saved Excel list.
    static QString excelFileName();

private:
    void openTemporary(const QString& url, const QString& fileName);
    // Fetches url into targetPath, then opens the file there; false when there is none.
    bool fetchAndOpen(const QString& url, const QString& targetPath);

    HttpClient& http;
    QString pdfUrl;
    QString xlsUrl;
    QString tempFolder;
    QString appDataFolder;
    TransferDisplay transferDisplay;
    OpenFile openFile;
};
