#pragma once

#include "client/store/Database.h"

#include <QString>

#include <optional>

// A stationery set as the settings keep it: its name and the paths of the PDF
// files laid under a letter's first page and under every further page (either
// path may be empty).
struct StationerySet {
    QString name;
    QString firstPagePath;
    QString otherPagesPath;

    bool operator==(const StationerySet&) const = default;
};

// The stored copies of the sets in the Paper table. A row is void while no set
// of the settings matches it; void rows stay as long as a mailing uses them.
namespace StationeryStore {

// The menu entry for no stationery, and the reserved set name that stands for it.
inline const QString without = QStringLiteral("Ohne");
inline const QString reservedNone = QStringLiteral("<none>");

// Marks every stored set void before the settings are matched again.
void markAllVoid(Database& database);

// Matches the set with its stored copy by name and the MD5 of both files,
// reviving that copy, or stores a new copy of the files. Returns the menu
// entry the set adds ("Ohne" for "<none>"); nothing for a set without name
// or paths, or whose file is missing or no readable PDF (logged). Database
// errors are thrown.
std::optional<QString> registerSet(Database& database, const StationerySet& set);

// Deletes void sets that no mailing uses; returns how many.
int removeUnused(Database& database);

// The set a menu entry of this name assigns: the newest stored copy of the
// name; nothing for "Ohne" or an unknown name.
std::optional<qint64> newestSetId(Database& database, const QString& name);

bool isVoid(Database& database, qint64 setId);

}  // namespace StationeryStore
