/*
 * Keeps the stationery sets as one ";"-joined text of field triples in the ini file and turns them
 * into menu entries and settings panels. load() hands the two stored values to parse();
 * saveStationerySettings() builds the same text from the panels and returns what parse() makes of
 * it. rebuildStationery() takes such settings and matches the database with them.
 */
#include "client/register/StationerySettings.h"

#include "client/base/Log.h"
#include "common/ProfileFile.h"

#include <QFileInfo>

namespace {

// A ";" inside a field would shift the fields after it, so "A;B" is kept as "AB".
QString cleanField(const QString& field) { return QString(field).remove(';').trimmed(); }

}  // namespace

StationerySettings StationerySettings::parse(const QString& pairs, bool withoutIsDefault) {
    StationerySettings settings;
    settings.withoutIsDefault = withoutIsDefault;
    // An empty text splits into one empty field and so counts as malformed; six fields give two
    // sets.
    const QStringList fields = pairs.split(';');
    if (fields.size() % 3 != 0) {
        settings.malformed = true;
        return settings;
    }
    for (qsizetype i = 0; i < fields.size(); i += 3)
        settings.sets << StationerySet{fields[i], fields[i + 1], fields[i + 2]};
    return settings;
}

StationerySettings StationerySettings::load(const QString& velmoraIni) {
    return parse(profile::readString(velmoraIni, "paper", "pairs"),
                 profile::readBool(velmoraIni, "paper", "withoutisdefault", true));
}

StationerySettings saveStationerySettings(const QString& velmoraIni, const QList<StationeryPanel>& panels,
                                          QString* writeError) {
    QStringList fields;
    bool haveDefault = false;
    for (const StationeryPanel& panel : panels) {
        StationerySet set{cleanField(panel.set.name), cleanField(panel.set.firstPagePath),
                          cleanField(panel.set.otherPagesPath)};
        // Skipped before the default mark is looked at, so a dropped panel cannot become the
        // default.
        if (set.firstPagePath.isEmpty() && set.otherPagesPath.isEmpty()) continue;
        if (set.name.isEmpty())
            set.name =
                QFileInfo(set.firstPagePath.isEmpty() ? set.otherPagesPath : set.firstPagePath).completeBaseName();
        const QStringList setFields{set.name, set.firstPagePath, set.otherPagesPath};
        if (panel.isDefault && !haveDefault) {
            // The place in front is what marks the default in the stored text.
            fields = setFields + fields;
            haveDefault = true;
        } else {
            fields += setFields;
        }
    }
    const QString pairs = fields.join(';');
    try {
        profile::writeString(velmoraIni, "paper", "pairs", pairs);
        profile::writeBool(velmoraIni, "paper", "withoutisdefault", !haveDefault);
    } catch (const profile::WriteError& error) {
        Log::error(QString::fromUtf8(error.what()));
        if (writeError) *writeError = QString::fromUtf8(error.what());
    }
    return StationerySettings::parse(pairs, !haveDefault);
}

StationeryMenu rebuildStationery(Database& database, const StationerySettings& settings) {
    StationeryMenu menu;
    // Has to come before the sets are registered, or it would void those as well.
    StationeryStore::markAllVoid(database);
    const auto add = [&](const StationerySet& set) {
        // A set for which registerSet() gives no entry still keeps its panel.
        if (const std::optional<QString> entry = StationeryStore::registerSet(database, set)) menu.entries << *entry;
    };
    const StationerySet none{StationeryStore::reservedNone, {}, {}};
    if (settings.withoutIsDefault) add(none);
    if (settings.malformed) {
        menu.panels << StationeryPanel{};
    } else {
        for (const StationerySet& set : settings.sets) {
            menu.panels << StationeryPanel{set, false};
            add(set);
        }
        if (!settings.withoutIsDefault && !menu.panels.isEmpty()) menu.panels.first().isDefault = true;
    }
    if (!settings.withoutIsDefault) add(none);
    if (menu.entries.isEmpty()) {
        Log::debug(
            QStringLiteral("Da keine Briefpapiersätze in der Konfigurationsdatei hinterlegt sind, wird nur der "
                           "Menüpunkt \"Ohne\" dem Briefpapierkontextmenü hinzugefügt"));
        menu.entries << StationeryStore::without;
    }
    // Comes last, so that copies the settings still name are registered again before void ones are
    // deleted.
    menu.removedSets = StationeryStore::removeUnused(database);
    return menu;
}
