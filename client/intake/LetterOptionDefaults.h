#pragma once

#include <QString>

// The print options a split gives new letters unless told otherwise: the
// choices of the last run, kept in [popup_settings] of Velmora.ini (colour
// printing on, one-sided, standard envelope when nothing is stored).
struct LetterOptionDefaults {
    bool colour = true;
    bool duplex = false;
    bool c4 = false;

    static LetterOptionDefaults load(const QString& velmoraIni);
    // Throws profile::WriteError when Velmora.ini cannot be written.
    void save(const QString& velmoraIni) const;
};
