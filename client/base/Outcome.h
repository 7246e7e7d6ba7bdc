#pragma once

#include "client/base/Localisation.h"

#include <QString>
#include <QStringList>

// How an operation ended, as it crosses a module border: done, or failed with
// the message the user reads. Failures inside a module may be exceptions; the
// module's border turns them into an outcome, and only the front ends (the
// windows, velmora-cli) decide how a message is shown.
class Outcome {
public:
    static Outcome done() { return Outcome(); }
    // A failure with a fixed text (one that the language table does not hold).
    static Outcome failed(QString message) { return Outcome(QString(), std::move(message)); }
    // A failure with the language table's text of the key, its %s filled in order.
    static Outcome failedWith(const QString& key, const QStringList& arguments = {}) {
        return Outcome(key, arguments.isEmpty() ? Localisation::text(key) : Localisation::format(key, arguments));
    }

    bool ok() const { return !failure; }
    explicit operator bool() const { return ok(); }
    // The language-table key of the message; empty for a fixed text or success.
    const QString& key() const { return textKey; }
    // The message as the user reads it; empty on success.
    const QString& message() const { return text; }

private:
    Outcome() = default;
    Outcome(QString key, QString message) : failure(true), textKey(std::move(key)), text(std::move(message)) {}

    bool failure = false;
    QString textKey;
    QString text;
};
