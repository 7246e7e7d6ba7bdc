#include "client/service/ServiceSettingsValues.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace {

// The elements of the document in the order they are applied: root children
// first, then the children of pricelist. "vat" is kept twice.
const char* const rootElements[] = {"status",           "clientinfo",     "clientwarn",   "minclientversion",
                                    "actclientversion", "maxprocessdate", "destlisthash", "fund"};
const char* const priceElements[] = {"postage1",       "postage2",       "postage3",        "postage4",    "postage5",
                                     "wpostage1",      "wpostage2",      "wpostage3",       "wpostage4",   "fpage",
                                     "pagebw",         "page4c",         "pagefi",          "pagefic",     "c4envelope",
                                     "certifiedmail1", "certifiedmail2", "wcertifiedmail2", "paymentform", "eco"};

struct DocumentTexts {
    QHash<QString, QString> root;
    QHash<QString, QString> priceList;
};

// The texts of the root's children and of pricelist's children; nothing when
// the document is not acceptable.
std::optional<DocumentTexts> readDocument(const QByteArray& bytes) {
    if (bytes.size() > settingsDocumentLimit) return std::nullopt;
    DocumentTexts texts;
    QXmlStreamReader xml(bytes);
    int depth = 0;
    bool inPriceList = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isDTD()) return std::nullopt;
        if (xml.isStartElement()) {
            ++depth;
            const QString name = xml.name().toString();
            if (depth == 2 && name == "pricelist") {
                inPriceList = true;
            } else if (depth == 2 || (depth == 3 && inPriceList)) {
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                (depth == 2 ? texts.root : texts.priceList).insert(name, text);
                --depth;  // readElementText consumed the end element
            }
        } else if (xml.isEndElement()) {
            if (depth == 2) inPriceList = false;
            --depth;
        }
    }
    if (xml.hasError()) return std::nullopt;
    return texts;
}

}  // namespace

double ServiceSettingsValues::number(const QString& name) const {
    bool ok = false;
    const double value = values.value(name).trimmed().toDouble(&ok);  // decimal point, whatever the locale
    // "nan" and "inf" parse as numbers, but no price or balance can be one.
    return ok && std::isfinite(value) ? value : 0;
}

void ServiceSettingsValues::set(const QString& name, const QString& text) {
    if (text.isEmpty())
        values.remove(name);
    else
        values.insert(name, text);
}

bool isAcceptableSettingsDocument(const QByteArray& bytes) { return readDocument(bytes).has_value(); }

bool processSettingsDocument(const QString& path, ServiceSettingsValues& values, const QDate& today) {
    QFile file(path);
    // A file over the limit is not read at all: it is no settings document.
    const bool readable = file.open(QIODevice::ReadOnly) && file.size() <= settingsDocumentLimit;
    return applySettingsDocument(readable ? file.readAll() : QByteArray(), values, today);
}

bool applySettingsDocument(const QByteArray& document, ServiceSettingsValues& values, const QDate& today) {
    bool read = false;
    if (const std::optional<DocumentTexts> texts = readDocument(document)) {
        for (const char* name : rootElements) values.set(name, texts->root.value(name));
        values.set("vat", texts->priceList.value("vat"));
        values.set("postagevat", texts->priceList.value("vat"));
        for (const char* name : priceElements) values.set(name, texts->priceList.value(name));
        read = true;
    }
    const QDate latest = QDate::fromString(values.text("maxprocessdate"), QStringLiteral("yyyy-MM-dd"));
    values.latestProcessingDate = latest.isValid() && latest >= today ? latest : today.addDays(365);
    return read;
}
