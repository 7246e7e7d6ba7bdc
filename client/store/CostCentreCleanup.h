#pragma once

#include <QString>
#include <QStringList>

// Takes the cost centre off every unsent mailing whose cost centre is no longer
// defined; transferred mailings keep theirs. costCentreList is the list shown
// on the cost-centre page: its first entry is a heading, empty entries are no
// names. With no names every unsent mailing loses its cost centre.
// Works on a connection of its own to the database file; returns the number of
// mailings changed. Database errors are thrown.
qint64 clearUndefinedCostCentres(const QString& databasePath, const QStringList& costCentreList);
