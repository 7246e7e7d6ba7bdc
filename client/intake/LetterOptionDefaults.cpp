/*
 * Reads and writes the three print options as booleans of one settings section; load and save must
 * keep using the same keys.
 */
#include "client/intake/LetterOptionDefaults.h"

#include "common/ProfileFile.h"

namespace {

const QString section = QStringLiteral("popup_settings");

}  // namespace

LetterOptionDefaults LetterOptionDefaults::load(const QString& velmoraIni) {
    // The values fill the fields by position, so their order must match the declaration: colour,
    // duplex, c4.
    return {profile::readBool(velmoraIni, section, "colour", true), profile::readBool(velmoraIni, section, "duplex", false),
            profile::readBool(velmoraIni, section, "c4", false)};
}

void LetterOptionDefaults::save(const QString& velmoraIni) const {
    profile::writeBool(velmoraIni, section, "colour", colour);
    profile::writeBool(velmoraIni, section, "duplex", duplex);
    profile::writeBool(velmoraIni, section, "c4", c4);
}
