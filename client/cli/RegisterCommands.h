#pragma once

#include <QStringList>

#include <functional>

class Database;
class ServiceSettingsValues;

// velmora-cli's commands on the register's ready-to-send page, on the same
// operations as the window. Each prints JSON lines through `print` and returns
// the exit code: 0 done, 1 bad arguments, 2 refused or failed (with an
// {"error":…} line; nothing is written then), also when main.db is held by
// another program past the busy time-out or cannot be written.
struct RegisterCommandContext {
    Database& database;
    const ServiceSettingsValues& settings;
    std::function<void(const QString&)> print;
};

// check ID... | --all | --none: marks the mailings (or all, or none).
int checkCommand(const RegisterCommandContext& context, const QStringList& arguments);
// set ID|--checked OPTION VALUE: OPTION is region (inland, abroad), certified
// (0 to 3), payment (0, 2), color, duplex, c4 (0, 1), costcentre (a name, Ohne
// for none) or processdate (yyyy-mm-dd, asap). Prints the mailings as written.
int setCommand(const RegisterCommandContext& context, const QStringList& arguments);
// delete ID... | --checked
int deleteCommand(const RegisterCommandContext& context, const QStringList& arguments);
// combine ID...|--checked|--auto: the letters, in the order given (the first
// is the head), into one envelope; --auto combines the letters of every
// recipient who has several, each recipient's into one envelope, all or
// nothing. Prints one line per collection made:
// {"collection":…, "members":[…], "duplex":…, "c4":…}.
int combineCommand(const RegisterCommandContext& context, const QStringList& arguments);
// separate ID...|--checked: the collections among the mailings become single letters again.
int separateCommand(const RegisterCommandContext& context, const QStringList& arguments);
// totals: the totals box of the checked mailings.
int totalsCommand(const RegisterCommandContext& context);
