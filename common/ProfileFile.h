#pragma once

#include <QString>

#include <stdexcept>

// Access to profile (INI) files with the semantics the programs rely on:
// sections and keys are case-insensitive, a missing file or key gives the
// default, one pair of surrounding double quotes is stripped on read, booleans
// are "1"/"0" and read as an integer other than 0.
//
// Every call opens the file, reads or writes, and releases it again: nothing is
// cached, so another program's write is seen at once. A write takes an exclusive
// lock on a companion lock file and replaces the file atomically (temporary file,
// fsync, rename), so a crash leaves either the old or the new file. New files are
// created readable by their owner only.
namespace profile {

class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString readString(const QString& file, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
int readInt(const QString& file, const QString& section, const QString& key, int defaultValue);
bool readBool(const QString& file, const QString& section, const QString& key, bool defaultValue);

// Throw WriteError when the file cannot be written.
void writeString(const QString& file, const QString& section, const QString& key, const QString& value);
void writeInt(const QString& file, const QString& section, const QString& key, int value);
void writeBool(const QString& file, const QString& section, const QString& key, bool value);

}  // namespace profile
