// migration_runner FILE: brings FILE up to date as the first activation does
// and prints every progress event on a line of its own as it happens, so that
// a test can kill it at a chosen point of the migration.
#include "client/store/Database.h"
#include "client/store/SchemaMigration.h"

#include <cstdio>

namespace {

class PrintedProgress : public MigrationProgress {
public:
    void begin(const QString&) override { print("begin"); }
    void setValue(int percent) override { print(QByteArray::number(percent)); }
    void setText(const QString&) override {}
    void end() override { print("end"); }

private:
    static void print(const QByteArray& line) {
        std::fputs(line.constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Database database(QString::fromLocal8Bit(argv[1]));
    prepareDatabaseFile(database);
    PrintedProgress progress;
    migrateSchema(database, QString::fromLocal8Bit(argv[1]) + ".ini", progress);
    return 0;
}
