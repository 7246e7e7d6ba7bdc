// A settings document (settings.xml) of any content, as the client processes
// the stored one after every settings exchange: the values, the notices, the
// credentials' state, the balance and the latest processing date.

#include "FuzzSupport.h"

#include "client/service/HttpClient.h"
#include "client/service/SettingsExchange.h"

#include <QFile>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    FolderLayout folders;
    folders.appDataFolder = scratchFolder();
    {
        QFile out(folders.appDataFolder + "settings.xml");
        expect(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file can be written");
        out.write(bytes);
    }

    static HttpClient http;  // not used: processing the stored document needs no transfer
    ServiceSettingsValues values;
    SettingsExchange exchange(http, ProviderConfig(), folders, values, {});
    const SettingsExchangeResult result = exchange.process(SettingsExchange::Processing::Complete);

    expect(result.documentRead == isAcceptableSettingsDocument(bytes), "an acceptable document is read");
    expect(result.balance == -1 || std::isfinite(result.balance), "the balance is a number or hidden");
    expect(result.latestProcessingDate.isValid() && result.latestProcessingDate >= QDate::currentDate(),
           "the latest processing date lies ahead");
    for (const char* price : {"postage1", "pagebw", "page4c", "vat", "c4envelope"})
        expect(std::isfinite(values.number(price)), "a price is a number");
    return 0;
}
