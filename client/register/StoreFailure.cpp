/*
 * Turns database errors of the register's commands into an Outcome: the store's own message goes
 * to the log, the fixed text to the user.
 */
#include "client/register/StoreFailure.h"

#include "client/base/Log.h"

QString unsavedChangeMessage() {
    return QStringLiteral(
        "Die Änderung konnte nicht gespeichert werden. Die Datenbankdatei wird gerade von einem anderen Programm "
        "verwendet oder kann nicht beschrieben werden (zum Beispiel, weil der Datenträger voll ist). Bitte "
        "versuchen Sie es später noch einmal.");
}

Outcome unsavedChange(const DatabaseError& error) {
    Log::error(QStringLiteral("Die Änderung des Registers konnte nicht gespeichert werden: ") +
               QString::fromUtf8(error.what()));
    return Outcome::failed(unsavedChangeMessage());
}

Outcome storeChange(const std::function<void()>& work) {
    try {
        work();
        return Outcome::done();
    } catch (const DatabaseError& error) {
        // Only a DatabaseError becomes an Outcome; any other exception passes on to the caller.
        return unsavedChange(error);
    }
}
