#pragma once

#include <QString>

#include <functional>

class Database;

// Runs work inside the named transaction of the register's commands: all or
// nothing. A failure is rolled back and thrown on (DatabaseError).
void inRegisterTransaction(Database& database, const QString& name, const std::function<void()>& work);
