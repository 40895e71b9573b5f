/*
 * Packs index nodes into 512-byte pages and reads them back. A leaf holds fixed-width entries that
 * grow up from its header, and key bytes that grow down from the page's end; each key is stored
 * without the prefix it shares with the key before and without its trailing fill. Sizing, encoding
 * and in-place insertion all use the same trailing and shared counts, so they must agree on them.
 * Leaf reading goes through one walk that validates the page while it rebuilds keys in a single
 * buffer, and decoding and searching are sinks on that walk. Interior pages hold whole keys, each
 * with a record number and a child page.
 */
#include "platform/cdx/node.h"
#include "platform/cdx/bytes.h"
#include <algorithm>
#include <bit>
#include <QtEndian>
#include <type_traits>

namespace hl::cdx {

namespace {

using namespace bytes;

// Fills the first 12 bytes, laid out alike in leaves and interior nodes. The count is passed apart
// from the node because an insertion's header node need not hold the entries.
void putHeader(const Node& n, char* page, int count) {
    put16(page, n.attributes);
    put16(page + 2, quint16(count));
    put32(page + 4, n.left);
    put32(page + 8, n.right);
}

// Shifting a 64-bit value by 64 is undefined in C++, hence the separate case. mask(4) is 15 and
// mask(0) is 0.
quint64 mask(int bits) { return bits >= 64 ? ~quint64(0) : (quint64(1) << bits) - 1; }

} // namespace

// Zero has length 0; 10 (binary 1010) has length 4.
int bitLength(quint64 v) {
    int b = 0;
    while (v) {
        ++b;
        v >>= 1;
    }
    return b;
}

LeafLayout leafLayout(quint32 maxRecno, int keyLength) {
    LeafLayout l;
    // Either count can reach the whole key length, so both fields must be wide enough for that
    // value.
    l.dupBits = l.trailBits = bitLength(quint64(keyLength));
    // The narrowest entry that holds the page's greatest record number; the record number
    // takes every bit the counts leave.
    const int needed = std::max(bitLength(maxRecno), 1) + 2 * l.dupBits;
    // Rounds up to whole bytes. With key length 10 and greatest record 1000, the counts take 4
    // bits each and the record 10, so 18 bits need 3 bytes, and recBits becomes 24 - 8 = 16.
    l.entryBytes = (needed + 7) / 8;
    l.recBits = 8 * l.entryBytes - 2 * l.dupBits;
    return l;
}

// Each entry is the key plus a 4-byte record number and a 4-byte child page. Key length 10 gives
// 500 / 18 = 27 entries.
int interiorCapacity(int keyLength) { return (kPageSize - kNodeHeader) / (keyLength + 8); }

int trailingFill(const QByteArray& key, char fill) {
    // Eight bytes at a time while they are all fill, then byte by byte.
    const char* p = key.constData();
    int end = int(key.size());
    quint64 fills;
    // Eight copies of the fill byte make a word that compares the same in either byte order.
    std::memset(&fills, fill, sizeof fills);
    while (end >= 8) {
        quint64 w;
        std::memcpy(&w, p + end - 8, sizeof w);
        if (w != fills) break;
        end -= 8;
    }
    while (end > 0 && p[end - 1] == fill) --end;
    // A key made of fill alone gives its whole length, so nothing of it is stored.
    return int(key.size()) - end;
}

namespace {
// The first byte from `from` on where a and b differ, `end` when none before it; eight
// bytes at a time.
int firstDifference(const char* a, const char* b, int from, int end) {
    for (; from + 8 <= end; from += 8) {
        quint64 x, y;
        std::memcpy(&x, a + from, sizeof x);
        std::memcpy(&y, b + from, sizeof y);
        // Equal bytes XOR to zero. Read as little-endian, the first byte in memory is the lowest,
        // so the trailing zero bits divided by 8 count the equal bytes: a first difference in byte
        // 3 gives 24 to 31 zeros, hence 3.
        if (x != y) return from + std::countr_zero(qFromLittleEndian(x ^ y)) / 8;
    }
    while (from < end && a[from] == b[from]) ++from;
    return from;
}
} // namespace

int sharedPrefix(const QByteArray& prev, int prevTrail, const QByteArray& key, int trail) {
    // The cap keeps dup + trail within the key length, so the stored size never goes negative.
    // With blank fill, "AB  " before "ABC " has trails 2 and 1, a cap of 2 and a shared prefix of
    // 2. Both keys must have the same length.
    const int cap = int(key.size()) - std::max(prevTrail, trail);
    return cap > 0 ? firstDifference(prev.constData(), key.constData(), 0, cap) : 0;
}

// Counts what encodeLeaf would write for the same entries, header excluded. For "AB  " and "ABC "
// with records up to 1000, the keys store 2 + 1 bytes and the entries take 2 bytes each, 7 in all.
int leafBytes(const Entry* begin, const Entry* end, char fill) {
    if (begin == end) return 0;
    const int keyLength = int(begin->key.size());
    int stored = 0;
    quint32 maxRec = 0;
    int prevTrail = 0;
    for (const Entry* e = begin; e != end; ++e) {
        const int trail = trailingFill(e->key, fill);
        const int dup = e == begin ? 0 : sharedPrefix((e - 1)->key, prevTrail, e->key, trail);
        stored += keyLength - dup - trail;
        maxRec = std::max(maxRec, e->recno);
        prevTrail = trail;
    }
    // The entry width depends on the greatest record number, so it is known only after the loop.
    return int(end - begin) * leafLayout(maxRec, keyLength).entryBytes + stored;
}

bool encodeLeaf(const Node& node, int keyLength, char fill, char* page) {
    // Clearing first leaves the gap between entries and keys as zeros.
    std::memset(page, 0, kPageSize);
    quint32 maxRec = 0;
    for (const Entry& e : node.entries) maxRec = std::max(maxRec, e.recno);
    const LeafLayout l = leafLayout(maxRec, keyLength);
    const int n = int(node.entries.size());
    putHeader(node, page, n);
    // recBits can pass 32 when rounding leaves spare bits (a 32-bit record with key length 16
    // gives 38), but this field has only 32.
    put32(page + 14, quint32(mask(std::min(l.recBits, 32))));
    page[18] = char(mask(l.dupBits));
    page[19] = char(mask(l.trailBits));
    page[20] = char(l.recBits);
    page[21] = char(l.dupBits);
    page[22] = char(l.trailBits);
    page[23] = char(l.entryBytes);
    int keyEnd = kPageSize;
    int entryPos = kLeafHeader;
    int prevTrail = 0;
    for (int i = 0; i < n; ++i) {
        const Entry& e = node.entries[size_t(i)];
        if (e.key.size() != keyLength) return false;
        const int trail = trailingFill(e.key, fill);
        const int dup = i == 0 ? 0 : sharedPrefix(node.entries[size_t(i - 1)].key, prevTrail, e.key, trail);
        const int stored = keyLength - dup - trail;
        // Tested before the copy: the key bytes must leave room for this entry's own slot as well.
        if (keyEnd - stored < entryPos + l.entryBytes) return false;
        keyEnd -= stored;
        std::memcpy(page + keyEnd, e.key.constData() + dup, size_t(stored));
        // The record number sits lowest, then dup, then trail. With 16 record bits and 4-bit
        // counts, record 5, dup 2 and trail 3 give 0x320005, written low byte first as 05 00 32.
        const quint64 v = quint64(e.recno) | (quint64(dup) << l.recBits) |
                          (quint64(trail) << (l.recBits + l.dupBits));
        for (int b = 0; b < l.entryBytes; ++b) page[entryPos + b] = char((v >> (8 * b)) & 0xFF);
        entryPos += l.entryBytes;
        prevTrail = trail;
    }
    // The free byte count is also how insertIntoLeafBytes finds where the key bytes begin.
    put16(page + 12, quint16(keyEnd - entryPos));
    return true;
}

bool insertIntoLeaf(const Node& node, int at, int keyLength, char fill, char* page) {
    const int n = get16(page + 2);
    // The node already has the new entry and the page does not, so their counts must differ by
    // exactly one.
    if (n + 1 != int(node.entries.size()) || at < 0 || at > n) return false;
    return insertIntoLeafBytes(node, at, at > 0 ? &node.entries[size_t(at - 1)].key : nullptr, node.entries[size_t(at)],
                               at < n ? &node.entries[size_t(at + 1)] : nullptr, keyLength, fill, page);
}

bool insertIntoLeafBytes(const Node& header, int at, const QByteArray* prevKey, const Entry& e, const Entry* nextEntry,
                         int keyLength, char fill, char* page) {
    const int n = get16(page + 2);
    // A neighbour must be given exactly when the position has one; the code below dereferences
    // these pointers on the strength of `at` alone.
    if (n == 0 || at < 0 || at > n || (at > 0) != (prevKey != nullptr) || (at < n) != (nextEntry != nullptr)) return false;
    const int recBits = uchar(page[20]), dupBits = uchar(page[21]), trailBits = uchar(page[22]);
    const int entryBytes = uchar(page[23]);
    // The layout comes from the page and is kept, so it must describe a field that fits its entry
    // bytes before any shift uses it.
    if (entryBytes < 1 || entryBytes > 8 || recBits < 1 || recBits + dupBits + trailBits > 8 * entryBytes) return false;
    const int entriesEnd = kLeafHeader + n * entryBytes;
    const int keyEnd = entriesEnd + get16(page + 12);
    if (keyEnd > kPageSize) return false;
    const auto entryAt = [&](int i) {
        quint64 v = 0;
        const char* ep = page + kLeafHeader + i * entryBytes;
        for (int b = 0; b < entryBytes; ++b) v |= quint64(uchar(ep[b])) << (8 * b);
        return v;
    };
    const auto dupOf = [&](quint64 v) { return int((v >> recBits) & mask(dupBits)); };
    const auto trailOf = [&](quint64 v) { return int((v >> (recBits + dupBits)) & mask(trailBits)); };
    const auto putEntry = [&](int i, quint32 rec, int dup, int trail) {
        const quint64 v = quint64(rec) | (quint64(dup) << recBits) | (quint64(trail) << (recBits + dupBits));
        char* ep = page + kLeafHeader + i * entryBytes;
        for (int b = 0; b < entryBytes; ++b) ep[b] = char((v >> (8 * b)) & 0xFF);
    };
    // With 32 or more record bits every quint32 fits; below that, a wider number would spill into
    // the dup field.
    if (e.key.size() != keyLength || (recBits < 32 && quint64(e.recno) > mask(recBits))) return false;
    const int trail = trailingFill(e.key, fill);
    // The previous key's trail is read from its entry; only its bytes come from the caller.
    const int dup = at == 0 ? 0 : sharedPrefix(*prevKey, trailOf(entryAt(at - 1)), e.key, trail);
    if (quint64(dup) > mask(dupBits) || quint64(trail) > mask(trailBits)) return false;
    const int stored = keyLength - dup - trail;
    // `top`: where the new key's bytes end (keys are packed downward from the page's end).
    int top = keyEnd;
    int delta = stored;  // how far the key bytes below the new key move down
    int nextDup = 0, nextTrail = 0, nextStored = 0, oldNextStored = 0;
    if (at < n) {
        top = kPageSize;
        // Key positions are not stored, so the sizes of all keys before `at` are summed down from
        // the page's end. Appending needs no such walk, as the new key goes right at keyEnd.
        for (int i = 0; i < at; ++i) {
            const quint64 v = entryAt(i);
            top -= keyLength - dupOf(v) - trailOf(v);
        }
        const quint64 next = entryAt(at);
        nextTrail = trailOf(next);
        oldNextStored = keyLength - dupOf(next) - nextTrail;
        const QByteArray& nextKey = nextEntry->key;
        if (nextKey.size() != keyLength) return false;
        nextDup = sharedPrefix(e.key, trail, nextKey, nextTrail);
        if (quint64(nextDup) > mask(dupBits)) return false;
        nextStored = keyLength - nextDup - nextTrail;
        // The next key usually shrinks, since it shares more with the new key. If the new key
        // stores 3 bytes and the next goes from 3 to 1, the keys below move down by 3 + 1 - 3 = 1.
        delta += nextStored - oldNextStored;
        // Otherwise the length of the block moved below would be negative and turn into a huge
        // size_t.
        if (top - oldNextStored < keyEnd) return false;
    }
    const int newKeyEnd = keyEnd - delta;
    const int newEntriesEnd = entriesEnd + entryBytes;
    // The last refusal: nothing has been written up to here, which is what keeps the page
    // untouched on false. The key area must also leave room for one more entry.
    if (newKeyEnd < newEntriesEnd || newKeyEnd > kPageSize) return false;

    if (at < n) {
        // The keys after the next one keep their bytes, lower by `delta`; the next key is
        // stored again against the new one.
        const int below = top - oldNextStored;
        // This move comes first, because the two key copies that follow write over the bytes it
        // reads. Source and target may overlap, hence memmove. The moved block ends exactly where
        // the next key's new bytes start.
        std::memmove(page + newKeyEnd, page + keyEnd, size_t(below - keyEnd));
        const QByteArray& nextKey = nextEntry->key;
        std::memcpy(page + top - stored - nextStored, nextKey.constData() + nextDup, size_t(nextStored));
        if (newKeyEnd > keyEnd) std::memset(page + keyEnd, 0, size_t(newKeyEnd - keyEnd));
    }
    std::memcpy(page + top - stored, e.key.constData() + dup, size_t(stored));
    char* entries = page + kLeafHeader;
    // Opens a slot only after the keys are in place, since the entry table grows toward them.
    std::memmove(entries + (at + 1) * entryBytes, entries + at * entryBytes, size_t((n - at) * entryBytes));
    putEntry(at, e.recno, dup, trail);
    // The next entry is rewritten because its dup changed; its trail depends on its own key alone
    // and stays.
    if (at < n) putEntry(at + 1, nextEntry->recno, nextDup, nextTrail);
    putHeader(header, page, n + 1);
    put16(page + 12, quint16(newKeyEnd - newEntriesEnd));
    return true;
}

// Entry i starts at 12 + i * (keyLength + 8). Nothing is checked: the caller keeps the count
// within interiorCapacity, gives every key the full length, and supplies a child for each entry.
void encodeInterior(const Node& node, int keyLength, char* page) {
    std::memset(page, 0, kPageSize);
    putHeader(node, page, int(node.entries.size()));
    char* p = page + kNodeHeader;
    for (size_t i = 0; i < node.entries.size(); ++i) {
        std::memcpy(p, node.entries[i].key.constData(), size_t(keyLength));
        put32be(p + keyLength, node.entries[i].recno);
        put32be(p + keyLength + 4, node.children[i]);
        p += keyLength + 8;
    }
}

namespace {

// The page a message names: a text given, or "page N" made only when a message needs it.
struct PageName {
    // Borrowed, not owned: the text must outlive this object. Null selects the page number
    // instead.
    const QString* text;
    quint32 offset;
    CdxDamaged damaged(const char* what) const {
        return CdxDamaged(QString("The index file is damaged: %1 (%2).")
                              .arg(QString::fromLatin1(what), text ? *text : QString("page %1").arg(offset)));
    }
};

// Walks a leaf's entries, checking the page; `sink(key, recno, dup)` sees each key in one
// buffer that keeps the first `dup` bytes of the key before.
template <typename Sink> void walkLeaf(const char* page, int keyLength, char fill, const PageName& where, Sink&& sink);

Node decodeNamed(const char* page, int keyLength, char fill, const PageName& where) {
    auto damaged = [&](const char* what) { return where.damaged(what); };
    Node n;
    n.attributes = get16(page);
    // Only the root and leaf bits are defined, so 3 is the greatest valid value.
    if (n.attributes > 3) throw damaged("unknown node type");
    const int count = get16(page + 2);
    n.left = get32(page + 4);
    n.right = get32(page + 8);
    if (!n.isLeaf()) {
        // A root may be empty, as in an index without keys; any other interior node must lead
        // somewhere.
        if (count == 0 && !n.isRoot()) throw damaged("empty interior node");
        // This bound keeps the reads below inside the page.
        if (count > interiorCapacity(keyLength)) throw damaged("too many keys in an interior node");
        n.entries.resize(size_t(count));
        n.children.resize(size_t(count));
        const char* p = page + kNodeHeader;
        for (int i = 0; i < count; ++i) {
            // Copies the bytes, so the node stays valid after the page buffer is reused.
            n.entries[size_t(i)].key = QByteArray(p, keyLength);
            n.entries[size_t(i)].recno = get32be(p + keyLength);
            n.children[size_t(i)] = get32be(p + keyLength + 4);
            p += keyLength + 8;
        }
        return n;
    }
    n.entries.reserve(size_t(count));
    walkLeaf(page, keyLength, fill, where,
             [&](const char* key, quint32 recno, int) { n.entries.push_back({QByteArray(key, keyLength), recno}); });
    return n;
}

template <typename Sink> void walkLeaf(const char* page, int keyLength, char fill, const PageName& where, Sink&& sink) {
    auto damaged = [&](const char* what) { return where.damaged(what); };
    const int count = get16(page + 2);
    const int recBits = uchar(page[20]);
    const int dupBits = uchar(page[21]);
    const int trailBits = uchar(page[22]);
    const int entryBytes = uchar(page[23]);
    // An empty leaf has no entries to interpret, so its layout bytes are not examined.
    if (count > 0) {
        if (entryBytes < 1 || entryBytes > 8 || recBits + dupBits + trailBits > 8 * entryBytes || recBits < 1)
            throw damaged("bad leaf layout");
        if (count * entryBytes > kLeafSpace) throw damaged("too many keys in a leaf");
        // Other readers take the page's masks, this one its bit counts: a page where they
        // disagree reads differently to each, so it is no valid page.
        if (get32(page + 14) != quint32(mask(std::min(recBits, 32))) || uchar(page[18]) != mask(dupBits) ||
            uchar(page[19]) != mask(trailBits))
            throw damaged("leaf masks disagree with their bit counts");
    }
    const quint64 recMask = mask(recBits);
    const quint64 dupMask = mask(dupBits);
    const quint64 trailMask = mask(trailBits);
    const int entriesEnd = kLeafHeader + count * entryBytes;
    int keyEnd = kPageSize;
    // One key buffer: each key keeps the first `dup` bytes of the one before.
    char key[kMaxKeyLength];
    // Guards the fixed key buffer above, which the copies in the loop fill up to keyLength.
    if (count > 0 && (keyLength < 1 || keyLength > kMaxKeyLength)) throw damaged("bad key length");
    for (int i = 0; i < count; ++i) {
        quint64 v = 0;
        const char* ep = page + kLeafHeader + i * entryBytes;
        for (int b = 0; b < entryBytes; ++b) v |= quint64(uchar(ep[b])) << (8 * b);
        const quint32 rec = quint32(v & recMask);
        const int dup = int((v >> recBits) & dupMask);
        const int trail = int((v >> (recBits + dupBits)) & trailMask);
        // A larger sum would make the stored size negative.
        if (dup + trail > keyLength) throw damaged("bad key compression");
        if (i == 0 && dup != 0) throw damaged("bad key compression");
        const int stored = keyLength - dup - trail;
        if (keyEnd - stored < entriesEnd) throw damaged("keys overlap the entries of a leaf");
        keyEnd -= stored;
        // Only the bytes after the shared prefix are replaced, then the fill is put back. With "AB
        // " in the buffer, dup 2, stored "C" and trail 1 give "ABC ".
        std::memcpy(key + dup, page + keyEnd, size_t(stored));
        std::memset(key + dup + stored, fill, size_t(trail));
        // A sink that answers false has seen what it wanted: the walk ends there.
        if constexpr (std::is_same_v<decltype(sink(key, rec, dup)), bool>) {
            // Entries after this point are not validated.
            if (!sink(const_cast<const char*>(key), rec, dup)) return;
        } else {
            sink(const_cast<const char*>(key), rec, dup);
        }
    }
}

} // namespace

Node decodeNode(const char* page, int keyLength, char fill, const QString& where) {
    return decodeNamed(page, keyLength, fill, {&where, 0});
}

Node decodeNode(const char* page, int keyLength, char fill, quint32 offset) {
    return decodeNamed(page, keyLength, fill, {nullptr, offset});
}

void decodeLeafEntries(const char* page, int keyLength, char fill, const QString& where,
                       const std::function<void(const char* key, quint32 recno)>& sink) {
    // The page's attributes are not looked at, so the caller must pass a leaf. The sink may
    // already have received entries when a later one throws.
    walkLeaf(page, keyLength, fill, {&where, 0}, [&](const char* key, quint32 recno, int) { sink(key, recno); });
}

namespace {
// `to` holds the n bytes at `from` (its memory reused when it is this spot's alone).
void setKey(QByteArray& to, const char* from, int n) {
    to.resize(n);
    std::memcpy(to.data(), from, size_t(n));
}
} // namespace

LeafSpot findInLeaf(const char* page, int keyLength, char fill, const QByteArray& key, quint32 recno, quint32 offset,
                    bool checked) {
    LeafSpot spot;
    findInLeaf(page, keyLength, fill, key, recno, offset, checked, spot);
    return spot;
}

void findInLeaf(const char* page, int keyLength, char fill, const QByteArray& key, quint32 recno, quint32 offset,
                bool checked, LeafSpot& spot) {
    const PageName where{nullptr, offset};
    if (key.size() != keyLength) throw where.damaged("a key of the wrong length");
    // The spot may carry an earlier search's result, so its fields are reset; resizing the keys to
    // 0 lets their memory be used again.
    spot.count = 0;
    spot.index = 0;
    spot.equal = false;
    spot.prev.resize(0);
    spot.next.key.resize(0);
    spot.next.recno = 0;
    if (!checked) {
        spot.last.key.resize(0);
        spot.last.recno = 0;
    }
    const int total = get16(page + 2);
    char prev[kMaxKeyLength];
    quint32 prevRecno = 0;
    bool placed = false;
    const char* target = key.constData();
    const auto mismatch = [keyLength](const char* a, const char* b, int from) {
        return firstDifference(a, b, from, keyLength);
    };
    int match = 0;  // the bytes the key before shares with the target (it lies before it)
    walkLeaf(page, keyLength, fill, where, [&](const char* k, quint32 r, int dup) -> bool {
        // The first `dup` bytes are the key before's: the order shows in the rest.
        if (spot.count > 0 && !checked) {
            const int i = mismatch(prev, k, dup);
            // Bytes compare unsigned to match memcmp, as plain char may be signed. Equal keys need
            // strictly rising record numbers, so an exact duplicate entry counts as damage.
            if (i < keyLength ? uchar(prev[i]) > uchar(k[i]) : prevRecno >= r) throw where.damaged("keys out of order");
        }
        if (!placed) {
            int c = -1;  // this entry against the target
            // A key that shares more with the key before than that one shared with the target
            // lies before the target as well; otherwise its first `dup` bytes are the target's.
            if (spot.count == 0 || dup <= match) {
                const int i = mismatch(k, target, spot.count == 0 ? 0 : dup);
                match = i;
                c = i < keyLength ? (uchar(k[i]) < uchar(target[i]) ? -1 : 1) : (r < recno ? -1 : (r == recno ? 0 : 1));
            }
            if (c >= 0) {
                placed = true;
                spot.index = spot.count;
                spot.equal = c == 0;
                setKey(spot.next.key, k, keyLength);
                spot.next.recno = r;
                if (spot.count > 0) setKey(spot.prev, prev, keyLength);
                if (checked) {
                    // The walk stops here, so the count is taken from the header.
                    spot.count = total;
                    return false;
                }
            }
        }
        // The first `dup` bytes already agree with the key before, so only the rest is copied.
        std::memcpy(prev + dup, k + dup, size_t(keyLength - dup));
        prevRecno = r;
        ++spot.count;
        return true;
    });
    // Stopping early means the last entry was never reached. A checked search that found no place
    // did walk to the end, so it still fills `last` below.
    if (checked && placed) return;
    if (!placed) {
        // Every entry lies before the target: the place is one past the end, and `next` stays
        // empty.
        spot.index = spot.count;
        if (spot.count > 0) setKey(spot.prev, prev, keyLength);
    }
    if (spot.count > 0) {
        setKey(spot.last.key, prev, keyLength);
        spot.last.recno = prevRecno;
    }
}

} // namespace hl::cdx
