#include "printsmith/ProposedName.h"

namespace {

constexpr int printerPrefixLength = 15;

// The name with its extension (from the last dot on) replaced.
QString withExtension(const QString& name, const QString& extension) {
    const qsizetype dot = name.lastIndexOf('.');
    return (dot < 0 ? name : name.left(dot)) + extension;
}

}  // namespace

QString proposedPdfName(const QString& jobFileName) {
    const QString title = withExtension(jobFileName.mid(printerPrefixLength), QString());
    return withExtension(title, QStringLiteral(".pdf"))
        .remove(QStringLiteral("Microsoft Word - "), Qt::CaseInsensitive);
}
