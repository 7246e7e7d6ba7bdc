#pragma once

#include <QString>
#include <QStringList>

// The cost centres of the settings page: up to 99 names in table order, empty
// rows included, and the row marked as the default of new letters.
struct CostCentreTable {
    static constexpr int rows = 99;
    QStringList names;
    int defaultRow = -1;  // index into names, -1 for none

    // The names that are not empty, in row order.
    QStringList definedNames() const;

    // Reads [userdata] costcentre and defaultcostcentre, the names made valid
    // without a word.
    static CostCentreTable load(const QString& velmoraIni);
    // Writes both keys: the defined names, and the default's position among
    // them (from 1; 0 for none). Throws profile::WriteError.
    void save(const QString& velmoraIni) const;
};

// What validation changed: names that lost characters, names cut to 18 characters.
struct CostCentreCorrections {
    int changed = 0;
    int shortened = 0;
};

// Makes the names valid: "Ohne" (any case) is reserved and emptied; only
// a-z, A-Z, digits, "-", "_" and inner blanks stay; at most 18 characters.
CostCentreCorrections validateCostCentres(QStringList& names);

// The messages that tell the user what validation changed, in order.
QStringList costCentreCorrectionMessages(const CostCentreCorrections& corrections);
