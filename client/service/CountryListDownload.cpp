/*
 * Downloads a country list to a path and hands the file to the desktop. The three public calls
 * differ only in address and target and meet in fetchAndOpen; the two temporary ones pass through
 * openTemporary, which also marks the file for deletion. The result reports the download alone,
 * not whether a file was opened.
 */
#include "client/service/CountryListDownload.h"

#include "client/base/Localisation.h"
#include "client/base/Log.h"
#include "platform/DeleteAtNextStart.h"

#include <QFileInfo>

// The addresses and folders are copied, while the HTTP client is kept by reference and must
// outlive this object.
CountryListDownload::CountryListDownload(HttpClient& http, const ProviderConfig& provider, const FolderLayout& folders,
                                         TransferDisplay transferDisplay, OpenFile openFile)
    : http(http),
      pdfUrl(provider.validCountriesListPdfUrl),
      xlsUrl(provider.validCountriesListXlsUrl),
      tempFolder(folders.tempFolder),
      appDataFolder(folders.appDataFolder),
      transferDisplay(std::move(transferDisplay)),
      openFile(std::move(openFile)) {}

QString CountryListDownload::excelFileName() { return Localisation::text("client_text_excel_name"); }

bool CountryListDownload::openPdf() { return openTemporary(pdfUrl, QStringLiteral("Auslandszonen.pdf")); }

bool CountryListDownload::openExcel() { return openTemporary(xlsUrl, excelFileName()); }

bool CountryListDownload::saveExcelAndOpen(const QString& targetPath) { return fetchAndOpen(xlsUrl, targetPath); }

bool CountryListDownload::openTemporary(const QString& url, const QString& fileName) {
    // Plain concatenation, so the folder has to end with a separator.
    const QString target = tempFolder + fileName;
    const bool fetched = fetchAndOpen(url, target);
    // Checked by existence and not by the download's result, since a file fetched earlier needs
    // the mark as well. A failed mark is only logged.
    if (QFileInfo::exists(target) && !platform::deleteAtNextStart(appDataFolder, target))
        Log::error("Die Datei " + target + " konnte nicht zum Löschen beim nächsten Start vorgemerkt werden.");
    return fetched;
}

// A failed download keeps a file fetched earlier, which is then opened as it is.
bool CountryListDownload::fetchAndOpen(const QString& url, const QString& targetPath) {
    const QString progressText = Localisation::text("client_text_countrylist_progress");
    if (transferDisplay.begin) transferDisplay.begin(progressText);
    HttpResult result;
    // The lambda writes to the local result by reference, so the transfer must be finished when
    // runTransfer returns.
    runTransfer(transferDisplay.run, progressText, [&](const HttpClient::Progress& progress) {
        result = http.download(url, targetPath, HttpLimits::countryList, progress);
    });
    if (transferDisplay.end) transferDisplay.end();
    if (!result.ok()) Log::debug("Download der Länderliste fehlgeschlagen: " + result.message);
    if (QFileInfo::exists(targetPath)) openFile(targetPath);
    return result.ok();
}
