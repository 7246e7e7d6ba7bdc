#pragma once

#include "client/service/PasswordKeyring.h"

#include <QString>

// Where a password is kept.
enum class PasswordPlace {
    Nowhere,
    Keyring,  // the desktop's keyring
    File,     // Velmora.ini, under the password encoding, which only hides it
};

// Whether a password may go into Velmora.ini when the keyring does not answer.
// The user decides: the file only hides a password from a glance.
enum class FileFallback { Refused, Allowed };

// Where one password of Velmora.ini lives: in the desktop's keyring, or, where
// no keyring answers and the user agreed, in the file under the password
// encoding (the file is readable by its owner only). A key beside the
// password's own key says which of the two holds it, so a password is never
// looked for in the wrong place.
struct StoredPassword {
    QString section;
    QString key;            // holds the encoded password when no keyring does
    QString keyringMarker;  // "1" while the keyring holds the password

    // The password; empty when neither place holds it or the keyring that
    // holds it does not answer now.
    QString read(const QString& velmoraIni, const PasswordKeyring& keyring) const;
    PasswordPlace place(const QString& velmoraIni) const;
    // Puts a non-empty password into the keyring when it answers, else, when
    // the fallback is allowed, into the file; an empty one removes it from
    // both. False, with nothing changed, when the keyring does not answer and
    // the file is refused. Throws profile::WriteError when Velmora.ini cannot
    // be written.
    bool write(const QString& velmoraIni, const QString& password, const PasswordKeyring& keyring,
               FileFallback fallback) const;

    // The keyring entry of this password for one Velmora.ini: one user's
    // passwords never meet another's.
    QString keyringKey(const QString& velmoraIni) const;
};
