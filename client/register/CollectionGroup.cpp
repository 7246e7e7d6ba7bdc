/*
 * Counts and reorders the letters of a future collection in memory; the letter at position 0
 * decides print mode and region for the whole group.
 */
#include "client/register/CollectionGroup.h"

#include "client/store/LetterLimits.h"
#include "client/store/MailingTypes.h"

CollectionPages collectionPages(const CollectionGroup& group) {
    CollectionPages pages;
    const bool twoSided = !group.isEmpty() && group.first().duplex;
    for (const CollectionLetter& letter : group) {
        pages.pages += letter.pageCount;
        // Only the head's print mode counts. Letters of 3, 2 and 1 pages under a two-sided head
        // make 6 pages and 2 blanks, total 8; under a one-sided head the total is 6.
        if (twoSided && letter.pageCount % 2 != 0) ++pages.blank;
    }
    return pages;
}

QString duplexWarning(const CollectionGroup& group) {
    if (group.isEmpty()) return {};
    const int total = collectionPages(group).total();
    const bool toAbroad = group.first().region == region::abroad;
    // Above these same limits chooseEnvelope turns on two-sided printing.
    const int limit = toAbroad ? letterLimits::maxSheetsAbroad : letterLimits::maxSheets;
    if (total <= limit) return {};
    return QStringLiteral(
               "Die aus dieser Zusammenfassung resultierende %1 mit %2 Seiten überschreitet im einseitigen Druck "
               "(Simplex-Druck) die maximale Anzahl von %3 Bögen. Sie muss daher doppelseitig (Duplex-Druck) gedruckt "
               "werden. Um einen einseitigen Druck beizubehalten, reduzieren Sie die Anzahl der Bögen auf maximal %3 "
               "durch Klick auf \"Nicht verwenden\" bestimmter Einzelsendungen.")
        .arg(toAbroad ? QStringLiteral("Auslandssendung") : QStringLiteral("Sendung"))
        .arg(total)
        .arg(limit);
}

// Moving position 1 up makes another letter the head, so page total and warning have to be worked
// out again.
void moveLetterUp(CollectionGroup& group, int position) {
    if (position > 0 && position < group.size()) group.swapItemsAt(position, position - 1);
}

void moveLetterDown(CollectionGroup& group, int position) {
    if (position >= 0 && position + 1 < group.size()) group.swapItemsAt(position, position + 1);
}

bool dropLetter(CollectionGroup& group, int position) {
    // With two letters or fewer the position is not looked at.
    if (group.size() <= 2) {
        group.clear();
        return false;
    }
    if (position >= 0 && position < group.size()) group.removeAt(position);
    return true;
}
