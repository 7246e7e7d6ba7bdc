// Replays kept inputs through one fuzz target without libFuzzer, as a test of
// the normal build: every file named on the command line, and every file in a
// folder named there, is fed once to the target. The target's own checks end
// the run on a broken property; the run fails as well when no input is found,
// so that a moved seed folder cannot pass unnoticed.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

QStringList inputFiles(const QString& path) {
    if (!QFileInfo(path).isDir()) return {path};
    QStringList files;
    QDirIterator entries(path, QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext()) files << entries.next();
    files.sort();
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    // The data roots of the client point below a temporary folder of the run.
    QTemporaryDir root;
    if (!root.isValid()) return 1;
    for (const char* folder : {"appdata", "common", "runtime"}) QDir(root.path()).mkpath(folder);
    QFile::setPermissions(root.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("VELMORA_APPDATA_ROOT", qPrintable(root.filePath("appdata")), 1);
    setenv("VELMORA_COMMON_APPDATA_ROOT", qPrintable(root.filePath("common")), 1);
    setenv("XDG_RUNTIME_DIR", qPrintable(root.filePath("runtime")), 1);

    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const QString& file : inputFiles(QString::fromLocal8Bit(argv[i]))) {
            QFile in(file);
            if (!in.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 1;
            }
            const QByteArray bytes = in.readAll();
            std::printf("%s\n", qPrintable(file));
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    return replayed > 0 ? 0 : 1;
}
