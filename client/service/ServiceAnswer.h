#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// The answer of the service to an upload or a cancellation, read as UTF-8:
// the texts of the root element's children by element name (an element missing from the answer
// reads as empty). Nothing when the body is no well-formed XML document, holds
// a document type declaration (an answer has none, and refusing it keeps
// entity definitions out of the client) or is longer than an answer can be.
class ServiceAnswer {
public:
    static std::optional<ServiceAnswer> read(const QByteArray& body);

    QString text(const QString& element) const { return elements.value(element); }

private:
    QHash<QString, QString> elements;
};

// The balance in euro cents from the text of a fund element (a number with a
// decimal point); -1, which hides the balance, when it is empty or no number.
double balanceFromFund(const QString& fund);
