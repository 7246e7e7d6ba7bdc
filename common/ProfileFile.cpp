/*
 * Reads and changes single entries of an INI-style text file. Each call parses the file afresh,
 * finds the section, then the key in it; nothing is cached between calls. A write holds a lock
 * while it reads the lines, edits one and replaces the whole file by a rename. Readers take no
 * lock, because the rename lets them open either the old content or the new, never a half-written
 * file.
 */
#include "common/ProfileFile.h"

#include "common/TextFileDecoding.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace profile {
namespace {

QStringList readLines(const QString& file) {
    QFile f(file);
    // A file that cannot be opened counts as empty: readers then return their default, and a write
    // starts with no lines.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = decodeTextFile(f.readAll()).split('\n');
    for (QString& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    // The final line break leaves an empty piece after the split. Without removing it, each write
    // would add another blank line at the end.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// "[name]" with surrounding blanks allowed; returns the name or a null string.
QString sectionName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) return trimmed.mid(1, trimmed.size() - 2).trimmed();
    return {};
}

QString keyName(const QString& line) {
    const qsizetype equals = line.indexOf('=');
    // A line without "=" has no key. In ";size=3" the key is ";size", so such a line does not
    // match "size".
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Line index range [first, end) of the first section with the name, first = header.
struct SectionRange {
    // A header of -1 means that the section was not found.
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionRange findSection(const QStringList& lines, const QString& section) {
    SectionRange range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i]);
        if (name.isNull()) continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (sameName(name, section)) range.header = i;
    }
    if (range.header >= 0) range.end = lines.size();
    return range;
}

qsizetype findKey(const QStringList& lines, const SectionRange& range, const QString& key) {
    // When a key occurs twice, the first one is both read and changed.
    for (qsizetype i = range.header + 1; i < range.end; ++i)
        if (sameName(keyName(lines[i]), key)) return i;
    return -1;
}

int parseInt(const QString& text, int defaultValue) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

// Holds an exclusive lock on the companion lock file of a profile file while a
// write reads, changes and replaces it.
class WriteLock {
public:
    explicit WriteLock(const QString& file) {
        const QFileInfo info(file);
        const QByteArray lockPath = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".lock");
        // The lock is on a file of its own because a write replaces the profile file: a lock on
        // the old file would not hold back a writer that opens the new one. The lock file is left
        // in place afterwards.
        fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) throw WriteError("Cannot lock " + file.toStdString());
    }
    ~WriteLock() {
        if (fd >= 0) ::close(fd);  // closing releases the lock
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    int fd = -1;
};

void writeAll(int fd, const QByteArray& bytes, const std::string& name) {
    qsizetype done = 0;
    // write() may accept fewer bytes than asked for, so the rest is sent until nothing remains.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) throw WriteError("Cannot write " + name);
        done += n;
    }
}

// Replaces the file by the new content: a temporary file in the same folder is
// written and flushed to disk, then renamed over the old one. The new file is
// readable by its owner only, whatever the old one allowed: it may hold a
// hidden password.
void replaceFile(const QString& file, const QStringList& lines) {
    const QFileInfo info(file);
    const std::string name = file.toStdString();
    constexpr mode_t mode = 0600;
    // A rename needs write permission on the folder only, so without this test a read-only file
    // would be replaced.
    if (info.exists() && ::access(QFile::encodeName(file).constData(), W_OK) != 0)
        throw WriteError("File is read-only: " + name);
    // Being in the same folder keeps both names on one file system, which rename() requires.
    // mkstemp() fills in the X characters in place, so tempPath afterwards holds the real name.
    QByteArray tempPath = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
    const int fd = ::mkstemp(tempPath.data());
    if (fd < 0) throw WriteError("Cannot create a temporary file beside " + name);
    // If anything fails here, the temporary file is removed and the old profile file stays as it
    // was.
    try {
        writeAll(fd, (lines.join('\n') + '\n').toUtf8(), name);
        // Flushed before the rename, so that after a crash the file's name does not lead to
        // content that never reached the disk.
        if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) throw WriteError("Cannot write " + name);
    } catch (...) {
        ::close(fd);
        ::unlink(tempPath.constData());
        throw;
    }
    ::close(fd);
    if (::rename(tempPath.constData(), QFile::encodeName(file).constData()) != 0) {
        ::unlink(tempPath.constData());
        throw WriteError("Cannot replace " + name);
    }
    // Flushing the folder makes the rename itself durable. A failure is ignored, since the new
    // content is already in place.
    if (const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace

QString readString(const QString& file, const QString& section, const QString& key, const QString& defaultValue) {
    const QStringList lines = readLines(file);
    const SectionRange range = findSection(lines, section);
    if (range.header < 0) return defaultValue;
    const qsizetype index = findKey(lines, range, key);
    if (index < 0) return defaultValue;
    // Cuts at the first "=" only, so the line a=b=c gives b=c for the key a.
    QString value = lines[index].mid(lines[index].indexOf('=') + 1).trimmed();
    // Removes just one pair of quotes; quotes inside it stay for the caller to interpret, as the
    // cost-centre list needs.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
    return value;
}

int readInt(const QString& file, const QString& section, const QString& key, int defaultValue) {
    const QString value = readString(file, section, key);
    // The default is returned for a missing key and also for a value that is not a whole decimal
    // number.
    return value.isNull() ? defaultValue : parseInt(value, defaultValue);
}

bool readBool(const QString& file, const QString& section, const QString& key, bool defaultValue) {
    // Any number but 0 counts as true; a word such as "true" is no number and gives the default.
    return readInt(file, section, key, defaultValue ? 1 : 0) != 0;
}

void writeString(const QString& file, const QString& section, const QString& key, const QString& value) {
    // A line break in the value would create extra lines, and "=" in the key would move the point
    // where key and value are split. Checked before locking, so a refused entry leaves the file
    // untouched.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || key.contains('=') || value.contains('\n') ||
        value.contains('\r'))
        throw WriteError("Invalid profile entry for " + file.toStdString());
    // Must come before the read and last until the file is replaced; otherwise two programs
    // writing at once could each drop the other's change.
    WriteLock lock(file);
    QStringList lines = readLines(file);
    const QString entry = key + '=' + value;
    const SectionRange range = findSection(lines, section);
    if (range.header < 0) {
        lines << '[' + section + ']' << entry;
    } else if (const qsizetype index = findKey(lines, range, key); index >= 0) {
        // Keeps the key's spelling from the file, which may differ in case from the one passed in.
        lines[index] = keyName(lines[index]) + '=' + value;
    } else {
        qsizetype insertAt = range.end;  // after the section's last non-blank line
        while (insertAt > range.header + 1 && lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
        lines.insert(insertAt, entry);
    }
    replaceFile(file, lines);
}

void writeInt(const QString& file, const QString& section, const QString& key, int value) {
    writeString(file, section, key, QString::number(value));
}

void writeBool(const QString& file, const QString& section, const QString& key, bool value) {
    writeString(file, section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace profile
