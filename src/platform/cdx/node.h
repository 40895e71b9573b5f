#pragma once
#include <QByteArray>
#include <QString>
#include <cstring>
#include <functional>
#include <vector>
#include "platform/core/error.h"

// The pages of a compound index: compact leaves and interior nodes, 512 bytes each.
// Pure functions on page bytes; the file and its tree live in cdxfile.h.
namespace hl::cdx {

// Anything wrong with an index file or its use.
class CdxError : public Error {
public:
    using Error::Error;
};
// The file's bytes are not a valid compound index (bad offsets, loops, truncated pages,
// wrong signature). The caller rebuilds the index; the table itself is not affected.
class CdxDamaged : public CdxError {
public:
    using CdxError::CdxError;
};
// A valid index that does not match what the table expects (other tags, expressions,
// collation or key counts): rebuild it.
class CdxMismatch : public CdxError {
public:
    using CdxError::CdxError;
};

constexpr int kPageSize = 512;
constexpr int kNodeHeader = 12;
constexpr int kLeafHeader = 24;
constexpr int kLeafSpace = kPageSize - kLeafHeader;  // 488
constexpr int kMaxKeyLength = 240;
constexpr quint32 kNoPage = 0xFFFFFFFF;

enum NodeAttribute : quint16 { kInterior = 0, kRootBit = 1, kLeafBit = 2 };

struct Entry {
    QByteArray key;  // exactly the tag's key length
    quint32 recno = 0;
    bool operator==(const Entry& o) const { return recno == o.recno && key == o.key; }
};

// memcmp over the key bytes, then the record number.
inline int compareEntries(const QByteArray& ak, quint32 ar, const QByteArray& bk, quint32 br) {
    const int n = std::min(ak.size(), bk.size());
    const int c = std::memcmp(ak.constData(), bk.constData(), size_t(n));
    if (c != 0) return c;
    if (ak.size() != bk.size()) return ak.size() < bk.size() ? -1 : 1;
    return ar < br ? -1 : (ar > br ? 1 : 0);
}

// A search position in a tag. A key shorter than the key length is a prefix.
// `after` false: the first entry >= (key, recno) (for a prefix: the first entry whose key
// starts at or after the prefix). `after` true: the first entry whose key (its first
// prefix-length bytes) is greater than `key`.
struct Target {
    QByteArray key;
    quint32 recno = 0;
    bool after = false;
};
// True when the entry lies before the target position.
inline bool before(const QByteArray& ek, quint32 er, const Target& t) {
    const int n = std::min(ek.size(), t.key.size());
    const int c = std::memcmp(ek.constData(), t.key.constData(), size_t(n));
    if (t.after) return c <= 0;
    if (c != 0) return c < 0;
    if (t.key.size() < ek.size()) return false;
    return er < t.recno;
}

struct Node {
    quint16 attributes = kLeafBit | kRootBit;
    quint32 left = kNoPage;
    quint32 right = kNoPage;
    std::vector<Entry> entries;     // leaf: the keys; interior: the greatest entry of each child
    std::vector<quint32> children;  // interior only
    bool isLeaf() const { return attributes & kLeafBit; }
    bool isRoot() const { return attributes & kRootBit; }
};

// The widest record number a leaf page can hold for the tag's key length, and the layout
// of its entries: record number bits, then duplicate count, then trailing count.
struct LeafLayout {
    int recBits = 0;
    int dupBits = 0;
    int trailBits = 0;
    int entryBytes = 0;
};
int bitLength(quint64 v);
LeafLayout leafLayout(quint32 maxRecno, int keyLength);
int interiorCapacity(int keyLength);

// Trailing fill bytes of a key, and the bytes it shares with the previous key of its leaf
// (capped so that neither key's fill is counted as shared).
int trailingFill(const QByteArray& key, char fill);
int sharedPrefix(const QByteArray& prev, int prevTrail, const QByteArray& key, int trail);

// The bytes the entries take in a leaf (entries plus stored key bytes); fits when <= 488.
int leafBytes(const Entry* begin, const Entry* end, char fill);

// Page bytes. encodeLeaf returns false (and leaves `page` unspecified) when the entries
// do not fit one page. Decoding throws CdxDamaged for anything inconsistent; `where`
// names the page for the message.
bool encodeLeaf(const Node& node, int keyLength, char fill, char* page);
void encodeInterior(const Node& node, int keyLength, char* page);
// One entry added to a leaf's page bytes without encoding the page again: `node` holds the
// leaf's entries with the new one at `at`, `page` the bytes of the leaf without it. Only the
// new entry, the one after it (whose shared prefix is now counted against the new key) and
// the key bytes below them move. False, the page untouched, where that cannot be done
// soundly: an empty page, a record number wider than the page's layout, counts its masks
// cannot hold, or too few free bytes; the caller then encodes the whole page.
bool insertIntoLeaf(const Node& node, int at, int keyLength, char fill, char* page);
// The same given only the keys around the place: the one before (`prevKey`, null at the
// front) and the entry after (null at the end); `header` gives the node's attributes and
// sibling links.
bool insertIntoLeafBytes(const Node& header, int at, const QByteArray* prevKey, const Entry& e, const Entry* nextEntry,
                         int keyLength, char fill, char* page);

// Where (key, recno) belongs in a leaf, found from the page's bytes without making its
// entries; the page checked as decodeNode checks it, and its keys' order. `offset` names
// the page in a message.
struct LeafSpot {
    int count = 0;       // the leaf's entries
    int index = 0;       // the first entry not before (key, recno)
    bool equal = false;  // that entry is (key, recno)
    QByteArray prev;     // the key before that place (none at the front)
    Entry next;          // the entry at that place (none at the end)
    Entry last;          // the leaf's greatest entry (none when it is empty)
};
// `checked`: the page's bytes are known sound (checked before, or written so): the walk
// ends at the place, its order not checked again, and `last` is not looked for (left
// empty here, as it was in the form below).
LeafSpot findInLeaf(const char* page, int keyLength, char fill, const QByteArray& key, quint32 recno, quint32 offset,
                    bool checked = false);
// The same into `spot`, its memory reused.
void findInLeaf(const char* page, int keyLength, char fill, const QByteArray& key, quint32 recno, quint32 offset,
                bool checked, LeafSpot& spot);
Node decodeNode(const char* page, int keyLength, char fill, const QString& where);
// The same for the page at `offset` ("page N" in a message).
Node decodeNode(const char* page, int keyLength, char fill, quint32 offset);
// A leaf's entries one by one, checked as decodeNode checks them: `sink` gets the key bytes
// (valid during the call) and the record number.
void decodeLeafEntries(const char* page, int keyLength, char fill, const QString& where,
                       const std::function<void(const char* key, quint32 recno)>& sink);

} // namespace hl::cdx
