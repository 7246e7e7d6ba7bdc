#pragma once

#include <QString>
#include <QStringList>

// Fills a fresh main.db at path with `mailings` unsent mailings: a tenth of
// them in collections of 2 to 5 letters, some with blank-page placeholders,
// stationery sets and cost centres, recipients of 3 to 6 lines, part of them
// with a sender line. The same count always gives the same file.
void generateBenchDatabase(const QString& path, int mailings);

// The cost centres the generated mailings carry.
QStringList benchCostCentres();
