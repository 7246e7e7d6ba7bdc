#pragma once

#include <QList>
#include <QString>

// One letter of a group that is to become a collection, as the combine window
// lists it.
struct CollectionLetter {
    qint32 id = 0;      // Mailings.Id
    QString recipient;  // shortened: without a leading sender line
    qint32 pageCount = 0;
    qint32 region = 0;  // Mailings.Region
    bool duplex = false;
    bool c4 = false;
    QString added;  // AddDateTime as stored
};

// The letters of one envelope in their future order: the first is the head,
// whose options the collection takes.
using CollectionGroup = QList<CollectionLetter>;

// Sheets of a group: its pages plus the blank pages that two-sided printing
// inserts so that every letter starts on a sheet of its own (one after every
// letter with an odd page count, when the head is printed on both sides).
struct CollectionPages {
    int pages = 0;
    int blank = 0;
    int total() const { return pages + blank; }
};
CollectionPages collectionPages(const CollectionGroup& group);

// The warning that the group, printed on one side, exceeds the sheets of one
// envelope and must be printed on both sides; empty when it does not.
QString duplexWarning(const CollectionGroup& group);

// The order changes of the combine window; the position must lie within the group.
void moveLetterUp(CollectionGroup& group, int position);
void moveLetterDown(CollectionGroup& group, int position);

// "Do not use": a group of more than two letters loses the letter; a group of
// two is no group any more and the whole group goes (false, the group is left
// empty).
bool dropLetter(CollectionGroup& group, int position);
