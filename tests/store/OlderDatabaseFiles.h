#pragma once

// Files of the schema versions before the current one, laid out as those
// versions of the program left them, each with one stored mailing.

#include "client/store/Database.h"
#include "client/store/SchemaVersion3.h"

// A version-3 file with one stored mailing.
inline void buildVersion3File(Database& db) {
    for (const TableDefinition& table : version3Tables) db.execute(table.createStatement);
    db.execute(R"(CREATE TABLE "Meta" ("DatabaseVersion" NUMERIC NOT NULL))");
    db.execute("INSERT INTO Meta (DatabaseVersion) VALUES (3)");
    db.execute("INSERT INTO Mailings (Id, AddDateTime) VALUES (1, '2020-01-01 10:00:00.000')");
    db.execute("INSERT INTO Content (Mailing, Data) VALUES (1, X'25504446')");
}

inline void buildVersion4File(Database& db) {
    buildVersion3File(db);
    db.execute(R"(ALTER TABLE Mailings ADD COLUMN "CostCentre" TEXT)");
    db.execute("UPDATE Meta SET DatabaseVersion = 4");
}

inline void buildVersion5File(Database& db) {
    buildVersion4File(db);
    db.execute(R"(ALTER TABLE Mailings ADD COLUMN "ProcessDateTime" DATETIME)");
    db.execute(R"(ALTER TABLE Mailings ADD COLUMN "CanceledDateTime" DATETIME)");
    db.execute("UPDATE Meta SET DatabaseVersion = 5");
}

inline void buildVersion6File(Database& db) {
    buildVersion5File(db);
    db.execute(R"(CREATE TABLE "UnfinishedMailings" ("Mailing" INTEGER PRIMARY KEY NOT NULL, )"
               R"(FOREIGN KEY (Mailing) REFERENCES Mailings (Id) ON DELETE CASCADE))");
    db.execute(R"(CREATE TABLE "OwedDeletions" ("Path" TEXT PRIMARY KEY NOT NULL))");
    db.execute("UPDATE Meta SET DatabaseVersion = 6");
}

// A version-7 file: its letters still keep recipient, text and PDF in one Content row.
inline void buildVersion7File(Database& db) {
    buildVersion6File(db);
    db.execute(R"(ALTER TABLE Mailings ADD COLUMN "RecipientRecognised" INTEGER NOT NULL DEFAULT 0)");
    db.execute("UPDATE Meta SET DatabaseVersion = 7");
}
