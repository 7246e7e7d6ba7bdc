#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct BackendRun {
    int exitCode = -1;  // -1 when it did not end normally
    QByteArray errors;  // what it wrote to standard error
};

// Runs a CUPS backend as the scheduler does: DEVICE_URI in its environment,
// the print data on standard input. The arguments are passed byte for byte, so
// a test can hand over titles that are not valid UTF-8.
BackendRun runBackend(const QString& program, const QByteArray& deviceUri, const QList<QByteArray>& args,
                      const QString& input);
