// A country list (regions.csv) of any content: the check a downloaded list
// must pass, the list as the recognition loads it, and the region of address
// lines naming each of its countries.

#include "FuzzSupport.h"

#include "client/recognition/AddressPattern.h"
#include "client/recognition/CountryList.h"
#include "client/recognition/RegionDetection.h"
#include "common/ProviderConfig.h"

#include <QFile>

namespace {

// Few enough to keep a run fast; a list has no limit.
constexpr int namesTried = 5;

const AddressPattern& addressPattern() {
    static const AddressPattern shipped(ProviderConfig::load(VELMORA_SOURCE_DIR "/res/global.ini").addressPattern);
    return shipped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    QString defect;
    const bool usable = isCountryListText(bytes, &defect);
    expect(usable == defect.isEmpty(), "a refused list says why");

    const QString appData = scratchFolder();
    {
        QFile out(appData + "regions.csv");
        expect(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file can be written");
        out.write(bytes);
    }
    discardCountryList();
    // The shipped list is only copied when the application data folder has none.
    expect(EnsureCountryList(QStringLiteral("/nonexistent/"), appData), "a list that is there loads");
    const QStringList names = loadedCountryList();
    if (usable) expect(!names.isEmpty(), "a usable list has a country");

    for (const QString& name : names.mid(0, namesTried)) {
        // The postal-code line above is what an address abroad ends with.
        const int region =
            DetectRegion(names, name + QStringLiteral(" Süd"), QStringLiteral("75008 Paris"), addressPattern());
        expect(region != region::noAddress, "an address naming a listed country has a region");
    }
    return 0;
}
