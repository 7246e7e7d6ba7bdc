#pragma once

#include "client/store/SchemaVersion3.h"

// The schema version this program writes; a file of a later version is refused.
inline constexpr int currentDatabaseVersion = 8;

// From version 8 on, Content holds only the letter's PDF bytes, which the
// register never reads: the recipient lives in Mailings and the letter text,
// which the register searches, in LetterText, so that a register query reads
// neither the PDFs nor their pages.
inline constexpr TableDefinition contentTable{
    "Content",
    R"sql(CREATE TABLE "Content" ("Mailing" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL , "Data" BLOB NOT NULL, FOREIGN KEY (Mailing) REFERENCES Mailings (Id) ON DELETE CASCADE))sql"};
inline constexpr TableDefinition letterTextTable{
    "LetterText",
    R"sql(CREATE TABLE "LetterText" ("Mailing" INTEGER PRIMARY KEY NOT NULL, "Text" TEXT, FOREIGN KEY (Mailing) REFERENCES Mailings (Id) ON DELETE CASCADE))sql"};

// Indexes of version 8: the stationery sets still in use and the blank pages
// of a mailing are found without walking every mailing or placeholder (when
// stationery is cleaned up, a mailing deleted, a register row read again);
// the recipients of the letters that can still be combined are counted in
// their order without sorting every unsent letter (CombinableRecipients, of
// the unsent letters outside collections only).
inline constexpr const char* version8Indexes[] = {
    R"sql(CREATE INDEX "MailingsByPaper" ON "Mailings" ("Paper"))sql",
    R"sql(CREATE INDEX "PlaceholderByMailing" ON "Placeholder" ("Mailing"))sql",
    R"sql(CREATE INDEX "CombinableRecipients" ON "Mailings" ("Recipient", "AddDateTime", "SentDateTime", "Collection") WHERE "SentDateTime" IS NULL AND "Collection" IS NULL)sql",
};

// The Content table of version 7 while its letters move out of it.
inline constexpr const char* movingContentTable = "Content_v7";
