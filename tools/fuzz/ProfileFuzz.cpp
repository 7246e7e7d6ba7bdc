// A profile (INI) file of any content: the provider configuration and the
// login data read from it, and an entry written into it and read back, alone
// and as the stored list of cost centres.

#include "FuzzSupport.h"

#include "client/service/StoredLoginData.h"
#include "common/CostCentreList.h"
#include "common/ProfileFile.h"
#include "common/ProviderConfig.h"

#include <QFile>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// A name of a section or key: a few letters, so that the file's own names are met.
QString shortName(FuzzedDataProvider& input) {
    QString name;
    for (int n = input.ConsumeIntegralInRange(1, 3); n > 0; --n)
        name += QChar(u'a' + input.ConsumeIntegralInRange(0, 3));
    return name;
}

// The value a profile read gives back for a written value: blanks around it
// dropped, then one pair of surrounding double quotes.
QString asRead(const QString& written) {
    QString value = written.trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) value = value.mid(1, value.size() - 2);
    return value;
}

void writeAndReadBack(const QString& file, const QString& section, const QString& key, const QString& value) {
    try {
        profile::writeString(file, section, key, value);
    } catch (const profile::WriteError&) {
        expect(value.contains(u'\n') || value.contains(u'\r'), "only an entry of several lines is refused");
        return;
    }
    expect(profile::readString(file, section, key) == asRead(value), "a written entry reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const QString section = shortName(input);
    const QString key = shortName(input);
    const QString value = QString::fromStdString(input.ConsumeRandomLengthString(80));
    QStringList costCentres;
    for (int n = input.ConsumeIntegralInRange(0, 3); n > 0; --n) {
        const QString name = QString::fromStdString(input.ConsumeRandomLengthString(20));
        if (!name.isEmpty() && !name.contains(u'\n') && !name.contains(u'\r')) costCentres << name;
    }

    const QString file = scratchFolder() + "Velmora.ini";
    {
        QFile out(file);
        expect(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file can be written");
        const std::string content = input.ConsumeRemainingBytesAsString();
        out.write(content.data(), qint64(content.size()));
    }

    const ProviderConfig provider = ProviderConfig::load(file);
    provider.missingRequiredKeys();
    // No application object: the keyring is unreachable at once, the file alone is read.
    storedlogin::load(file, PasswordKeyring());
    storedlogin::passwordPlace(file);
    costcentres::fromStoredValue(profile::readString(file, "userdata", "costcentre"));
    profile::readBool(file, section, key, true);

    writeAndReadBack(file, section, key, value);
    writeAndReadBack(file, "userdata", "costcentre", costcentres::toStoredValue(costCentres));
    expect(costcentres::fromStoredValue(profile::readString(file, "userdata", "costcentre")) == costCentres,
           "the stored cost centres read back");
    return 0;
}
