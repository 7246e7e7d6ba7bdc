/*
 * Reads and writes the cost centre names and the default among them in an ini file. load cleans
 * the names with validateCostCentres and only then resolves the default; save writes the non-empty
 * names and the default's position among them. In memory the default is a row counted from 0, in
 * the file a position counted from 1. costCentreCorrectionMessages words the counts that
 * validateCostCentres returns.
 */
#include "client/register/CostCentreSettings.h"

#include "common/CostCentreList.h"
#include "common/ProfileFile.h"

namespace {

// costCentreCorrectionMessages spells this number out in its text.
constexpr int longestName = 18;

bool allowed(QChar c) {
    // Lower case serves the test only; the name keeps its capitals. Umlauts and ß fail: "Küche"
    // becomes "Kche".
    const char16_t u = c.toLower().unicode();
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' || u == ' ';
}

}  // namespace

QStringList CostCentreTable::definedNames() const {
    QStringList defined;
    for (const QString& name : names) {
        if (!name.isEmpty()) defined << name;
    }
    return defined;
}

CostCentreTable CostCentreTable::load(const QString& velmoraIni) {
    CostCentreTable table;
    table.names = costcentres::fromStoredValue(profile::readString(velmoraIni, "userdata", "costcentre"));
    table.names = table.names.mid(0, rows);
    validateCostCentres(table.names);
    const int position = profile::readInt(velmoraIni, "userdata", "defaultcostcentre", 1);
    // Validation may have emptied the chosen name, and save writes 0 when there is no default; in
    // both cases defaultRow keeps its initial value.
    if (position >= 1 && position <= table.names.size() && !table.names[position - 1].isEmpty())
        table.defaultRow = position - 1;
    return table;
}

void CostCentreTable::save(const QString& velmoraIni) const {
    int defaultPosition = 0;
    int position = 0;
    for (int row = 0; row < names.size(); ++row) {
        if (names[row].isEmpty()) continue;
        // Empty rows do not count, as definedNames leaves them out: with names in rows 1 and 3 and
        // defaultRow 3, the position written is 2.
        ++position;
        if (row == defaultRow) defaultPosition = position;
    }
    profile::writeString(velmoraIni, "userdata", "costcentre", costcentres::toStoredValue(definedNames()));
    profile::writeInt(velmoraIni, "userdata", "defaultcostcentre", defaultPosition);
}

CostCentreCorrections validateCostCentres(QStringList& names) {
    CostCentreCorrections corrections;
    for (QString& name : names) {
        // Cleared before the comparison below, so that this name is not counted as a correction.
        if (name.trimmed().compare(QStringLiteral("Ohne"), Qt::CaseInsensitive) == 0) name.clear();
    }
    for (QString& name : names) {
        QString kept;
        for (const QChar c : name) {
            if (allowed(c)) kept += c;
        }
        kept = kept.trimmed();
        if (kept != name) {
            name = kept;
            ++corrections.changed;
        }
    }
    for (QString& name : names) {
        // Measured after the cleaning: 20 characters of which 3 are not allowed leave 17 and are
        // not shortened. One name can count in both numbers.
        if (name.size() > longestName) {
            name.truncate(longestName);
            ++corrections.shortened;
        }
    }
    return corrections;
}

QStringList costCentreCorrectionMessages(const CostCentreCorrections& corrections) {
    QStringList messages;
    const QString rule = QStringLiteral(
        "Die Bezeichnungen der Kostenstellen dürfen nur aus Buchstaben (ohne Sonderzeichen), Ziffern, Leerzeichen "
        "(jedoch nicht am Anfang und Ende) und den Zeichen \"-\" und \"_\" bestehen. ");
    if (corrections.changed == 1)
        messages << rule +
                        QStringLiteral("Bei einer Kostenstellenbezeichnung wurden daher ungültige Zeichen entfernt.");
    else if (corrections.changed > 1)
        messages << rule + QStringLiteral("Bei %1 Kostenstellenbezeichnungen wurden daher ungültige Zeichen entfernt.")
                               .arg(corrections.changed);
    const QString length = QStringLiteral("Die Bezeichnungen der Kostenstellen dürfen maximal 18 Zeichen lang sein. ");
    if (corrections.shortened == 1)
        messages << length + QStringLiteral("Daher wurde eine Bezeichnung automatisch gekürzt.");
    else if (corrections.shortened > 1)
        messages << length +
                        QStringLiteral("Daher wurden %1 Bezeichnungen automatisch gekürzt.").arg(corrections.shortened);
    return messages;
}
