#pragma once

#include "client/base/Log.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// Sends the debug and error logs into a folder of their own for its lifetime,
// with the debug log switched on.
class LogCapture {
public:
    explicit LogCapture(const QString& folder) : folder(folder + '/') {
        Log::setFolder(this->folder);
        Log::setDebugEnabled(true);
    }
    ~LogCapture() {
        Log::setDebugEnabled(false);
        Log::setFolder(QString());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages written so far, without their time stamps.
    QStringList debugMessages() const { return messages("debuglog.txt"); }
    QStringList errorMessages() const { return messages("errorlog.txt"); }

private:
    QStringList messages(const QString& fileName) const {
        QFile file(folder + fileName);
        if (!file.open(QIODevice::ReadOnly)) return {};
        static const QRegularExpression stamp(R"(^\d{4}-\d\d-\d\d( \d\d:\d\d:\d\d\.\d{3})?: )");
        QStringList result;
        for (const QString& line : QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts))
            result << QString(line).remove(stamp);
        return result;
    }

    QString folder;
};
