#pragma once
// Keys for the index tests: made the way the table engine makes them.
#include <QDate>
#include <QRandomGenerator>
#include <algorithm>
#include <set>
#include <vector>
#include "platform/cdx/cdxfile.h"
#include "platform/table/indexkey.h"

namespace hl::cdx::test {

inline bool entryLess(const Entry& a, const Entry& b) { return compareEntries(a.key, a.recno, b.key, b.recno) < 0; }
struct EntryLess {
    bool operator()(const Entry& a, const Entry& b) const { return entryLess(a, b); }
};
using Model = std::set<Entry, EntryLess>;

inline std::vector<Entry> sorted(std::vector<Entry> v) {
    std::sort(v.begin(), v.end(), entryLess);
    return v;
}

// Item-like names: a few words from a small list, so there are many shared prefixes,
// identical keys, blank keys and a code-page letter or two.
inline QByteArray nameKey(QRandomGenerator& rng, int len) {
    static const char* words[] = {"Tiffany", "lamp", "Ming", "vase", "oak", "chest", "Caf\xe9", "clock", "brass",
                                  "", "A", "AB", "silver", "spoon", "Royal Doulton", "  lead", "figure"};
    QString text;
    const int n = int(rng.bounded(4));
    for (int i = 0; i < n; ++i) {
        if (i) text += ' ';
        text += QString::fromLatin1(words[rng.bounded(int(std::size(words)))]);
    }
    if (rng.bounded(4) == 0) text += QString::number(rng.bounded(1000));
    return indexkey::character(text, len);
}

inline double priceValue(QRandomGenerator& rng) {
    switch (rng.bounded(6)) {
    case 0: return 0.0;
    case 1: return -double(rng.bounded(100000)) / 100.0;
    default: return double(rng.bounded(10000000)) / 100.0;
    }
}

inline QDate dateValue(QRandomGenerator& rng) {
    if (rng.bounded(10) == 0) return QDate();
    return QDate(1950, 1, 1).addDays(rng.bounded(30000));
}

inline TagSpec charTag(const QString& name, int len) {
    return {name, "UPPER(" + name.toLower() + ")", "", len, KeyType::Character, false, false};
}
inline TagSpec binaryTag(const QString& name) { return {name, name.toLower(), "", 8, KeyType::Binary, false, false}; }

} // namespace hl::cdx::test
