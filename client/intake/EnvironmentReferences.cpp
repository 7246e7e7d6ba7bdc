/*
 * Rewrites a text in one pass from left to right: each reference found becomes the variable's
 * value, a substitute folder or itself, and the text between references is copied along. Inserted
 * values are not searched for further references.
 */
#include "client/intake/EnvironmentReferences.h"

#include "platform/KnownFolders.h"

#include <QDir>
#include <QRegularExpression>

#include <optional>

namespace {

std::optional<QString> windowsFolder(const QString& name) {
    const QString upper = name.toUpper();
    if (upper == QLatin1String("USERPROFILE") || upper == QLatin1String("HOMEPATH")) return QDir::homePath();
    // An empty string is still a value here; std::nullopt would leave the reference as written.
    if (upper == QLatin1String("HOMEDRIVE")) return QString();
    if (upper == QLatin1String("APPDATA")) return platform::roamingAppDataRoot();
    return std::nullopt;
}

}  // namespace

QString expandEnvironmentReferences(const QString& text) {
    // One alternative per form; exactly one of the three groups holds the name.
    static const QRegularExpression reference(QStringLiteral(R"(%([^%]+)%|\$\{([^}]+)\}|\$([A-Za-z_][A-Za-z0-9_]*))"));
    QString expanded;
    qsizetype copiedUpTo = 0;
    for (const QRegularExpressionMatch& match : reference.globalMatch(text)) {
        // The last captured group is the one of the form that matched: 1 for %NAME%, 2 for
        // ${NAME}, 3 for $NAME.
        const QString name = match.captured(match.lastCapturedIndex());
        const QByteArray variable = name.toLocal8Bit();
        expanded += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        if (qEnvironmentVariableIsSet(variable.constData()))
            expanded += qEnvironmentVariable(variable.constData());
        else if (const auto folder = windowsFolder(name); folder && match.lastCapturedIndex() == 1)
            expanded += *folder;
        else
            expanded += match.captured();
        copiedUpTo = match.capturedEnd();
    }
    // Without a match copiedUpTo is still 0, and this copies the whole text.
    expanded += QStringView(text).mid(copiedUpTo);
    return expanded;
}
