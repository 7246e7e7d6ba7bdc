#include "client/register/RegisterSort.h"

#include <algorithm>
#include <numeric>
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

// Sorts the positions by the keys, each key taken once per row beforehand:
// comparing keys side by side in one array is much faster than reaching into
// the rows, and case-insensitive texts are folded once instead of at every
// comparison. Rows with equal keys stand in the order of their ids.
template <typename Key>
void sortByKeys(std::vector<int>& order, const std::vector<Key>& keys, const RegisterRows& rows, bool descending) {
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const Key& keyA = keys[size_t(a)];
        const Key& keyB = keys[size_t(b)];
        if (keyA < keyB) return !descending;
        if (keyB < keyA) return descending;
        return rows[size_t(a)].id < rows[size_t(b)].id;
    });
}

}  // namespace

std::vector<int> sortedRowOrder(const RegisterRows& rows, RegisterSort sort, RegisterPage page) {
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    if (const std::optional<TextKey> key = textKey(sort.column)) {
        std::vector<QString> keys;
        keys.reserve(rows.size());
        for (const RegisterRow& row : rows)
            keys.push_back(key->ignoreCase ? foldedCase(key->of(row)) : key->of(row).toString());
        sortByKeys(order, keys, rows, sort.descending);
    } else if (const NumberKey key = numberKey(sort.column, page)) {
        std::vector<double> keys;
        keys.reserve(rows.size());
        for (const RegisterRow& row : rows) keys.push_back(key(row));
        sortByKeys(order, keys, rows, sort.descending);
    } else {
        std::sort(order.begin(), order.end(), [&](int a, int b) { return rows[size_t(a)].id < rows[size_t(b)].id; });
    }
    return order;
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
