/*
 * Loads and saves the settings for letter copies in two sections of one profile file. load and
 * save have to name the same section and key for a field, or a saved value would not be found
 * again. The defaults passed in load repeat those of the struct and should change together with
 * them.
 */
#include "client/archive/ArchiveSettings.h"

#include "common/ProfileFile.h"

ArchiveSettings ArchiveSettings::load(const QString& settingsFile) {
    ArchiveSettings settings;
    // Whether to print is kept in [archiv] beside the folder settings, while the printer's details
    // are in [print].
    settings.print = profile::readBool(settingsFile, "archiv", "print", false);
    settings.printer = profile::readString(settingsFile, "print", "printer");
    settings.monochrome = profile::readBool(settingsFile, "print", "monocolor", false);
    settings.copies = profile::readInt(settingsFile, "print", "copies", 1);
    settings.quality = profile::readInt(settingsFile, "print", "quality", 1);
    settings.duplexMode = profile::readInt(settingsFile, "print", "duplexmode", 0);
    settings.printPaper = profile::readInt(settingsFile, "print", "printpaper", 0);
    settings.saveToDirectory = profile::readBool(settingsFile, "archiv", "savetodirectory", false);
    settings.directory = profile::readString(settingsFile, "archiv", "savetodirectorypath");
    return settings;
}

// The values go out one by one; when a write throws, those after it are not attempted.
void ArchiveSettings::save(const QString& settingsFile) const {
    profile::writeBool(settingsFile, "archiv", "print", print);
    profile::writeString(settingsFile, "print", "printer", printer);
    profile::writeBool(settingsFile, "print", "monocolor", monochrome);
    profile::writeInt(settingsFile, "print", "copies", copies);
    profile::writeInt(settingsFile, "print", "quality", quality);
    profile::writeInt(settingsFile, "print", "duplexmode", duplexMode);
    profile::writeInt(settingsFile, "print", "printpaper", printPaper);
    profile::writeBool(settingsFile, "archiv", "savetodirectory", saveToDirectory);
    profile::writeString(settingsFile, "archiv", "savetodirectorypath", directory);
}
