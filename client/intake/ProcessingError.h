#pragma once

#include <QImage>
#include <QString>

// One entry of the processing error report: why a job could not be split.
struct ProcessingError {
    QString jobLabel;        // translated kind of job; empty when the job file was missing
    QString jobDisplayName;  // the job's name as the user knows it
    QString message;
    QString recipientText;  // address lines of the failing page, each followed by a line break
    QImage addressPicture;  // the address area of the failing page; null when no page was read
};
