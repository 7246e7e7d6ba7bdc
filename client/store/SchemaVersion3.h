/*
 * Supplies the CREATE TABLE statements as compile-time data, each paired with its table's name.
 * Mailings is the parent table: Content holds at most one row per mailing, Placeholder any number,
 * and both go with their mailing when it is deleted. SQLite carries out that cascade only while
 * foreign key enforcement is on for the connection.
 */
#pragma once

#include <array>

// The tables of schema version 3 in creation order. Versions 4, 5 and 7 only
// add columns to Mailings (and 6 tables of its own), so these statements also
// lay out every new file.
struct TableDefinition {
    const char* name;
    const char* createStatement;
};

// Mailings.Paper has no foreign key, so code that deletes Paper rows must check for use itself.
// SQLite treats NULLs as distinct in the UNIQUE pair: two mailings with (NULL, NULL) are accepted,
// two with (5, 1) are not.
inline constexpr std::array<TableDefinition, 4> version3Tables{{
    {"Mailings",
     R"sql(CREATE TABLE "Mailings" ("Id" INTEGER PRIMARY KEY,"PageCount" INTEGER,"Region" INTEGER,"Color" INTEGER,"Duplex" INTEGER,"C4" INTEGER,"CertifiedMail" INTEGER,"PaymentForm" INTEGER,)sql"
     R"sql("Selected" INTEGER,"AddDateTime" DATETIME NOT NULL,"SentDateTime" DATETIME,"Production" INTEGER,"ProductionVAT" INTEGER,"Postage" INTEGER,"PostageVAT" Integer,)sql"
     R"sql("Collection" Integer, "CollectionIndex" Integer, "Paper" INTEGER, UNIQUE (Collection, CollectionIndex),  FOREIGN KEY (Collection) REFERENCES Mailings (Id) ON DELETE CASCADE))sql"},
    {"Content",
     R"sql(CREATE TABLE "Content" ("Mailing" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL , "Recipient" TEXT, "Text" TEXT, "Data" BLOB NOT NULL, FOREIGN KEY (Mailing) REFERENCES Mailings (Id) ON DELETE CASCADE))sql"},
    {"Paper",
     R"sql(CREATE TABLE "Paper" ("Id" INTEGER PRIMARY KEY  AUTOINCREMENT  NOT NULL  UNIQUE , "Name" TEXT NOT NULL , "PageOne" BLOB, "PageOneHash" TEXT, "OtherPages" BLOB, "OtherPagesHash" TEXT, "Void" INTEGER NOT NULL  DEFAULT 0))sql"},
    {"Placeholder",
     R"sql(CREATE  TABLE "Placeholder" ("Id" INTEGER PRIMARY KEY  AUTOINCREMENT  NOT NULL , "Mailing" INTEGER NOT NULL , "Position" INTEGER NOT NULL)sql"
     R"sql( , "Type" INTEGER NOT NULL, "Mode" INTEGER NOT NULL  DEFAULT 0, FOREIGN KEY (Mailing) REFERENCES Mailings (Id) ON DELETE CASCADE))sql"},
}};
