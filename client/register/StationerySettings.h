#pragma once

#include "client/store/Database.h"
#include "client/store/StationeryStore.h"

#include <QList>
#include <QString>
#include <QStringList>

// The stationery sets of the settings page, as [paper] pairs and
// withoutisdefault of Velmora.ini keep them: the three fields of every set
// joined with ";", the default set's fields first.
struct StationerySettings {
    QList<StationerySet> sets;     // in page order, the default set first
    bool withoutIsDefault = true;  // new mailings get no stationery
    bool malformed = false;        // a field count that is no multiple of 3: no sets

    static StationerySettings parse(const QString& pairs, bool withoutIsDefault);
    static StationerySettings load(const QString& velmoraIni);
};

// One panel of the settings page as the user left it.
struct StationeryPanel {
    StationerySet set;
    bool isDefault = false;
};

// What the panels store: each field without ";" and trimmed; a panel without
// any path is dropped; an empty name becomes the file name (without folder and
// extension) of the first path given; the first panel marked default goes in
// front. Writes [paper] pairs and withoutisdefault; a write error is logged and
// given in writeError. The settings are returned also when they could not be written.
StationerySettings saveStationerySettings(const QString& velmoraIni, const QList<StationeryPanel>& panels,
                                          QString* writeError = nullptr);

// The stationery menus after a rebuild: their entries in order (the first one
// is the stationery of new mailings) and the panels the settings page shows.
struct StationeryMenu {
    QStringList entries;
    QList<StationeryPanel> panels;
    int removedSets = 0;  // unused stored copies deleted: the vacuum timer starts
};

// Matches the stored sets with the settings: every stored copy void, each set
// of the settings registered (revived or stored anew), "Ohne" first when no
// set is the default and last otherwise, then void copies that no mailing
// uses removed. Database errors are thrown.
StationeryMenu rebuildStationery(Database& database, const StationerySettings& settings);
