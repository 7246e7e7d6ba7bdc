#pragma once

#include "client/register/CollectionGroup.h"
#include "client/register/OptionCommands.h"
#include "client/register/RegisterRow.h"

#include <QList>
#include <QString>

#include <functional>

class Database;

// What combining a group did.
struct CombineOutcome {
    bool combined = false;
    QString failure;  // the text for the user when nothing was combined
    // The collection as written: its id (the head's) and its envelope options.
    qint32 collectionId = 0;
    bool duplex = false;
    bool c4 = false;
};

// The commands that make and undo collections. A collection is addressed by
// its head, the first letter: Collection = the head's id in every member's
// row, CollectionIndex = 1 for the head and 2, 3, … for the others in
// envelope order. The head's options are the collection's; every member keeps
// its own stationery. Only unsent letters are ever touched.
namespace CollectionCommands {

// Why the checked rows cannot be combined by hand (one of them is a
// collection already, or fewer than two are checked); empty when they can.
QString manualCombinationRefusal(const QList<RegisterRow>& checkedRows);

// Combines the letters in their order into one envelope, inside the savepoint
// "Implode": all or nothing. The envelope is chosen from the total of pages
// and blank pages: more than 380 abroad or 12000 otherwise is refused; abroad
// more than 8 need C4 (unless two-sided up to 16) and more than 190 two-sided
// printing; otherwise 9 to 190 go in C4, more than 190 in the standard
// envelope (as a parcel) and more than 6000 two-sided. The head's print mode,
// envelope and region are taken as stored when the combination runs, not as
// the group read them: another program may have changed them meanwhile. A letter that has been
// sent, deleted or put into another collection since the group was read fails
// the whole combination. A database error fails it too, with the message of
// StoreFailure.h. Never throws.
CombineOutcome combineGroup(Database& database, const CollectionGroup& group);

// Separates the checked collections into single letters, inside the savepoint
// "SeparateCollections", after `confirm` agreed to the question. Each letter
// keeps its own options; one of one page goes back to one-sided printing.
// No checked collection: refused with the notice. A database error comes back
// as the failed `stored` outcome.
CommandOutcome separateCollections(Database& database, const QList<RegisterRow>& checkedRows,
                                   const std::function<bool(const QString& question)>& confirm);

// The notice after a successful combination.
QString combinedNotice();

}  // namespace CollectionCommands
