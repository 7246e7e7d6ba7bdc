#pragma once

#include "client/store/Database.h"
#include "client/store/SchemaMigration.h"

// A main.db at the current schema version, created or migrated without a
// progress display.
inline Database openCurrentDatabase(const QString& path, const QString& velmoraIni) {
    struct NoProgress : MigrationProgress {
        void begin(const QString&) override {}
        void setValue(int) override {}
        void setText(const QString&) override {}
        void end() override {}
    } progress;
    Database database(path);
    prepareDatabaseFile(database);
    migrateSchema(database, velmoraIni, progress);
    return database;
}
