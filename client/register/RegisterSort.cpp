#include "client/register/RegisterSort.h"

#include "platform/UsableCores.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>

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

// A case-folded or plain text as a sort key: its first eight UTF-16 units,
// packed into two numbers, decide most comparisons at once, and only texts
// that begin alike are compared in full. Units are never negative, so a
// shorter text padded with zeros still sorts before a longer one it begins.
struct TextSortKey {
    quint64 head = 0;  // units 1 to 4
    quint64 next = 0;  // units 5 to 8
    QString text;

    TextSortKey() = default;
    explicit TextSortKey(QString key) : text(std::move(key)) {
        const auto unit = [this](qsizetype i) -> quint64 { return i < text.size() ? text[i].unicode() : 0; };
        for (qsizetype i = 0; i < 4; ++i) {
            head = head << 16 | unit(i);
            next = next << 16 | unit(i + 4);
        }
    }
    friend bool operator<(const TextSortKey& a, const TextSortKey& b) {
        if (a.head != b.head) return a.head < b.head;
        if (a.next != b.next) return a.next < b.next;
        return a.text < b.text;
    }
};

// Whether a row with key a and id idA stands before one with key b and id
// idB: rows with equal keys stand in the order of their ids.
template <typename Key>
bool sortedBefore(const Key& a, qint32 idA, const Key& b, qint32 idB, bool descending) {
    if (a < b) return !descending;
    if (b < a) return descending;
    return idA < idB;
}

// A row's sort key taken once beforehand, with its id and its index in the rows.
template <typename Key>
struct SortItem {
    Key key;
    qint32 id;
    int index;
};

// From this many rows on, the keys are taken and sorted in parts on threads
// of their own, and the sorted parts merged.
constexpr size_t rowsPerSortThread = 100'000;
constexpr size_t maxSortThreads = 4;

size_t sortThreads(size_t rows) {
    return std::clamp<size_t>(rows / rowsPerSortThread, 1, std::min(maxSortThreads, size_t(platform::usableCores())));
}

// Runs work(part) for every part, the first on this thread.
void forEachPart(size_t parts, const std::function<void(size_t part)>& work) {
    std::vector<std::thread> threads;
    for (size_t part = 1; part < parts; ++part) threads.emplace_back(work, part);
    work(0);
    for (std::thread& thread : threads) thread.join();
}

// Sorts the rows by their keys, side by side in one array, which is much
// faster than reaching into the rows at every comparison; rows with equal keys
// stand in the order of their ids.
template <typename Key, typename KeyOf>
std::vector<int> sortedBy(const RegisterRows& rows, bool descending, const KeyOf& keyOf) {
    const auto before = [descending](const SortItem<Key>& a, const SortItem<Key>& b) {
        return sortedBefore(a.key, a.id, b.key, b.id, descending);
    };
    std::vector<SortItem<Key>> items;
    items.reserve(rows.size());
    for (size_t index = 0; index < rows.size(); ++index) items.push_back({Key(), rows[index].id, int(index)});
    const size_t parts = sortThreads(rows.size());
    const auto boundary = [&](size_t part) { return items.begin() + qsizetype(items.size() * part / parts); };
    forEachPart(parts, [&](size_t part) {
        for (auto item = boundary(part); item != boundary(part + 1); ++item)
            item->key = keyOf(rows[size_t(item->index)]);
        std::sort(boundary(part), boundary(part + 1), before);
    });
    for (size_t width = 1; width < parts; width *= 2)
        for (size_t part = 0; part + width < parts; part += 2 * width)
            std::inplace_merge(boundary(part), boundary(part + width), boundary(std::min(part + 2 * width, parts)),
                               before);
    std::vector<int> order;
    order.reserve(items.size());
    for (const SortItem<Key>& item : items) order.push_back(item.index);
    return order;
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
        return sortedBefore(keyA, a.id, keyB, b.id, sort.descending);
    };
    if (const std::optional<TextKey> key = textKey(sort.column)) {
        if (key->ignoreCase) return ordered(foldedCase(key->of(a)), foldedCase(key->of(b)));
        return ordered(key->of(a).toString(), key->of(b).toString());
    }
    if (const NumberKey key = numberKey(sort.column, page)) return ordered(key(a), key(b));
    return a.id < b.id;
}
