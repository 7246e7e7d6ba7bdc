#pragma once

#include "client/store/Database.h"

#include "store/CurrentDatabase.h"

#include <QFile>
#include <QString>

// A current register of `count` unsent, checked letters to inland recipients,
// each with a PDF of its own, spread over many pages of the file.
inline void storeLetters(const QString& path, const QString& ini, int count) {
    Database database = openCurrentDatabase(path, ini);
    database.begin();
    for (int i = 0; i < count; ++i) {
        database.addTextParameter(":Added", QStringLiteral("2027-01-04 10:00:00.%1").arg(i, 3, 10, QChar(u'0')));
        database.addTextParameter(":Recipient", QStringLiteral("Empfänger %1\nHauptstr. 1\n12345 Berlin").arg(i));
        database.execute(
            "INSERT INTO Mailings (PageCount, Region, AddDateTime, Selected, Recipient) "
            "VALUES (1, 1, :Added, 1, :Recipient)");
        database.addIntegerParameter(":Id", database.lastInsertId());
        database.addBlobParameter(":Data", QByteArray(1500, char('a' + i % 26)));
        database.execute("INSERT INTO Content (Mailing, Data) VALUES (:Id, :Data)");
    }
    database.commit();
}

// Other bytes over the page in the middle of the file, as a bad copy leaves it.
inline bool overwriteMiddlePage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = file.readAll();
    const qsizetype middle = (bytes.size() / 4096 / 2) * 4096;
    for (qsizetype i = middle; i < middle + 4096; ++i) bytes[i] = char(i * 7919 % 251);
    return file.seek(0) && file.write(bytes) == bytes.size();
}
