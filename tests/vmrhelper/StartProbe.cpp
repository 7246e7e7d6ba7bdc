// Copied into a test's program folder as "velmora" and "printsmith": appends
// one line "<own name> <arguments…>" to started.txt beside itself and ends.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList line = app.arguments();
    line[0] = QFileInfo(line[0]).fileName();
    QFile record(QCoreApplication::applicationDirPath() + "/started.txt");
    if (!record.open(QIODevice::WriteOnly | QIODevice::Append)) return 1;
    // One write per line: starts that overlap still give whole lines.
    record.write((line.join(' ') + '\n').toUtf8());
    return 0;
}
