#pragma once

#include "client/store/Database.h"

#include <QByteArray>

#include <optional>

// The two stored parts of a stationery set, each a PDF file: the paper of a
// letter's first page and the paper of all following pages. A part that is
// not stored is absent.
struct StationeryParts {
    std::optional<QByteArray> firstPage;
    std::optional<QByteArray> otherPages;
};

// Reads the parts of the set with the id from the Paper table; a set that does
// not exist has neither part. Database errors are thrown.
StationeryParts readStationeryParts(Database& database, int paperId);
