#include "client/register/RegisterSort.h"

#include "platform/PartsOnThreads.h"
#include "platform/UsableCores.h"

#include <algorithm>
#include <functional>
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

// A row's sort key taken once beforehand, with its id and its index among
// the rows of its part.
template <typename Key>
struct SortItem {
    Key key;
    qint32 id;
    int index;
};

template <typename Key>
using SortParts = std::vector<std::vector<SortItem<Key>>>;

// From this many rows on, the rows of one list are sorted in parts on threads
// of their own, and the sorted parts merged.
constexpr size_t rowsPerSortThread = 100'000;
constexpr size_t maxSortThreads = 8;

size_t sortThreads(size_t rows) {
    return std::clamp<size_t>(rows / rowsPerSortThread, 1, std::min(maxSortThreads, size_t(platform::usableCores())));
}

// Sorts each part on a thread of its own and merges them into the order of
// all rows (the index of a row counts the rows of the parts before it), one
// slice of the order per thread: splitter items sampled from every part cut
// each part into the slices, and each thread merges its pieces of all parts.
// The keys are let go on the threads too: a million texts take a while to free.
template <typename Key>
std::vector<int> sortedOrder(SortParts<Key>& parts, bool descending) {
    const auto before = [descending](const SortItem<Key>& a, const SortItem<Key>& b) {
        return sortedBefore(a.key, a.id, b.key, b.id, descending);
    };
    const size_t count = parts.size();
    platform::runPartsOnThreads(count, [&](size_t part) { std::sort(parts[part].begin(), parts[part].end(), before); });

    std::vector<size_t> offsets{0};
    for (const auto& part : parts) offsets.push_back(offsets.back() + part.size());
    if (offsets.back() == 0) return {};
    std::vector<const SortItem<Key>*> samples;
    constexpr size_t samplesPerPart = 64;
    for (const auto& part : parts)
        for (size_t sample = 0; !part.empty() && sample < samplesPerPart; ++sample)
            samples.push_back(&part[part.size() * sample / samplesPerPart]);
    std::sort(samples.begin(), samples.end(), [&](const auto* a, const auto* b) { return before(*a, *b); });
    // cuts[slice][part]: where the part's piece of the slice begins.
    std::vector<std::vector<size_t>> cuts(count + 1, std::vector<size_t>(count));
    for (size_t part = 0; part < count; ++part) {
        cuts[count][part] = parts[part].size();
        for (size_t slice = 1; slice < count; ++slice)
            cuts[slice][part] = size_t(std::lower_bound(parts[part].begin(), parts[part].end(),
                                                        *samples[samples.size() * slice / count], before) -
                                       parts[part].begin());
    }
    std::vector<int> order(offsets.back());
    platform::runPartsOnThreads(count, [&](size_t slice) {
        std::vector<size_t> next = cuts[slice];
        const std::vector<size_t>& end = cuts[slice + 1];
        size_t out = 0;
        for (size_t part = 0; part < count; ++part) out += next[part];
        while (true) {
            size_t smallest = count;
            for (size_t part = 0; part < count; ++part)
                if (next[part] < end[part] &&
                    (smallest == count || before(parts[part][next[part]], parts[smallest][next[smallest]])))
                    smallest = part;
            if (smallest == count) break;
            order[out++] = int(offsets[smallest]) + parts[smallest][next[smallest]++].index;
        }
    });
    platform::runPartsOnThreads(count, [&](size_t part) { parts[part] = {}; });
    return order;
}

}  // namespace

struct RegisterSortKeys::Parts {
    RegisterSort sort;
    std::optional<TextKey> text;
    NumberKey number = nullptr;  // none: by id
    SortParts<TextSortKey> texts;
    SortParts<double> numbers;
};

RegisterSortKeys::RegisterSortKeys(RegisterSort sort, RegisterPage page)
    : parts(std::make_unique<Parts>(Parts{sort, textKey(sort.column), numberKey(sort.column, page), {}, {}})) {}

RegisterSortKeys::~RegisterSortKeys() = default;

void RegisterSortKeys::begin(size_t count) {
    if (parts->text)
        parts->texts.assign(count, {});
    else
        parts->numbers.assign(count, {});
}

void RegisterSortKeys::add(size_t part, const RegisterRow& row) {
    if (const std::optional<TextKey>& key = parts->text) {
        auto& items = parts->texts[part];
        items.push_back({TextSortKey(key->ignoreCase ? foldedCase(key->of(row)) : key->of(row).toString()), row.id,
                         int(items.size())});
    } else {
        auto& items = parts->numbers[part];
        items.push_back({parts->number ? parts->number(row) : 0.0, row.id, int(items.size())});
    }
}

std::vector<int> RegisterSortKeys::order() {
    if (parts->text) return sortedOrder(parts->texts, parts->sort.descending);
    // A column without a sort key: the rows by their ids.
    return sortedOrder(parts->numbers, parts->number && parts->sort.descending);
}

std::vector<int> sortedRowOrder(const RegisterRows& rows, RegisterSort sort, RegisterPage page) {
    RegisterSortKeys keys(sort, page);
    const size_t parts = sortThreads(rows.size());
    keys.begin(parts);
    platform::runPartsOnThreads(parts, [&](size_t part) {
        const size_t last = rows.size() * (part + 1) / parts;
        for (size_t index = rows.size() * part / parts; index < last; ++index) keys.add(part, rows[index]);
    });
    return keys.order();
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
