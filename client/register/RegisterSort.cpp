#include "client/register/RegisterSort.h"

#include <algorithm>
#include <optional>

namespace {

// The sort key of a text column: the text of a row and whether letter case is ignored.
struct TextKey {
    QStringView (*of)(const RegisterRow& row);
    bool ignoreCase;
};

// The sort key of a column that sorts by a number (marks, options, counts, prices, date-times).
using NumberKey = double (*)(const RegisterRow& row);

std::optional<TextKey> textKey(int column) {
    switch (column) {
        case 2: return TextKey{[](const RegisterRow& row) { return QStringView(row.recipientText); }, true};
        case 3: return TextKey{[](const RegisterRow& row) { return row.recipientLine(2); }, true};
        case 4: return TextKey{[](const RegisterRow& row) { return row.recipientLine(3); }, false};
        case 5: return TextKey{[](const RegisterRow& row) { return row.recipientLine(4); }, false};
        case 6: return TextKey{[](const RegisterRow& row) { return row.recipientLine(5); }, false};
        case 7: return TextKey{[](const RegisterRow& row) { return row.recipientLine(6); }, false};
        case 8: return TextKey{[](const RegisterRow& row) { return QStringView(row.paperName); }, true};
        case 9: return TextKey{[](const RegisterRow& row) { return QStringView(row.costCentre); }, true};
        default: return std::nullopt;
    }
}

NumberKey numberKey(int column, RegisterPage page) {
    switch (column) {
        case 0: return [](const RegisterRow& row) { return double(row.selected); };
        case 10: return [](const RegisterRow& row) { return double(row.region); };
        case 11: return [](const RegisterRow& row) { return double(row.processDateTime); };
        case 12: return [](const RegisterRow& row) { return double(row.certifiedMail); };
        case 13: return [](const RegisterRow& row) { return double(row.paymentForm); };
        case 14: return [](const RegisterRow& row) { return double(row.color); };
        case 15: return [](const RegisterRow& row) { return double(row.duplex); };
        case 16: return [](const RegisterRow& row) { return double(row.c4); };
        case 17: return [](const RegisterRow& row) { return double(row.pageCount); };
        case 18: return [](const RegisterRow& row) { return row.production; };
        case 19: return [](const RegisterRow& row) { return row.postage; };
        case 20: return [](const RegisterRow& row) { return row.total; };
        case 21:
            if (page == RegisterPage::Sent) return [](const RegisterRow& row) { return double(row.sentDateTime); };
            return [](const RegisterRow& row) { return double(row.addDateTime); };
        case 22: return [](const RegisterRow& row) { return double(row.canceledDateTime); };
        default: return nullptr;
    }
}

// The text with letter case removed, for comparing texts regardless of case;
// plain ASCII, the bulk of every address, takes a short way.
QString foldedCase(QStringView text) {
    QString folded(text.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        *out++ = code < 128 ? QChar(code >= u'A' && code <= u'Z' ? code + 32 : code) : c.toCaseFolded();
    }
    return folded;
}

// A case-folded or plain text as a sort key: its first four UTF-16 units
// packed into one number decide most comparisons at once, and only texts
// that begin alike are compared in full. Units are never negative, so a
// shorter text padded with zeros still sorts before a longer one it begins.
struct TextSortKey {
    quint64 prefix = 0;
    QString text;

    explicit TextSortKey(QString key) : text(std::move(key)) {
        for (qsizetype i = 0; i < 4; ++i) prefix = prefix << 16 | (i < text.size() ? text[i].unicode() : 0);
    }
    friend bool operator<(const TextSortKey& a, const TextSortKey& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.text < b.text;
    }
};

// A row's sort key taken once beforehand, with its id and its index in the rows.
template <typename Key>
struct SortItem {
    Key key;
    qint32 id;
    int index;
};

// Sorts the rows by their keys, side by side in one array, which is much
// faster than reaching into the rows at every comparison; rows with equal keys
// stand in the order of their ids.
template <typename Key>
std::vector<int> sortedByKeys(std::vector<SortItem<Key>>& items, bool descending) {
    std::sort(items.begin(), items.end(), [descending](const SortItem<Key>& a, const SortItem<Key>& b) {
        if (a.key < b.key) return !descending;
        if (b.key < a.key) return descending;
        return a.id < b.id;
    });
    std::vector<int> order;
    order.reserve(items.size());
    for (const SortItem<Key>& item : items) order.push_back(item.index);
    return order;
}

template <typename Key, typename KeyOf>
std::vector<int> sortedBy(const RegisterRows& rows, bool descending, const KeyOf& keyOf) {
    std::vector<SortItem<Key>> items;
    items.reserve(rows.size());
    int index = 0;
    for (const RegisterRow& row : rows) items.push_back({keyOf(row), row.id, index++});
    return sortedByKeys(items, descending);
}

}  // namespace

std::vector<int> sortedRowOrder(const RegisterRows& rows, RegisterSort sort, RegisterPage page) {
    if (const std::optional<TextKey> key = textKey(sort.column)) {
        return sortedBy<TextSortKey>(rows, sort.descending, [&](const RegisterRow& row) {
            return TextSortKey(key->ignoreCase ? foldedCase(key->of(row)) : key->of(row).toString());
        });
    }
    if (const NumberKey key = numberKey(sort.column, page)) return sortedBy<double>(rows, sort.descending, key);
    // A column without a sort key: the rows by their ids.
    return sortedBy<int>(rows, false, [](const RegisterRow&) { return 0; });
}

bool sortsBefore(const RegisterRow& a, const RegisterRow& b, RegisterSort sort, RegisterPage page) {
    const auto ordered = [&](const auto& keyA, const auto& keyB) {
        if (keyA < keyB) return !sort.descending;
        if (keyB < keyA) return sort.descending;
        return a.id < b.id;
    };
    if (const std::optional<TextKey> key = textKey(sort.column)) {
        if (key->ignoreCase) return ordered(foldedCase(key->of(a)), foldedCase(key->of(b)));
        return ordered(key->of(a).toString(), key->of(b).toString());
    }
    if (const NumberKey key = numberKey(sort.column, page)) return ordered(key(a), key(b));
    return a.id < b.id;
}
