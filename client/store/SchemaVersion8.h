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

// The Content table of version 7 while its letters move out of it.
inline constexpr const char* movingContentTable = "Content_v7";
