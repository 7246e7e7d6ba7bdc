#pragma once

#include "client/register/widgets/OptionNoticeWindow.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

class Database;
class QMenu;
class QPushButton;
class RegisterView;

// The commands for all checked mailings (ChangeOptionPopupMenu behind the
// button ChangeOptionMenuButton below the register) and the deletion of the
// focused mailing by the Delete key. Each command writes, tells the user what
// the rules say and reloads the register; a change main.db refused shows its
// failure instead. After a deletion `deleted` runs (the vacuum timer starts).
class CheckedMailingsMenu : public QObject {
    Q_OBJECT
public:
    CheckedMailingsMenu(RegisterView& view, Database& database, QString velmoraIni, QPushButton& button,
                        OptionNotices notices, std::function<QDate()> latestProcessingDate,
                        std::function<QStringList()> stationeryEntries, std::function<void()> deleted);

    // Asks, then deletes the focused mailing.
    void deleteFocused();

private:
    void buildMenu();
    void deleteChecked();
    // Deletes the mailings after the question was answered Yes.
    void deleteMailingsAfterQuestion(const QList<qint64>& ids, const QString& question);

    RegisterView& view;
    Database& database;
    QString velmoraIni;
    QMenu* menu;
    OptionNotices notices;
    std::function<QDate()> latestProcessingDate;
    std::function<QStringList()> stationeryEntries;
    std::function<void()> deleted;
};
