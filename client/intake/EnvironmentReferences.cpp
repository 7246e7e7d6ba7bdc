#include "client/intake/EnvironmentReferences.h"

#include <QRegularExpression>

QString expandEnvironmentReferences(const QString& text) {
    // One alternative per form; exactly one of the three groups holds the name.
    static const QRegularExpression reference(QStringLiteral(R"(%([^%]+)%|\$\{([^}]+)\}|\$([A-Za-z_][A-Za-z0-9_]*))"));
    QString expanded;
    qsizetype copiedUpTo = 0;
    for (const QRegularExpressionMatch& match : reference.globalMatch(text)) {
        const QByteArray name = match.captured(match.lastCapturedIndex()).toLocal8Bit();
        expanded += QStringView(text).mid(copiedUpTo, match.capturedStart() - copiedUpTo);
        expanded +=
            qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData()) : match.captured();
        copiedUpTo = match.capturedEnd();
    }
    expanded += QStringView(text).mid(copiedUpTo);
    return expanded;
}
