/*
 * Plans the extra pages needed when the members of a collection are printed two-sided as one
 * document. readActivePlaceholders loads the stored placeholders of a member, and planBlankPages
 * shifts them to positions in the whole document and adds a separator page where needed. The
 * planned list is shared state: its size enters the offset of the next member, so members must be
 * handled in order with the same list.
 */
#include "client/store/DuplexBlankPages.h"

#include "client/base/Log.h"

UnmodifiedPlaceholders readActivePlaceholders(Database& database, qint64 mailingId) {
    database.addIntegerParameter(":Mailing", mailingId);
    UnmodifiedPlaceholders placeholders;
    // The query yields type, position, mode, while the struct takes type, mode, position; hence
    // the column order 0, 2, 1.
    for (QueryResult row =
             database.query(QStringLiteral("Select Type, Position, Mode FROM Placeholder WHERE Mailing = :Mailing "
                                           "AND Type IN (1, 2) AND Mode = 1 ORDER BY Position ASC"));
         !row.eof(); row.next())
        placeholders << UnmodifiedPlaceholder{int(row.columnInt64(0)), int(row.columnInt64(2)),
                                              int(row.columnInt64(1))};
    return placeholders;
}

void planBlankPages(QList<AdaptedPlaceholder>& planned, const DuplexMember& member,
                    const UnmodifiedPlaceholders& activePlaceholders) {
    // Pages before the member: the letter pages of the members before it and
    // the blank pages planned for them.
    const int offset = int(planned.size()) + member.start - 1;
    Log::debug(QStringLiteral("Hole die ggf. vorhandenen Placeholder der Sendung %1. Das Offset beträgt %2.")
                   .arg(member.id)
                   .arg(offset));
    // The offset was fixed before this loop and must not be recomputed in it, as the list grows
    // with each pass. With start 4 and one page already planned it is 1 + 4 - 1 = 4, so a
    // placeholder at position 2 lands on page 6.
    for (const UnmodifiedPlaceholder& placeholder : activePlaceholders) {
        planned << AdaptedPlaceholder{placeholder.type, placeholder.position + offset};
        Log::debug(QStringLiteral("Verarbeite eine Placeholder-Zeile vom Typ %1 an Position %2 mit "
                                  "einem Offset von %3")
                       .arg(placeholder.type)
                       .arg(placeholder.position)
                       .arg(offset));
    }
    const int added = int(activePlaceholders.size());
    Log::debug(QStringLiteral("Prüfe ob eine Bestandteiltrennerleerseite vermerkt werden muss. In "
                              "Iteration wurden bisher %1 Platzhalterseiten vorgemerkt.")
                   .arg(added));
    Log::debug(QStringLiteral("Die Werte lauten: Offset für alle folgenden Leerseiten: %1 / In dieser "
                              "Iteration hinzugefügte Seiten: %2 / Bestandteilseitenanzahl: %3")
                   .arg(offset)
                   .arg(added)
                   .arg(member.pageCount));
    // The page on which the following member would begin. With offset 4, one placeholder and 3
    // pages it is 9, a front side, so nothing is added.
    const int next = offset + added + member.pageCount + 1;
    if (next % 2 != 0) {
        Log::debug(
            QStringLiteral("Da der nächste Bestandteil an einer Position mit einer ungeraden "
                           "Seitenzahl eingefügt werden wird, wird keine Porto-sparen-Leerseite "
                           "benötigt"));
        return;
    }
    // Type 0 marks the separator. With offset 4, no placeholder and 3 pages, next is 8, a reverse
    // side; the blank takes page 8 and the following member starts on page 9.
    planned << AdaptedPlaceholder{0, next};
    Log::debug(QStringLiteral("Da der nächste Bestandteil an einer Position mit einer geraden Seitenzahl "
                              "eingefügt werden würde, wurde eine einzufügende Porto-sparen-Leerseite an "
                              "Position %1 vermerkt")
                   .arg(next));
}
