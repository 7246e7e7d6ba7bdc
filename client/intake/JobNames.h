#pragma once

#include <QString>

// How an intake job is named to the user.
struct JobNames {
    QString labelKey;     // text key of the kind of job
    QString displayName;  // a print job loses its 15-character prefix and its extension
    bool isPostScript = false;

    static JobNames forJobFile(const QString& path);

    QString longForm() const;   // up to 53 characters, else 50 and "..."
    QString shortForm() const;  // up to 33 characters, else 30 and "..."
};
