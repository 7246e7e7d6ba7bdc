#pragma once

#include <QByteArray>
#include <QString>

// Decodes a text file written by any of the programs or by hand on either
// system: a UTF-8 or UTF-16 byte-order mark decides; without one the bytes are
// taken as UTF-8, and as Windows-1252 when they are not valid UTF-8.
QString decodeTextFile(const QByteArray& bytes);

// Decodes text without a byte-order mark, such as a file name: UTF-8, and
// Windows-1252 when the bytes are not valid UTF-8.
QString decodeText(const QByteArray& bytes);
