#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>

// The values of the last server settings document: a name-to-text map. A
// missing entry reads as empty text; numbers use a decimal point.
class ServiceSettingsValues {
public:
    QString text(const QString& name) const { return values.value(name); }
    // The entry as a number; 0 when it is empty or not a finite number.
    double number(const QString& name) const;
    // An empty text removes the entry.
    void set(const QString& name, const QString& text);

    // The latest processing date a mailing may carry (today + 365 days until a
    // document names one).
    QDate latestProcessingDate = QDate::currentDate().addDays(365);

    friend bool operator==(const ServiceSettingsValues&, const ServiceSettingsValues&) = default;

private:
    QHash<QString, QString> values;
};

// The largest settings document the client takes, received or stored; a real
// one is a few kilobytes.
constexpr qint64 settingsDocumentLimit = 4 * 1024 * 1024;

// True when the bytes are a settings document the client takes: well-formed
// XML, at most settingsDocumentLimit bytes, and without a document type
// declaration (a settings document has none, and refusing it keeps entity
// definitions, external ones above all, out of the client).
bool isAcceptableSettingsDocument(const QByteArray& bytes);

// Applies the stored settings.xml (the path) to the values: every element of
// the document's table in its order, and the latest processing date. When the
// file is missing or cannot be read, reading stops there and the values read so
// far, and those of earlier documents not replaced, stay. False in that case.
bool processSettingsDocument(const QString& path, ServiceSettingsValues& values,
                             const QDate& today = QDate::currentDate());
// The same for a document in memory; false when it is not acceptable.
bool applySettingsDocument(const QByteArray& document, ServiceSettingsValues& values,
                           const QDate& today = QDate::currentDate());
