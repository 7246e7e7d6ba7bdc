#include "client/service/CountryListDownload.h"

#include "client/core/Localisation.h"
#include "client/core/Log.h"
#include "client/core/UserNotice.h"
#include "platform/DeleteAtNextStart.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

void openWithDesktop(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace

CountryListDownload::CountryListDownload(HttpClient& http, const ProviderConfig& provider,
                                         const FolderLayout& folders, TransferDisplay transferDisplay,
                                         OpenFile openFile)
    : http(http),
      pdfUrl(provider.validCountriesListPdfUrl),
      xlsUrl(provider.validCountriesListXlsUrl),
      tempFolder(folders.tempFolder),
      appDataFolder(folders.appDataFolder),
      transferDisplay(std::move(transferDisplay)),
      openFile(openFile ? std::move(openFile) : openWithDesktop) {}

QString CountryListDownload::excelFileName() {
    return Localisation::text("client_text_excel_name");
}

void CountryListDownload::openPdf() {
    openTemporary(pdfUrl, QStringLiteral("Auslandszonen.pdf"));
}

void CountryListDownload::openExcel() {
    openTemporary(xlsUrl, excelFileName());
}

void CountryListDownload::saveExcelAndOpen(const QString& targetPath) {
    fetchAndOpen(xlsUrl, targetPath);
}

void CountryListDownload::openTemporary(const QString& url, const QString& fileName) {
    const QString target = tempFolder + fileName;
    if (fetchAndOpen(url, target) && !platform::deleteAtNextStart(appDataFolder, target))
        Log::error("Die Datei " + target + " konnte nicht zum Löschen beim nächsten Start vorgemerkt werden.");
}

// A failed download keeps a file fetched earlier, which is then opened as it is.
bool CountryListDownload::fetchAndOpen(const QString& url, const QString& targetPath) {
    if (transferDisplay.begin) transferDisplay.begin(Localisation::text("client_text_countrylist_progress"));
    const HttpResult result = http.download(url, targetPath);
    if (transferDisplay.end) transferDisplay.end();
    if (!result.ok()) {
        Log::debug("Download der Länderliste fehlgeschlagen: " + result.message);
        showUserNotice(Localisation::text("client_error_download_countries"));
    }
    if (!QFileInfo::exists(targetPath)) return false;
    openFile(targetPath);
    return true;
}
