#pragma once

#include <QString>

// How copies of uploaded letters are kept, from [archiv] and [print] of the
// user settings file: a printed copy and a PDF copy in an archive folder.
struct ArchiveSettings {
    bool print = false;
    QString printer;
    bool monochrome = false;
    int copies = 1;
    int quality = 1;     // 0 best, 1 normal, 2 low, 3 draft
    int duplexMode = 0;  // 0 one-sided, 1 along the long edge, 2 along the short edge
    int printPaper = 0;  // kept for the settings page; copies are printed without stationery
    bool saveToDirectory = false;
    QString directory;

    static ArchiveSettings load(const QString& settingsFile);
    // Throws profile::WriteError when the file cannot be written.
    void save(const QString& settingsFile) const;
};
