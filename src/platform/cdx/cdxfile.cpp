#include "platform/cdx/cdxfile.h"
#include "platform/cdx/bytes.h"
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <optional>
#include <cerrno>
#include "platform/core/cp1252.h"
#include "platform/core/posixio.h"
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hl::cdx {

namespace {

using namespace bytes;

constexpr int kHeaderSize = 1024;
constexpr int kDirectoryKeyLength = 10;
// Bounds the way down, so child pointers that run in a circle end in an error and not in an
// endless descent.
constexpr int kMaxDepth = 32;
// The pool of expressions begins at 0x200 and fills the second half of the header: 512 + 512 =
// 1024.
constexpr int kPoolSize = 512;
// Tag header fields.
constexpr int kOffFree = 4;
constexpr int kOffCounter = 8;
constexpr int kOffKeyLength = 12;
constexpr int kOffOptions = 14;
constexpr int kOffSignature = 15;
constexpr int kOffCollation = 0x1EE;
constexpr int kOffDescending = 0x1F6;
constexpr int kOffForPos = 0x1F8;
constexpr int kOffForLen = 0x1FA;
constexpr int kOffKeyPos = 0x1FC;
constexpr int kOffKeyLen = 0x1FE;
constexpr int kOffPool = 0x200;
constexpr quint8 kOptUnique = 0x01;
constexpr quint8 kOptFor = 0x08;
constexpr quint8 kOptCompact = 0x20;
constexpr quint8 kOptCompound = 0x40;
constexpr quint8 kOptCompoundHeader = 0x80;
// Node header fields.
constexpr int kOffLeft = 4;
constexpr int kOffRight = 8;

// Both kNoPage and 0 mean that there is no page; offset 0 is the file header, so no node can lie
// there.
bool isLink(quint32 v) { return v != kNoPage && v != 0; }

CdxDamaged damaged(const QString& path, const QString& what) {
    return CdxDamaged(QString("The index file %1 is damaged: %2.").arg(QFileInfo(path).fileName(), what));
}

// A 1024-byte tag header (or the file header, which has the same layout).
QByteArray header(quint32 root, int keyLength, quint8 options, bool descending, const QByteArray& keyExpr,
                  const QByteArray& forExpr) {
    QByteArray h(kHeaderSize, '\0');
    char* p = h.data();
    put32(p, root);
    put16(p + kOffKeyLength, quint16(keyLength));
    p[kOffOptions] = char(options);
    p[kOffSignature] = 0x01;
    put16(p + kOffDescending, descending ? 1 : 0);
    // Positions count from the start of the pool, and lengths include the closing zero byte. For
    // the key "UPPER(NAME)" of 11 characters and no FOR expression, the key has position 0 and
    // length 12, the FOR expression position 12 and length 1.
    put16(p + kOffForPos, quint16(keyExpr.size() + 1));
    put16(p + kOffForLen, quint16(forExpr.size() + 1));
    put16(p + kOffKeyPos, 0);
    put16(p + kOffKeyLen, quint16(keyExpr.size() + 1));
    // The copies check nothing themselves: checkSpec() has already held both expressions with
    // their zero bytes to less than the pool.
    std::memcpy(p + kOffPool, keyExpr.constData(), size_t(keyExpr.size()));
    std::memcpy(p + kOffPool + keyExpr.size() + 1, forExpr.constData(), size_t(forExpr.size()));
    return h;
}

// Appends a complete tree of the sorted entries to `out`; returns its root's offset.
// Leaves are packed full, left to right; each level above holds the greatest entry of
// every node below it.
quint32 appendTree(QByteArray& out, int keyLength, char fill, const std::vector<Entry>& entries) {
    // The first pass only decides which entries share a leaf. The number of leaves must be known
    // before any is written, because each one names its right neighbour's offset.
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t i = 0; i < entries.size();) {
        const size_t start = i;
        int stored = 0;
        quint32 maxRec = 0;
        int prevTrail = 0;
        for (; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            const int trail = trailingFill(e.key, fill);
            const int dup = i == start ? 0 : sharedPrefix(entries[i - 1].key, prevTrail, e.key, trail);
            // A leaf stores just the bytes a key does not share with the one before it, without
            // its trailing fill. With 10-byte keys, "SMITH" after "SMITE" shares 4 bytes and ends
            // in 5 fill bytes, so 1 byte is stored.
            const int s = keyLength - dup - trail;
            const quint32 mr = std::max(maxRec, e.recno);
            // The greatest record number sets the packed width of every entry in the leaf, so one
            // large number can widen those already counted; the whole count is multiplied anew for
            // each candidate.
            const int bytes = int(i - start + 1) * leafLayout(mr, keyLength).entryBytes + stored + s;
            // The first entry is taken even when it is too big, so the loop always moves on;
            // encodeLeaf() then refuses it and the build fails with an error.
            if (bytes > kLeafSpace && i > start) break;
            stored += s;
            maxRec = mr;
            prevTrail = trail;
        }
        ranges.emplace_back(start, i);
    }
    // A tag without keys still needs a root, so it gets one empty leaf.
    if (ranges.empty()) ranges.emplace_back(0, 0);

    std::vector<Entry> maxes;
    std::vector<quint32> offsets;
    quint32 base = quint32(out.size());
    out.resize(out.size() + qsizetype(ranges.size()) * kPageSize);
    for (size_t r = 0; r < ranges.size(); ++r) {
        Node n;
        n.attributes = kLeafBit | (ranges.size() == 1 ? kRootBit : 0);
        n.left = r == 0 ? kNoPage : base + quint32(r - 1) * kPageSize;
        n.right = r + 1 == ranges.size() ? kNoPage : base + quint32(r + 1) * kPageSize;
        n.entries.assign(entries.begin() + qsizetype(ranges[r].first), entries.begin() + qsizetype(ranges[r].second));
        if (!encodeLeaf(n, keyLength, fill, out.data() + base + r * kPageSize))
            throw CdxError("An index key does not fit a page.");
        // Just the single leaf of an empty tag is left out here. No upper level is built in that
        // case, so wherever maxes is used it runs parallel to offsets.
        if (!n.entries.empty()) maxes.push_back(n.entries.back());
        offsets.push_back(base + quint32(r) * kPageSize);
    }
    const size_t cap = size_t(interiorCapacity(keyLength));
    while (offsets.size() > 1) {
        // Spreads the nodes evenly instead of filling each group: with room for 10 and 21 nodes
        // below, there are 3 groups of 7, not 10, 10 and 1. As per is at most cap, the last group
        // always has at least one node.
        const size_t groups = (offsets.size() + cap - 1) / cap;
        const size_t per = (offsets.size() + groups - 1) / groups;
        std::vector<Entry> upMaxes;
        std::vector<quint32> upOffsets;
        base = quint32(out.size());
        out.resize(out.size() + qsizetype(groups) * kPageSize);
        for (size_t g = 0; g < groups; ++g) {
            Node n;
            n.attributes = groups == 1 ? kRootBit : kInterior;
            n.left = g == 0 ? kNoPage : base + quint32(g - 1) * kPageSize;
            n.right = g + 1 == groups ? kNoPage : base + quint32(g + 1) * kPageSize;
            const size_t from = g * per, to = std::min(offsets.size(), from + per);
            n.entries.assign(maxes.begin() + qsizetype(from), maxes.begin() + qsizetype(to));
            n.children.assign(offsets.begin() + qsizetype(from), offsets.begin() + qsizetype(to));
            encodeInterior(n, keyLength, out.data() + base + g * kPageSize);
            upMaxes.push_back(n.entries.back());
            upOffsets.push_back(base + quint32(g) * kPageSize);
        }
        maxes.swap(upMaxes);
        offsets.swap(upOffsets);
    }
    return offsets.front();
}

// Tag names are compared trimmed and in capitals everywhere, so callers may write them in either
// case.
QString normalName(const QString& name) { return name.trimmed().toUpper(); }

CdxError wrongLength(const TagSpec& s) {
    return CdxError(QString("A key of the index tag %1 is not %2 bytes long.").arg(normalName(s.name)).arg(s.keyLength));
}

void checkSpec(const TagSpec& s) {
    const QString name = normalName(s.name);
    bool plain = !name.isEmpty() && name.size() <= kDirectoryKeyLength;
    for (QChar c : name)
        if (!(c.isDigit() || (c >= 'A' && c <= 'Z') || c == '_')) plain = false;
    if (!plain) throw CdxError(QString("The index tag name \"%1\" is not a name of at most 10 letters.").arg(s.name));
    if (s.keyLength < 1 || s.keyLength > kMaxKeyLength)
        throw CdxError(QString("The index tag %1 has a key length of %2 (1 to 240).").arg(name).arg(s.keyLength));
    if (s.keyExpression.trimmed().isEmpty()) throw CdxError(QString("The index tag %1 has no key expression.").arg(name));
    const QByteArray k = cp1252::encode(s.keyExpression, "the index expression");
    const QByteArray f = cp1252::encode(s.forExpression, "the index FOR expression");
    // The 2 counts the closing zero bytes. A zero byte within an expression is refused because
    // readDirectory() would end the text there.
    if (k.contains('\0') || f.contains('\0') || k.size() + f.size() + 2 > kPoolSize - 2)
        throw CdxError(QString("The expressions of the index tag %1 are too long.").arg(name));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Building a whole file

void CdxFile::build(const QString& path, const std::vector<TagBuild>& tags) {
    std::vector<TagSpec> specs;
    for (const TagBuild& tb : tags) specs.push_back(tb.spec);
    // Hands out a copy of the entries, since the other build() thins and moves them in place.
    build(path, specs, [&](size_t i) { return tags[i].entries; });
}

// Asks entriesOf once per tag, in the order of specs, so a caller need not hold the keys of all
// tags together. The entries must come sorted by key and then by record number. Nothing reaches
// the disk before the whole image is complete, so a bad spec or key leaves the existing file
// alone.
void CdxFile::build(const QString& path, const std::vector<TagSpec>& specs, const std::function<std::vector<Entry>(size_t)>& entriesOf) {
    // Room for the file header, which is filled last because it names the root of the directory
    // tree.
    QByteArray out(kHeaderSize, '\0');
    std::vector<Entry> directory;
    for (size_t ti = 0; ti < specs.size(); ++ti) {
        const TagSpec& spec = specs[ti];
        checkSpec(spec);
        const QString name = normalName(spec.name);
        for (const Entry& d : directory)
            if (d.key.trimmed() == name.toLatin1())
                throw CdxError(QString("The index tag %1 is named twice.").arg(name));
        const char fill = spec.keyType == KeyType::Character ? ' ' : '\0';
        // One tag's entries at a time, checked and (for a unique tag) thinned in place.
        std::vector<Entry> keys = entriesOf(ti);
        size_t kept = 0;
        for (size_t k = 0; k < keys.size(); ++k) {
            const Entry& e = keys[k];
            if (e.key.size() != spec.keyLength) throw wrongLength(spec);
            if (kept > 0) {
                const Entry& last = keys[kept - 1];
                // Each entry is compared with the last one kept and must come strictly after it,
                // so the same key with the same record number twice is an error as well.
                const int c = compareEntries(last.key, last.recno, e.key, e.recno);
                if (c >= 0) throw CdxError(QString("The keys of the index tag %1 are not in order.").arg(name));
                // Equal keys come in order of record number, so a unique tag keeps the lowest: A1,
                // A2, B3 becomes A1, B3.
                if (spec.unique && last.key == e.key) continue;
            }
            if (kept != k) keys[kept] = std::move(keys[k]);
            ++kept;
        }
        keys.resize(kept);
        // The header goes before its tree but is filled after it, when the root is known. The
        // first tag has its header at 1024 and its tree from 2048 on.
        const quint32 at = quint32(out.size());
        out.append(QByteArray(kHeaderSize, '\0'));
        const quint32 root = appendTree(out, spec.keyLength, fill, keys);
        quint8 options = kOptCompact | kOptCompound;
        if (spec.unique) options |= kOptUnique;
        if (!spec.forExpression.isEmpty()) options |= kOptFor;
        const QByteArray h = header(root, spec.keyLength, options, spec.descending,
                                    cp1252::encode(spec.keyExpression), cp1252::encode(spec.forExpression));
        std::memcpy(out.data() + at, h.constData(), kHeaderSize);
        QByteArray dirKey = name.toLatin1();
        dirKey.append(QByteArray(kDirectoryKeyLength - dirKey.size(), ' '));
        // In the directory the tag name is the key, and the header's offset takes the place of the
        // record number.
        directory.push_back({dirKey, at});
    }
    // The tags may be given in any order, but appendTree() needs sorted entries.
    std::sort(directory.begin(), directory.end(),
              [](const Entry& a, const Entry& b) { return compareEntries(a.key, a.recno, b.key, b.recno) < 0; });
    const quint32 dirRoot = appendTree(out, kDirectoryKeyLength, ' ', directory);
    const QByteArray fh = header(dirRoot, kDirectoryKeyLength, kOptCompact | kOptCompound | kOptCompoundHeader,
                                 false, QByteArray(), QByteArray());
    std::memcpy(out.data(), fh.constData(), kHeaderSize);

    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed build
    // leaves the old index whole. Handles that still have the old file open find out through
    // replacedOnDisk().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw CdxError(QString("The index file %1 could not be written: %2").arg(path, file.errorString()));
    if (file.write(out) != out.size() || !file.commit())
        throw CdxError(QString("The index file %1 could not be written: %2").arg(path, file.errorString()));
}

// ---------------------------------------------------------------------------------------
// Opening and the tag directory

std::unique_ptr<CdxFile> CdxFile::open(const QString& path, Mode mode) {
    std::unique_ptr<CdxFile> f(new CdxFile);
    f->m_mode = mode;
    f->openFile(path);
    // The size must be set before the directory is read, because page() checks every offset it
    // loads against it.
    f->m_size = quint64(f->m_file.size());
    f->readDirectory();
    return f;
}

void CdxFile::openFile(const QString& path) {
    m_file.setFileName(path);
    const auto flags = (m_mode == Mode::ReadWrite ? QIODevice::ReadWrite : QIODevice::ReadOnly) | QIODevice::Unbuffered;
    if (!QFileInfo(path).isFile() || !m_file.open(flags))
        throw CdxError(QString("The index file %1 could not be opened: %2").arg(path, m_file.errorString()));
    if (m_mode == Mode::ReadWrite) m_mapping.attach(m_file.handle(), quint64(m_file.size()));
}

CdxFile::~CdxFile() = default;

void CdxFile::readDirectory() {
    const QString path = m_file.fileName();
    if (m_size < kHeaderSize) throw damaged(path, "it is shorter than its header");
    // The key types are not read from the file. Those set by setKeyType() or verify() are carried
    // over by tag name across a reread, and a tag not known before counts as Character.
    QHash<QString, KeyType> types;
    for (const Tag& t : m_tags) types.insert(t.spec.name, t.spec.keyType);
    m_tags.clear();

    const char* fh = page(0);
    m_counter = get32be(fh + kOffCounter);
    if (fh[kOffSignature] != 0x01) throw damaged(path, "wrong signature");
    // The directory is read as if it were a tag itself, so walkLeaves() serves for it too.
    Tag dir;
    dir.spec.keyLength = get16(fh + kOffKeyLength);
    dir.root = get32(fh);
    if (!(uchar(fh[kOffOptions]) & kOptCompact) || dir.spec.keyLength < 1 || dir.spec.keyLength > kMaxKeyLength)
        throw damaged(path, "the tag directory is not a compact tree");

    std::vector<Entry> names;
    walkLeaves(dir, [&](const Node& n, quint32) { names.insert(names.end(), n.entries.begin(), n.entries.end()); });
    for (const Entry& e : names) {
        Tag t;
        t.spec.name = QString::fromLatin1(e.key).remove(QChar('\0')).trimmed().toUpper();
        t.header = e.recno;
        // Checked before the header is read: the offset must lie on a page boundary, behind the
        // file header, and leave room for a whole tag header.
        if (t.header % kPageSize != 0 || t.header < kHeaderSize || quint64(t.header) + kHeaderSize > m_size)
            throw damaged(path, QString("the tag %1 lies outside the file").arg(t.spec.name));
        // The header's two pages are copied together, since loading the second may empty the cache
        // and with it the bytes of the first.
        QByteArray h(page(t.header), kPageSize);
        h.append(page(t.header + kPageSize), kPageSize);
        const char* p = h.constData();
        t.root = get32(p);
        t.spec.keyLength = get16(p + kOffKeyLength);
        const quint8 options = quint8(p[kOffOptions]);
        if (p[kOffSignature] != 0x01) throw damaged(path, QString("wrong signature of the tag %1").arg(t.spec.name));
        if (!(options & kOptCompact) || t.spec.keyLength < 1 || t.spec.keyLength > kMaxKeyLength)
            throw damaged(path, QString("the tag %1 is not a compact tree").arg(t.spec.name));
        t.spec.unique = options & kOptUnique;
        t.spec.descending = get16(p + kOffDescending) != 0;
        // One non-zero byte in this field is enough to mark the tag as not in machine order;
        // verify() refuses such a tag.
        for (int i = 0; i < 8; ++i)
            if (p[kOffCollation + i] != 0) t.machine = false;
        // Position and length come from the file, so they must stay within the pool before
        // anything is copied. The stored length includes the closing zero byte: length 12 gives a
        // text of 11 characters.
        auto text = [&](int posAt, int lenAt) {
            const int pos = get16(p + posAt), len = get16(p + lenAt);
            if (len < 1 || pos + len > kPoolSize)
                throw damaged(path, QString("the expressions of the tag %1 are cut off").arg(t.spec.name));
            QByteArray b(p + kOffPool + pos, len);
            return cp1252::decode(b.left(int(qstrnlen(b.constData(), size_t(len)))));
        };
        t.spec.keyExpression = text(kOffKeyPos, kOffKeyLen);
        t.spec.forExpression = text(kOffForPos, kOffForLen);
        t.spec.keyType = types.value(t.spec.name, KeyType::Character);
        m_tags.push_back(t);
    }
}

bool CdxFile::replacedOnDisk() {
#ifdef Q_OS_UNIX
    // A rebuild renames a new file over the old one; this handle would go on reading the
    // old one, whose change counter never moves again.
    struct stat open {}, named {};
    countStatusCheck(2);
    if (::fstat(m_file.handle(), &open) != 0) return false;
    if (::stat(QFile::encodeName(m_file.fileName()).constData(), &named) != 0) return true;
    return open.st_ino != named.st_ino || open.st_dev != named.st_dev;
#else
    return false;  // Windows refuses to rename over a file that another handle holds open
#endif
}

// Groups nest, and only the outermost call looks at the file. With atPath the caller vouches that
// the open file is still the one under its name, which saves that test. If this throws, the depth
// is back at 0 and no endGroup() is due.
void CdxFile::beginGroup(bool atPath) {
    if (m_groupDepth++ > 0) return;
    try {
        m_pathKnown = atPath;
        refresh();
        m_pathKnown = false;
    } catch (...) {
        m_groupDepth = 0;
        m_pathKnown = false;
        throw;
    }
    // Set only after refresh(), which returns at once within a group when this flag is on.
    m_groupFresh = true;
}

void CdxFile::readAhead() {
    refresh();
    if (m_size / kPageSize > kCachedPages) return;
    constexpr qint64 kChunk = 1 << 20;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (quint64 at = 0; at < m_size; at += kChunk) {
        const qint64 want = qint64(std::min<quint64>(kChunk, m_size - at));
        const qint64 got = readAt(at, chunk.data(), want);
        if (got <= 0) return;  // what could not be read is read page by page when needed
        for (qint64 p = 0; p + kPageSize <= got; p += kPageSize) {
            const quint32 offset = quint32(at + quint64(p));
            if (!m_cache.find(offset)) m_cache[offset].bytes = QByteArray(chunk.constData() + p, kPageSize);
        }
        if (got < want) return;
    }
}

void CdxFile::endGroup() {
    if (m_groupDepth == 0 || --m_groupDepth > 0) return;
    m_groupFresh = false;
    if (m_counterPending) {
        m_counterPending = false;
        char buf[kPageSize];
        std::memcpy(buf, page(0), kPageSize);
        put32be(buf + kOffCounter, m_counter);
        keepDirty(0, buf);
    }
    flushDirty();
}

CdxFile::CachedPage& CdxFile::cachePage(quint32 offset, const char* bytes) {
    CachedPage& c = m_cache[offset];
    c.sound = false;
    if (c.bytes.size() == kPageSize) std::memcpy(c.bytes.data(), bytes, kPageSize);
    else c.bytes = QByteArray(bytes, kPageSize);
    return c;
}

void CdxFile::keepDirty(quint32 offset, const char* bytes) {
    CachedPage& c = cachePage(offset, bytes);
    if (!c.dirty) {
        c.dirty = true;
        m_dirty.push_back(offset);
    }
}

void CdxFile::flushDirty() {
    if (m_dirty.empty()) return;
    std::sort(m_dirty.begin(), m_dirty.end());
    const auto failed = [&] {
        const int why = errno;
        // Part of the group may be on the disk: its pages are read again from there, and
        // the whole cache on the next call.
        m_stale = true;
        for (quint32 offset : m_dirty) m_cache.erase(offset);
        m_dirty.clear();
        throwWriteFailure(why);
    };
    // Runs of neighbouring pages go out in one write each; the header page (the change
    // counter) goes last.
    const auto bytesOf = [&](quint32 offset) { return m_cache.find(offset)->bytes.constData(); };
    const bool header = m_dirty.front() == 0;
    for (size_t i = header ? 1 : 0; i < m_dirty.size();) {
        const quint32 start = m_dirty[i];
        size_t j = i + 1;
        while (j < m_dirty.size() && m_dirty[j] == m_dirty[j - 1] + kPageSize) ++j;
        if (j == i + 1) {
            if (writeAt(start, bytesOf(start), kPageSize) != kPageSize) failed();
        } else {
            m_run.resize(qsizetype(j - i) * kPageSize);
            for (size_t k = i; k < j; ++k) std::memcpy(m_run.data() + (k - i) * kPageSize, bytesOf(m_dirty[k]), kPageSize);
            if (writeAt(start, m_run.constData(), m_run.size()) != m_run.size()) failed();
        }
        i = j;
    }
    if (header && writeAt(0, bytesOf(0), kPageSize) != kPageSize) failed();
    for (quint32 offset : m_dirty) m_cache.find(offset)->dirty = false;
    m_dirty.clear();
}

bool CdxFile::refresh() {
    // Within a group the file was looked at when it began; nobody else changes it meanwhile.
    if (m_groupDepth > 0 && m_groupFresh && !m_stale) return false;
    if (!m_pathKnown && replacedOnDisk()) {
        const QString path = m_file.fileName();
        m_mapping.detach();
        m_file.close();
        openFile(path);
        m_reserve.clear();  // those pages were the old file's
        m_stale = true;
    }
    char buf[4];
    if (readAt(kOffCounter, buf, 4) != 4) throw damaged(m_file.fileName(), "it is shorter than its header");
    // Every write through any handle changes the counter, so an equal counter means
    // the cached pages are current.
    if (get32be(buf) == m_counter && !m_stale) return false;
    m_cache.clear();
    m_dirty.clear();
    m_nodes.clear();
    m_cachedLeaves = 0;
    m_paths.clear();
    ++m_cacheEpoch;
    countStatusCheck(1);
    m_size = quint64(m_file.size());
    m_mapping.heldAtLeast(m_size);
    ++m_generation;
    m_stale = true;  // until the directory has been read whole
    readDirectory();
    m_stale = false;
    return true;
}

int CdxFile::tagIndex(const QString& name) {
    // Callers give a tag's name the same way each time: found as given before without
    // making its normal form again.
    for (size_t i = 0; i < m_tags.size(); ++i)
        if (!m_tags[i].asAsked.isEmpty() && m_tags[i].asAsked == name) return int(i);
    const QString n = normalName(name);
    for (size_t i = 0; i < m_tags.size(); ++i)
        if (m_tags[i].spec.name == n) {
            m_tags[i].asAsked = name;
            return int(i);
        }
    throw CdxError(QString("The index file %1 has no tag %2.").arg(QFileInfo(m_file.fileName()).fileName(), n));
}

std::vector<TagSpec> CdxFile::tags() {
    refresh();
    std::vector<TagSpec> out;
    for (const Tag& t : m_tags) out.push_back(t.spec);
    return out;
}

bool CdxFile::hasTag(const QString& name) {
    refresh();
    const QString n = normalName(name);
    return std::any_of(m_tags.begin(), m_tags.end(), [&](const Tag& t) { return t.spec.name == n; });
}

bool CdxFile::machineCollation(const QString& name) {
    refresh();
    return m_tags[size_t(tagIndex(name))].machine;
}

// The type lives in memory only and is not written to the file. It decides how the trimmed ends of
// keys are filled up, so a tag that is not Character needs it set before its keys are read.
void CdxFile::setKeyType(const QString& name, KeyType type) {
    refresh();
    m_tags[size_t(tagIndex(name))].spec.keyType = type;
}

// Compares the file with the table's own tags, in whatever order they stand, and throws
// CdxMismatch at the first difference. The cheap comparison of headers comes first; counting keys
// walks the leaves of each tag.
void CdxFile::verify(const std::vector<TagSpec>& expected, const std::vector<quint64>& counts) {
    refresh();
    const QString file = QFileInfo(m_file.fileName()).fileName();
    if (expected.size() != m_tags.size())
        throw CdxMismatch(QString("The index file %1 holds %2 tags instead of %3.").arg(file).arg(m_tags.size()).arg(expected.size()));
    for (const TagSpec& e : expected) {
        const QString name = normalName(e.name);
        auto it = std::find_if(m_tags.begin(), m_tags.end(), [&](const Tag& t) { return t.spec.name == name; });
        if (it == m_tags.end()) throw CdxMismatch(QString("The index file %1 has no tag %2.").arg(file, name));
        const TagSpec& s = it->spec;
        if (!it->machine) throw CdxMismatch(QString("The tag %1 of %2 is not in MACHINE order.").arg(name, file));
        if (s.keyExpression.trimmed() != e.keyExpression.trimmed() || s.forExpression.trimmed() != e.forExpression.trimmed() ||
            s.keyLength != e.keyLength || s.descending != e.descending || s.unique != e.unique)
            throw CdxMismatch(QString("The tag %1 of %2 is not the table's tag.").arg(name, file));
    }
    // The types are taken over only after every tag has matched, so a mismatch leaves them as they
    // were.
    for (const TagSpec& e : expected) m_tags[size_t(tagIndex(e.name))].spec.keyType = e.keyType;
    // counts may be shorter than expected, or empty; tags without a number are not counted.
    for (size_t i = 0; i < counts.size() && i < expected.size(); ++i) {
        const quint64 n = count(expected[i].name);
        if (n != counts[i])
            throw CdxMismatch(QString("The tag %1 of %2 holds %3 keys instead of %4.")
                                  .arg(normalName(expected[i].name), file).arg(n).arg(counts[i]));
    }
}

// ---------------------------------------------------------------------------------------
// Pages

namespace {
// Every handle's calls, summed (handles may live on several threads).
struct ProcessIo {
    std::atomic<quint64> reads{0}, pagesRead{0}, writes{0}, pagesWritten{0}, copies{0}, statusChecks{0};
    std::atomic<quint64> leavesEdited{0}, leavesEncoded{0}, pagesDecoded{0};
} g_io;

// One call (or `n` of them) counted for the handle and for the process.
void tally(quint64& mine, std::atomic<quint64>& all, quint64 n = 1) {
    mine += n;
    all.fetch_add(n, std::memory_order_relaxed);
}
} // namespace

IoCounts CdxFile::processIoCounts() {
    IoCounts c;
    c.reads = g_io.reads.load(std::memory_order_relaxed);
    c.pagesRead = g_io.pagesRead.load(std::memory_order_relaxed);
    c.writes = g_io.writes.load(std::memory_order_relaxed);
    c.pagesWritten = g_io.pagesWritten.load(std::memory_order_relaxed);
    c.copies = g_io.copies.load(std::memory_order_relaxed);
    c.statusChecks = g_io.statusChecks.load(std::memory_order_relaxed);
    c.leavesEdited = g_io.leavesEdited.load(std::memory_order_relaxed);
    c.leavesEncoded = g_io.leavesEncoded.load(std::memory_order_relaxed);
    c.pagesDecoded = g_io.pagesDecoded.load(std::memory_order_relaxed);
    return c;
}

void CdxFile::countStatusCheck(int n) {
    tally(m_io.statusChecks, g_io.statusChecks, quint64(n));
}

qint64 CdxFile::readAt(quint64 offset, char* to, qint64 size) {
    tally(m_io.reads, g_io.reads);
    tally(m_io.pagesRead, g_io.pagesRead, quint64(size / kPageSize));
#ifdef Q_OS_UNIX
    return posixio::readAt(m_file.handle(), to, size, qint64(offset));
#else
    return m_file.seek(qint64(offset)) ? m_file.read(to, size) : -1;
#endif
}

void CdxFile::throwWriteFailure(int error) {
    if (m_cutShort) {
        m_cutShort = false;
        m_stale = true;  // what the file holds now is read again
        throw damaged(m_file.fileName(), "another program cut it short while it was open");
    }
    throw CdxError(QString("The index file %1 could not be written: %2").arg(m_file.fileName(), qt_error_string(error)));
}

qint64 CdxFile::writeAt(quint64 offset, const char* from, qint64 size) {
    tally(m_io.pagesWritten, g_io.pagesWritten, quint64(size / kPageSize));
    // The first page (the change counter, written last of every change) always goes out as
    // a write: that gives the file its new modification time and change event at every
    // change, which a copy into the mapping does only at the first touch of a page after the
    // system wrote it back. Backups, folder sync and the clients of a share served from this
    // disk go by them to tell that the file changed.
    if (offset >= quint64(kPageSize) && m_mapping.copy(offset, from, size_t(size))) {
        tally(m_io.copies, g_io.copies);
        return size;
    }
    // A page the mapping could not take while the file is shorter than this handle left it:
    // another program cut it short. No write grows it again.
    if (m_mapping.faulted() && !m_cutShort && quint64(m_file.size()) < m_size) {
        m_cutShort = true;
        return -1;
    }
    tally(m_io.writes, g_io.writes);
#ifdef Q_OS_UNIX
    const qint64 done = posixio::writeAt(m_file.handle(), from, size, qint64(offset));
    if (done == size) m_mapping.heldAtLeast(offset + quint64(size));
    return done;
#else
    return m_file.seek(qint64(offset)) ? m_file.write(from, size) : -1;
#endif
}

const char* CdxFile::page(quint32 offset) {
    if (const CachedPage* c = m_cache.find(offset)) return c->bytes.constData();
    const QString path = m_file.fileName();
    if (offset % kPageSize != 0 || quint64(offset) + kPageSize > m_size)
        throw damaged(path, QString("a page pointer (%1) leads outside the file").arg(offset));
    QByteArray b(kPageSize, '\0');
    if (readAt(offset, b.data(), kPageSize) != kPageSize)
        throw damaged(path, QString("the page at %1 cannot be read").arg(offset));
    // Full: what the file holds goes; the pages a group changed stay until written. While
    // those alone fill it, the pages read meanwhile go only once they are half as many
    // again, so that each look through the cache clears many (not one at every read).
    if (m_cache.size() > kCachedPages && m_cache.size() - m_dirty.size() >= kCachedPages / 2) {
        if (m_dirty.empty()) m_cache.clear();
        else m_cache.eraseIf([](const CachedPage& c) { return !c.dirty; });
    }
    CachedPage& c = m_cache[offset];
    c.bytes = std::move(b);
    return c.bytes.constData();
}

Node CdxFile::decodeChecked(const Tag& t, quint32 offset) {
    if (offset < kHeaderSize) throw damaged(m_file.fileName(), QString("a page pointer (%1) leads into the header").arg(offset));
    tally(m_io.pagesDecoded, g_io.pagesDecoded);
    Node n = decodeNode(page(offset), t.spec.keyLength, t.fill(), offset);
    for (size_t i = 1; i < n.entries.size(); ++i)
        if (compareEntries(n.entries[i - 1].key, n.entries[i - 1].recno, n.entries[i].key, n.entries[i].recno) >= 0)
            throw damaged(m_file.fileName(), QString("the keys of page %1 are out of order").arg(offset));
    return n;
}

Node CdxFile::node(const Tag& t, quint32 offset) {
    if (const DecodedPage* d = m_nodes.find(offset); d && d->present) return d->node;
    Node n = decodeChecked(t, offset);
    // Pages on the way down (the interior ones above all) are decoded once, not per change.
    cacheNode(offset, Node(n));
    return n;
}

Node CdxFile::takeNode(const Tag& t, quint32 offset) {
    if (DecodedPage* d = m_nodes.find(offset); d && d->present) {
        Node n = std::move(d->node);
        d->present = false;  // the slot stays for the node's return
        return n;
    }
    return decodeChecked(t, offset);
}

void CdxFile::cacheNode(quint32 offset, Node&& n) {
    // The leaves a walk decodes go when they are many; the interior nodes every change
    // passes through stay (all of them, for a tree of some hundred thousand keys per tag),
    // unless they alone fill the cache.
    if (n.isLeaf() && ++m_cachedLeaves > kCachedLeaves) {
        m_nodes.eraseIf([](const DecodedPage& d) { return !d.present || d.node.isLeaf(); });
        m_cachedLeaves = 1;
    }
    if (m_nodes.size() >= kCachedNodes) {
        m_nodes.clear();
        m_cachedLeaves = n.isLeaf() ? 1 : 0;
    }
    DecodedPage& slot = m_nodes[offset];
    slot.node = std::move(n);
    slot.present = true;
}

void CdxFile::returnPath(std::vector<Step>& path, size_t from) {
    // A changed leaf is looked at in its bytes next time (the place found there, the change
    // made there): only the interior nodes above it are kept decoded.
    for (size_t i = from; i < path.size(); ++i)
        if (!path[i].scanned && !path[i].node.isLeaf()) cacheNode(path[i].offset, std::move(path[i].node));
    path.resize(std::min(from, path.size()));
}

std::vector<CdxFile::Step> CdxFile::takePath(int tag) {
    if (size_t(tag) >= m_paths.size()) return {};
    KeptPath& kept = m_paths[size_t(tag)];
    std::vector<Step> steps = std::move(kept.steps);
    kept.steps.clear();
    if (kept.epoch != m_cacheEpoch) steps.clear();  // pages of a file that changed since
    return steps;
}

void CdxFile::parkPath(int tag) {
    std::vector<Step> steps = takePath(tag);
    returnPath(steps);
}

void CdxFile::keepPath(int tag, std::vector<Step>& path) {
    // The way down, as the pages now hold it, serves the tag's next change: all of it when
    // the key falls in the same leaf (a settle's keys come in order, appended rows mostly
    // grow at the end), its upper part otherwise. Kept until the file changes under it.
    if (m_paths.size() < m_tags.size()) m_paths.resize(m_tags.size());
    KeptPath& kept = m_paths[size_t(tag)];
    returnPath(kept.steps);
    kept.epoch = m_cacheEpoch;
    kept.steps = std::move(path);
    path.clear();
}

void CdxFile::forgetNode(quint32 offset) {
    if (DecodedPage* d = m_nodes.find(offset)) d->present = false;
}

void CdxFile::noteSoundLeaf(quint32 offset, const Entry& last) {
    if (CachedPage* c = m_cache.find(offset)) {
        c->sound = true;
        c->last = last;
    }
}

void CdxFile::writePage(quint32 offset, const char* bytes, bool now, const Node* decoded) {
    forgetNode(offset);
    if (decoded && !decoded->isLeaf()) cacheNode(offset, Node(*decoded));
    if (m_groupDepth > 0 && !now) {
        // Within a group the page waits for its end, written once however often it changed.
        keepDirty(offset, bytes);
        m_size = std::max(m_size, quint64(offset) + kPageSize);
        return;
    }
    if (writeAt(offset, bytes, kPageSize) != kPageSize) throwWriteFailure(errno);
    cachePage(offset, bytes);
    m_size = std::max(m_size, quint64(offset) + kPageSize);
}

void CdxFile::writeNode(const Tag& t, quint32 offset, const Node& n) {
    char buf[kPageSize];
    if (n.isLeaf()) {
        if (!encodeLeaf(n, t.spec.keyLength, t.fill(), buf)) throw CdxError("An index page overflowed.");
    } else {
        encodeInterior(n, t.spec.keyLength, buf);
    }
    writePage(offset, buf, false, &n);
    if (n.isLeaf() && !n.entries.empty()) noteSoundLeaf(offset, n.entries.back());
}

void CdxFile::patchLink(quint32 offset, int at, quint32 value) {
    char buf[kPageSize];
    std::memcpy(buf, page(offset), kPageSize);
    put32(buf + at, value);
    // A neighbour's link changes, not its keys.
    std::optional<Entry> last;
    if (const CachedPage* c = m_cache.find(offset); c && c->sound) last = c->last;
    writePage(offset, buf);
    if (last) noteSoundLeaf(offset, *last);
}

// Takes the first page of the free list, or else adds one at the end of the file. The file header
// holds the list's head, and each free page begins with the offset of the next: with head 4096 and
// 6144 stored in that page, the head becomes 6144 and 4096 is returned, zeroed.
quint32 CdxFile::allocate() {
    const quint32 head = get32(page(0) + kOffFree);
    char zero[kPageSize] = {};
    if (isLink(head)) {
        if (head < kHeaderSize) throw damaged(m_file.fileName(), "the free page list leads into the header");
        const quint32 next = get32(page(head));
        patchLink(0, kOffFree, next);
        writePage(head, zero);
        return head;
    }
    // Rounds up to a page boundary, so a file of ten and a half pages gets its new page at the
    // offset of eleven.
    const quint32 at = quint32((m_size + kPageSize - 1) / kPageSize * kPageSize);
    if (quint64(at) + kPageSize >= 0x80000000ull) throw CdxError(QString("The index file %1 is full.").arg(m_file.fileName()));
    // The file grows at once, also within a group: a full disk refuses the change before
    // any page of the tree is written.
    writePage(at, zero, true);
    return at;
}

void CdxFile::reserve(size_t pages) {
    try {
        while (m_reserve.size() < pages && isLink(get32(page(0) + kOffFree))) m_reserve.push_back(allocate());
        if (m_reserve.size() < pages) {
            // The rest from the file's end, grown with one write (at once, also within a
            // group: a full disk refuses the change before any page of the tree is written).
            const size_t more = pages - m_reserve.size();
            const quint32 at = quint32((m_size + kPageSize - 1) / kPageSize * kPageSize);
            if (quint64(at) + (more + 1) * kPageSize >= 0x80000000ull)
                throw CdxError(QString("The index file %1 is full.").arg(m_file.fileName()));
            const QByteArray zeros(qsizetype(more * kPageSize), '\0');
            if (writeAt(at, zeros.constData(), zeros.size()) != zeros.size()) throwWriteFailure(errno);
            for (size_t i = 0; i < more; ++i) {
                const quint32 offset = at + quint32(i * kPageSize);
                forgetNode(offset);
                m_cache[offset] = CachedPage{QByteArray(kPageSize, '\0'), false};
                m_reserve.push_back(offset);
            }
            m_size = std::max(m_size, quint64(at) + more * kPageSize);
        }
    } catch (const CdxError&) {
        releaseReserve();
        throw;
    }
}

quint32 CdxFile::takeReserved() {
    // store() takes at most one page for each level and one more for a new root, which is the
    // path.size() + 1 that insert() and remove() reserve. Coming here empty-handed means that this
    // count no longer holds.
    if (m_reserve.empty()) throw CdxError("An index page was needed that was not reserved.");
    const quint32 at = m_reserve.back();
    m_reserve.pop_back();
    return at;
}

// Gives back pages that were reserved and not used; otherwise they would belong to neither a tree
// nor the free list once this object is gone.
void CdxFile::close() {
    if (m_mode != Mode::ReadWrite || m_reserve.empty()) return;
    // If the file has been replaced, this empties the reserve, whose offsets belonged to the old
    // file. It also makes sure that the free list is extended from its current head.
    refresh();
    change([&] { releaseReserve(); });
}

void CdxFile::sync() {
    if (m_mode != Mode::ReadWrite) return;
    flushDirty();
#ifdef _WIN32
    if (!m_file.flush())
#else
    if (::fsync(m_file.handle()) != 0)
#endif
        throw CdxError(QString("The index file %1 could not be written to the disk.").arg(QFileInfo(m_file.fileName()).fileName()));
}

void CdxFile::releaseReserve() {
    while (!m_reserve.empty()) {
        // Released before it is dropped from the list, so a page whose release fails is still held
        // in m_reserve.
        release(m_reserve.back());
        m_reserve.pop_back();
    }
}

void CdxFile::release(quint32 offset) {
    char buf[kPageSize] = {};
    // The page is linked to the old head before the header points to it: with head 4096, releasing
    // 6144 writes 4096 into page 6144 and then makes 6144 the head. If the second write fails, the
    // old list is still whole.
    put32(buf, get32(page(0) + kOffFree));
    writePage(offset, buf);
    patchLink(0, kOffFree, offset);
}

void CdxFile::setRoot(Tag& t, quint32 root) {
    // The root's offset is the first field of the tag header. The copy in memory follows only when
    // the write has gone through.
    patchLink(t.header, 0, root);
    t.root = root;
}

void CdxFile::bumpCounter() {
    ++m_counter;
    // Moves with each change even within a group, where the counter is written just once, so this
    // object's own cursors notice every change.
    ++m_generation;
    if (m_groupDepth > 0) {
        m_counterPending = true;  // written once, when the group ends
        return;
    }
    writeCounter();
}

void CdxFile::writeCounter() {
    char buf[kPageSize];
    std::memcpy(buf, page(0), kPageSize);
    put32be(buf + kOffCounter, m_counter);
    writePage(0, buf);
}

void CdxFile::requireWritable() {
    if (m_mode != Mode::ReadWrite) throw CdxError(QString("The index file %1 is open for reading only.").arg(m_file.fileName()));
}

// ---------------------------------------------------------------------------------------
// The tree

template <typename F> void CdxFile::walkLeaves(const Tag& t, F&& f) {
    // Goes down the leftmost children to the first leaf and then follows the right links, so the
    // entries come in ascending order.
    quint32 off = t.root;
    Node n = node(t, off);
    for (int depth = 0; !n.isLeaf(); ++depth) {
        if (depth >= kMaxDepth || n.children.empty()) throw damaged(m_file.fileName(), "a tree has no leaf");
        off = n.children.front();
        n = node(t, off);
    }
    // A tree cannot have more leaves than the file has pages, so a longer chain must run in a
    // circle.
    const quint64 limit = m_size / kPageSize;
    for (quint64 steps = 0;; ++steps) {
        if (steps > limit) throw damaged(m_file.fileName(), "the sibling links form a loop");
        f(n, off);
        if (!isLink(n.right)) return;
        const quint32 next = n.right;
        Node r = node(t, next);
        // The neighbour must point back to the page just left; a one-sided link shows that the
        // chain is broken.
        if (!r.isLeaf() || r.left != off) throw damaged(m_file.fileName(), QString("broken sibling links at page %1").arg(next));
        off = next;
        n = std::move(r);
    }
}

// The same walk as walkLeaves(), but over raw page bytes, without decoding the leaves. The right
// link is read from p after perPage has returned, so perPage must not load or write other pages,
// which could drop those bytes.
template <typename F> void CdxFile::walkLeafPages(const Tag& t, F&& perPage) {
    quint32 off = t.root;
    if (off < kHeaderSize) throw damaged(m_file.fileName(), "a page pointer leads into the header");
    for (int depth = 0;; ++depth) {
        const char* p = page(off);
        if (get16(p) & kLeafBit) break;
        const Node n = node(t, off);
        if (depth >= kMaxDepth || n.children.empty()) throw damaged(m_file.fileName(), "a tree has no leaf");
        off = n.children.front();
        if (off < kHeaderSize) throw damaged(m_file.fileName(), "a page pointer leads into the header");
    }
    const quint64 limit = m_size / kPageSize;
    quint32 prev = kNoPage;
    for (quint64 steps = 0;; ++steps) {
        if (steps > limit) throw damaged(m_file.fileName(), "the sibling links form a loop");
        const char* p = page(off);
        if (!(get16(p) & kLeafBit) || (prev != kNoPage && get32(p + kOffLeft) != prev))
            throw damaged(m_file.fileName(), QString("broken sibling links at page %1").arg(off));
        perPage(p, off);
        const quint32 right = get32(p + kOffRight);
        if (!isLink(right)) return;
        if (right < kHeaderSize) throw damaged(m_file.fileName(), "a page pointer leads into the header");
        prev = off;
        off = right;
    }
}

quint64 CdxFile::count(const QString& tag) {
    refresh();
    const Tag& t = m_tags[size_t(tagIndex(tag))];
    // The leaves' key counts, without decoding the keys.
    quint64 total = 0;
    walkLeafPages(t, [&](const char* p, quint32 off) {
        // The count comes from the page, so it is tested against the space a leaf has. A width of
        // 0 is taken as 1, because otherwise any count would pass.
        const int n = get16(p + 2);
        if (n * std::max(1, int(uchar(p[23]))) > kLeafSpace) throw damaged(m_file.fileName(), QString("bad key count at page %1").arg(off));
        total += quint64(n);
    });
    return total;
}

void CdxFile::interiorLeaves(const Tag& t, quint32 off, int depth, std::vector<std::pair<quint32, Entry>>& leaves, int& leafDepth) {
    if (depth >= kMaxDepth) throw damaged(m_file.fileName(), "a tree is deeper than any index (a loop)");
    const Node n = node(t, off);
    if (n.children.empty()) throw damaged(m_file.fileName(), QString("empty interior node at page %1").arg(off));
    for (size_t i = 0; i < n.children.size(); ++i) {
        const quint32 child = n.children[i];
        if (child < kHeaderSize || child % kPageSize != 0 || quint64(child) + kPageSize > m_size)
            throw damaged(m_file.fileName(), QString("a child pointer of page %1 leads outside the tree").arg(off));
        if (leaves.size() > m_size / kPageSize) throw damaged(m_file.fileName(), "the tree's pages form a loop");
        if (get16(page(child)) & kLeafBit) {
            if (leafDepth >= 0 && leafDepth != depth + 1)
                throw damaged(m_file.fileName(), QString("the leaves of the tree lie at different depths (page %1)").arg(child));
            leafDepth = depth + 1;
            leaves.push_back({child, n.entries[i]});
            continue;
        }
        const Node c = node(t, child);
        if (c.entries.empty() || !(c.entries.back() == n.entries[i]))
            throw damaged(m_file.fileName(), QString("page %1 does not hold the keys its parent says").arg(child));
        interiorLeaves(t, child, depth + 1, leaves, leafDepth);
    }
}

void CdxFile::forEachEntry(const QString& tag, const std::function<void(const char* key, quint32 recno)>& sink) {
    beginGroup();
    try {
        const Tag& t = m_tags[size_t(tagIndex(tag))];
        const QString where = m_file.fileName();
        // The leaves as the interior pages list them must be the leaves as their sibling
        // links chain them, each ending with the entry its parent holds for it.
        std::vector<std::pair<quint32, Entry>> leaves;
        const bool rootIsLeaf = t.root >= kHeaderSize && (get16(page(t.root)) & kLeafBit);
        if (!rootIsLeaf) {
            int leafDepth = -1;
            interiorLeaves(t, t.root, 0, leaves, leafDepth);
        }
        size_t k = 0;
        QByteArray lastKey(t.spec.keyLength, '\0');
        quint32 lastRecno = 0;
        walkLeafPages(t, [&](const char* p, quint32 off) {
            if (!rootIsLeaf && (k >= leaves.size() || leaves[k].first != off))
                throw damaged(where, QString("the leaf at page %1 is not where its parent says").arg(off));
            int n = 0;
            decodeLeafEntries(p, t.spec.keyLength, t.fill(), QString("%1, page %2").arg(where).arg(off),
                              [&](const char* key, quint32 recno) {
                                  sink(key, recno);
                                  std::memcpy(lastKey.data(), key, size_t(t.spec.keyLength));
                                  lastRecno = recno;
                                  ++n;
                              });
            if (!rootIsLeaf) {
                if (n == 0 || lastRecno != leaves[k].second.recno || lastKey != leaves[k].second.key)
                    throw damaged(where, QString("the leaf at page %1 does not end with the key its parent says").arg(off));
                ++k;
            }
        });
        if (!rootIsLeaf && k != leaves.size()) throw damaged(where, "the sibling links miss leaves of the tree");
    } catch (...) {
        endGroup();
        throw;
    }
    endGroup();
}

std::vector<Entry> CdxFile::entries(const QString& tag) {
    std::vector<Entry> out;
    // One look at the file for the whole walk, not one at every leaf.
    beginGroup();
    try {
        TagCursor c = cursor(tag);
        for (bool ok = c.first(); ok; ok = c.next()) out.push_back({c.key(), c.recno()});
    } catch (...) {
        endGroup();
        throw;
    }
    endGroup();
    return out;
}

TagCursor CdxFile::cursor(const QString& tag) {
    refresh();
    return TagCursor(this, tag, tagIndex(tag));
}

std::vector<CdxFile::Step> CdxFile::descend(const Tag& t, const Target& target, std::vector<Step> path, bool scanLeaf) {
    quint32 off = t.root;
    Entry want;
    bool wantChecked = false;
    // One allocation for the whole way down (the vector goes on serving the tag's next change).
    if (path.capacity() < 8) path.reserve(8);
    if (!path.empty()) {
        // Below the kept upper part: its last step names the child to go on with.
        const Step& up = path.back();
        off = up.node.children[size_t(up.index)];
        want = up.node.entries[size_t(up.index)];
        wantChecked = true;
    }
    for (int depth = int(path.size());; ++depth) {
        if (depth >= kMaxDepth) throw damaged(m_file.fileName(), "a tree is deeper than any index (a loop)");
        if (scanLeaf && off >= kHeaderSize) {
            const DecodedPage* kept = m_nodes.find(off);
            const char* p = page(off);
            if ((!kept || !kept->present) && (get16(p) & kLeafBit)) {
                // A leaf not kept decoded: its place found in its bytes, checked as a decode
                // checks it, and the change made there (the caller decodes it only when
                // that cannot be done).
                Node header;
                header.attributes = get16(p);
                if (header.attributes > 3) {
                    returnPath(path);
                    throw damaged(m_file.fileName(), QString("unknown node type at page %1").arg(off));
                }
                LeafSpot& spot = m_spot;
                const CachedPage* cached = m_cache.find(off);
                const bool sound = cached && cached->sound;
                try {
                    findInLeaf(p, t.spec.keyLength, t.fill(), target.key, target.recno, off, sound, spot);
                } catch (...) {
                    returnPath(path);
                    throw;
                }
                if (sound) spot.last = cached->last;
                else if (spot.count > 0) noteSoundLeaf(off, spot.last);
                if (wantChecked && (spot.count == 0 || !(spot.last == want))) {
                    returnPath(path);
                    throw damaged(m_file.fileName(), QString("page %1 does not hold the keys its parent says").arg(off));
                }
                header.attributes = quint16(depth == 0 ? header.attributes | kRootBit : header.attributes & ~kRootBit);
                header.left = get32(p + kOffLeft);
                header.right = get32(p + kOffRight);
                path.push_back({off, std::move(header), m_spot.index, true});
                return path;
            }
        }
        // Taken out of the decoded pages while the change uses it; given back when done.
        Node n = takeNode(t, off);
        // A child ends with the entry its parent holds for it: a change never goes down
        // a damaged way into a page of another place or another tag.
        if (wantChecked && (n.entries.empty() || !(n.entries.back() == want))) {
            cacheNode(off, std::move(n));
            returnPath(path);
            throw damaged(m_file.fileName(), QString("page %1 does not hold the keys its parent says").arg(off));
        }
        // The tag header says which node is the root, whatever a page's own bit says.
        n.attributes = quint16(depth == 0 ? n.attributes | kRootBit : n.attributes & ~kRootBit);
        // The first entry not before the target (the entries are in order).
        const int size = int(n.entries.size());
        int i = int(std::partition_point(n.entries.begin(), n.entries.end(),
                                         [&](const Entry& e) { return before(e.key, e.recno, target); }) -
                    n.entries.begin());
        if (n.isLeaf()) {
            path.push_back({off, std::move(n), i});
            return path;
        }
        if (size == 0) throw damaged(m_file.fileName(), QString("empty interior node at page %1").arg(off));
        if (i == size) i = size - 1;
        const quint32 child = n.children[size_t(i)];
        want = n.entries[size_t(i)];
        path.push_back({off, std::move(n), i});
        off = child;
        wantChecked = true;
    }
}

void CdxFile::store(Tag& t, std::vector<Step>& path, int level, const char* edited) {
    Step& s = path[size_t(level)];
    Node& n = s.node;
    const bool leaf = n.isLeaf();
    const size_t size = n.entries.size();
    // A leaf fits when it encodes into one page (encoded once, then written).
    char encoded[kPageSize];
    bool fits = true;
    if (leaf && edited) {
        tally(m_io.leavesEdited, g_io.leavesEdited);
    } else if (leaf) {
        tally(m_io.leavesEncoded, g_io.leavesEncoded);
        fits = encodeLeaf(n, t.spec.keyLength, t.fill(), encoded);
        edited = encoded;
    } else {
        fits = size <= size_t(interiorCapacity(t.spec.keyLength));
    }
    if (fits) {
        if (leaf) {
            writePage(s.offset, edited);  // the node itself goes back with its path
            if (size > 0) noteSoundLeaf(s.offset, n.entries.back());
        } else {
            char bytes[kPageSize];
            encodeInterior(n, t.spec.keyLength, bytes);
            writePage(s.offset, bytes);  // so does this one
        }
        if (level > 0 && size > 0) {
            Step& up = path[size_t(level - 1)];
            Entry& slot = up.node.entries[size_t(up.index)];
            if (!(slot == n.entries.back())) {
                slot = n.entries.back();
                store(t, path, level - 1);
            }
        }
        return;
    }
    // Split: the right part goes to a new page. Appending at the far right keeps the left
    // page full, so that keys added in order leave full pages behind.
    const bool appending = m_appending && !isLink(n.right);
    std::vector<size_t> cuts;
    if (appending) cuts.push_back(size - 1);
    for (size_t d = 0; d < size; ++d) {
        if (size / 2 + d < size) cuts.push_back(size / 2 + d);
        if (d > 0 && size / 2 >= d) cuts.push_back(size / 2 - d);
    }
    size_t cut = 0;
    for (size_t c : cuts) {
        if (c == 0 || c >= size) continue;
        if (!leaf || (leafBytes(n.entries.data(), n.entries.data() + c, t.fill()) <= kLeafSpace &&
                      leafBytes(n.entries.data() + c, n.entries.data() + size, t.fill()) <= kLeafSpace)) {
            cut = c;
            break;
        }
    }
    if (cut == 0) throw CdxError("An index page could not be split.");
    m_split = true;
    Node right;
    right.attributes = quint16(n.attributes & ~kRootBit);
    right.entries.assign(n.entries.begin() + qsizetype(cut), n.entries.end());
    n.entries.resize(cut);
    if (!leaf) {
        right.children.assign(n.children.begin() + qsizetype(cut), n.children.end());
        n.children.resize(cut);
    }
    const quint32 rightAt = takeReserved();
    right.left = s.offset;
    right.right = n.right;
    writeNode(t, rightAt, right);
    if (isLink(n.right)) patchLink(n.right, kOffLeft, rightAt);
    n.right = rightAt;
    const bool wasRoot = level == 0;
    n.attributes = quint16(n.attributes & ~kRootBit);
    writeNode(t, s.offset, n);
    if (wasRoot) {
        Node root;
        root.attributes = kRootBit;
        root.entries = {n.entries.back(), right.entries.back()};
        root.children = {s.offset, rightAt};
        const quint32 rootAt = takeReserved();
        writeNode(t, rootAt, root);
        setRoot(t, rootAt);
        return;
    }
    Step& up = path[size_t(level - 1)];
    up.node.entries[size_t(up.index)] = n.entries.back();
    up.node.entries.insert(up.node.entries.begin() + up.index + 1, right.entries.back());
    up.node.children.insert(up.node.children.begin() + up.index + 1, rightAt);
    store(t, path, level - 1);
}

// Takes an emptied page that is not the root out of the tree: its neighbours are linked to each
// other, the page goes to the free list and the parent loses the slot. A parent emptied by this
// goes the same way, up to the root.
void CdxFile::unlinkEmpty(Tag& t, std::vector<Step>& path, int level) {
    Step& s = path[size_t(level)];
    if (isLink(s.node.left)) patchLink(s.node.left, kOffRight, s.node.right);
    if (isLink(s.node.right)) patchLink(s.node.right, kOffLeft, s.node.left);
    release(s.offset);
    Step& up = path[size_t(level - 1)];
    up.node.entries.erase(up.node.entries.begin() + up.index);
    up.node.children.erase(up.node.children.begin() + up.index);
    if (!up.node.entries.empty()) {
        // If the last slot was erased, the index would point past the end, and store() uses it
        // further up.
        up.index = std::min(up.index, int(up.node.entries.size()) - 1);
        // The greatest entry may have gone: the parent's slot follows in store().
        store(t, path, level - 1);
    } else if (level - 1 == 0) {
        Node empty;  // the whole tag is empty again: a root leaf
        // The root keeps its page, so the tag header need not change.
        writeNode(t, up.offset, empty);
    } else {
        unlinkEmpty(t, path, level - 1);
    }
}

// Joins a leaf with its right neighbour or, failing that, its left one. Both must hang under the
// same parent, so that one parent alone has to be edited. False means that nothing was changed and
// the caller still has to store the leaf.
bool CdxFile::joinLeaf(Tag& t, std::vector<Step>& path, int level) {
    Step& s = path[size_t(level)];
    Step& up = path[size_t(level - 1)];
    const int siblings = int(up.node.entries.size());
    Node left, right;
    quint32 leftAt, rightAt;
    int leftIndex;
    if (up.index + 1 < siblings) {
        leftIndex = up.index;
        leftAt = s.offset;
        left = s.node;
        rightAt = up.node.children[size_t(up.index + 1)];
        right = node(t, rightAt);
    } else if (up.index > 0) {
        leftIndex = up.index - 1;
        leftAt = up.node.children[size_t(leftIndex)];
        left = node(t, leftAt);
        rightAt = s.offset;
        right = s.node;
    } else {
        return false;
    }
    // Merging relies on the two pages being direct neighbours, so links that say otherwise make it
    // give up.
    if (!left.isLeaf() || !right.isLeaf() || left.right != rightAt || right.left != leftAt) return false;
    left.entries.insert(left.entries.end(), right.entries.begin(), right.entries.end());
    if (left.entries.empty() || leafBytes(left.entries.data(), left.entries.data() + left.entries.size(), t.fill()) > kLeafSpace)
        return false;
    // The left page takes the right one's keys; the right page goes to the free list.
    left.attributes = kLeafBit;
    left.right = right.right;
    writeNode(t, leftAt, left);
    if (isLink(right.right)) patchLink(right.right, kOffLeft, leftAt);
    release(rightAt);
    // The joined page ends where the right one did, so with slots D and M the first becomes M and
    // the second goes. The parent may be left with a single child; the tree grows no lower through
    // a join.
    up.node.entries[size_t(leftIndex)] = left.entries.back();
    up.node.entries.erase(up.node.entries.begin() + leftIndex + 1);
    up.node.children.erase(up.node.children.begin() + leftIndex + 1);
    up.index = leftIndex;
    store(t, path, level - 1);
    return true;
}

bool CdxFile::insert(const QString& tag, const QByteArray& key, quint32 recno) {
    requireWritable();
    refresh();
    const int ti = tagIndex(tag);
    Tag& t = m_tags[size_t(ti)];
    if (key.size() != t.spec.keyLength) throw wrongLength(t.spec);
    if (t.spec.unique) {
        TagCursor c(this, tag, ti);
        if (c.seek(key) && c.key() == key) return false;
    }
    const Target target{key, recno, false};
    std::vector<Step> path = pathTo(ti, target, true);
    Step& leaf = path.back();
    if (leaf.scanned) {
        // The leaf was not kept decoded: the key goes into its bytes in place, and the level
        // above takes it when it is the leaf's greatest now.
        if (m_spot.equal) {
            path.pop_back();
            keepPath(ti, path);
            return false;
        }
        char edited[kPageSize];
        std::memcpy(edited, page(leaf.offset), kPageSize);
        const Entry added{key, recno};
        const int at = m_spot.index;
        if (insertIntoLeafBytes(leaf.node, at, at > 0 ? &m_spot.prev : nullptr, added,
                                at < m_spot.count ? &m_spot.next : nullptr, t.spec.keyLength, t.fill(), edited)) {
            const bool greatest = at == m_spot.count;
            m_split = false;
            change([&] {
                tally(m_io.leavesEdited, g_io.leavesEdited);
                writePage(leaf.offset, edited);
                noteSoundLeaf(leaf.offset, greatest ? added : m_spot.last);
                if (greatest && path.size() > 1) {
                    Step& up = path[path.size() - 2];
                    up.node.entries[size_t(up.index)] = added;
                    store(t, path, int(path.size()) - 2);
                }
            });
            path.pop_back();  // the upper levels are kept; the leaf is decoded when needed
            keepPath(ti, path);
            return true;
        }
        // It cannot be done in place: the leaf decoded after all, and changed as a node.
        Node n = takeNode(t, leaf.offset);
        n.attributes = leaf.node.attributes;  // the tag header says which node is the root
        leaf.node = std::move(n);
        leaf.scanned = false;
        leaf.index = int(std::partition_point(leaf.node.entries.begin(), leaf.node.entries.end(),
                                              [&](const Entry& e) { return before(e.key, e.recno, target); }) -
                         leaf.node.entries.begin());
    }
    auto& es = leaf.node.entries;
    if (leaf.index < int(es.size()) && es[size_t(leaf.index)] == Entry{key, recno}) {
        keepPath(ti, path);
        return false;
    }
    m_appending = leaf.index == int(es.size()) && !isLink(leaf.node.right) &&
                  std::all_of(path.begin(), path.end() - 1,
                              [](const Step& st) { return st.index + 1 == int(st.node.entries.size()); });
    es.insert(es.begin() + leaf.index, Entry{key, recno});
    // The usual insert (a key added to a leaf with room, above all at its end) changes the
    // leaf's bytes in place; a page that cannot take it so is encoded whole, or split.
    char edited[kPageSize];
    std::memcpy(edited, page(leaf.offset), kPageSize);
    const bool inPlace = insertIntoLeaf(leaf.node, leaf.index, t.spec.keyLength, t.fill(), edited);
    m_split = false;
    change([&] {
        // Every page a split up to a new root could need is taken before the tree changes,
        // so a full disk refuses the key and leaves the tree as it was.
        reserve(path.size() + 1);
        store(t, path, int(path.size()) - 1, inPlace ? edited : nullptr);
    });
    // After a split the way down may not lead to the new key any more; its pages, each as
    // written, go back among the decoded ones.
    if (m_split) returnPath(path);
    else keepPath(ti, path);
    return true;
}

std::vector<CdxFile::Step> CdxFile::pathTo(int tag, const Target& target, bool scanLeaf) {
    const Tag& t = m_tags[size_t(tag)];
    std::vector<Step> steps = takePath(tag);
    if (steps.empty() || steps.front().offset != t.root) {
        returnPath(steps);  // empty now, its room kept
        return descend(t, target, std::move(steps), scanLeaf);
    }
    // The kept levels that still lead to the target: each takes the child descend would
    // take (the first whose greatest entry is not before the target, else the last).
    for (size_t level = 0; level < steps.size(); ++level) {
        Step& st = steps[level];
        const auto& es = st.node.entries;
        const int i = int(std::partition_point(es.begin(), es.end(),
                                               [&](const Entry& e) { return before(e.key, e.recno, target); }) -
                          es.begin());
        if (st.node.isLeaf()) {
            st.index = i;
            return steps;
        }
        if (es.empty()) break;
        st.index = std::min(i, int(es.size()) - 1);
        if (level + 1 < steps.size() && steps[level + 1].offset == st.node.children[size_t(st.index)]) continue;
        // The way parts here: the levels below go back among the decoded pages.
        returnPath(steps, level + 1);
        return descend(t, target, std::move(steps), scanLeaf);
    }
    returnPath(steps);
    return descend(t, target, std::move(steps), scanLeaf);
}

// Every change of the tree runs through here, so the counter moves once the change has succeeded.
// After a failure the pages changed so far are written out, and the nodes in memory are not relied
// on again.
template <typename F> void CdxFile::change(F&& f) {
    try {
        f();
        bumpCounter();
    } catch (...) {
        m_stale = true;  // what the file holds is the truth now: reread it on the next call
        try {
            // An error here is swallowed, so that the caller gets the one that stopped the change.
            flushDirty();  // the group's pages so far, as they would have been written
        } catch (const CdxError&) {
        }
        throw;
    }
}

bool CdxFile::remove(const QString& tag, const QByteArray& key, quint32 recno) {
    requireWritable();
    refresh();
    const int ti = tagIndex(tag);
    Tag& t = m_tags[size_t(ti)];
    if (key.size() != t.spec.keyLength) throw wrongLength(t.spec);
    std::vector<Step> path = pathTo(ti, {key, recno, false});
    Step& leaf = path.back();
    auto& es = leaf.node.entries;
    if (leaf.index >= int(es.size()) || !(es[size_t(leaf.index)] == Entry{key, recno})) {
        keepPath(ti, path);
        return false;
    }
    es.erase(es.begin() + leaf.index);
    m_appending = false;
    const int level = int(path.size()) - 1;
    bool stored = false;
    m_split = false;
    change([&] {
        if (es.empty() && level > 0) {
            unlinkEmpty(t, path, level);
        } else if (level == 0 || leafBytes(es.data(), es.data() + es.size(), t.fill()) >= kLeafSpace / 3 ||
                   !joinLeaf(t, path, level)) {
            reserve(path.size() + 1);  // re-encoding can, rarely, split a page
            store(t, path, level);
            stored = true;
        }
    });
    if (stored && !m_split) keepPath(ti, path);
    return true;
}

// ---------------------------------------------------------------------------------------
// Cursor

bool TagCursor::loadLeaf(quint32 offset, int pos) {
    CdxFile::Tag& t = m_file->m_tags[size_t(m_tag)];
    Node n = m_file->node(t, offset);
    if (!n.isLeaf()) throw damaged(m_file->path(), QString("page %1 should be a leaf").arg(offset));
    m_leaf = offset;
    m_left = n.left;
    m_right = n.right;
    m_entries = std::move(n.entries);
    // A negative position asks for the last entry. In an empty leaf that gives -1, which is no
    // entry.
    m_pos = pos < 0 ? int(m_entries.size()) - 1 : pos;
    m_generation = m_file->m_generation;
    return valid();
}

bool TagCursor::locate(const Target& target) {
    m_file->refresh();
    m_tag = m_file->tagIndex(m_name);
    m_file->parkPath(m_tag);  // its pages decoded, not decoded again from their bytes
    auto path = m_file->descend(m_file->m_tags[size_t(m_tag)], target);
    const quint32 leaf = path.back().offset;
    const int index = path.back().index;
    // The pages of the way down go back among the decoded ones (a seek changes nothing),
    // so that the next change or seek need not decode them again.
    m_file->returnPath(path);
    loadLeaf(leaf, index);
    if (m_pos < int(m_entries.size())) return true;
    // Past this leaf's last entry: the answer is the next leaf's first.
    return walk(true, std::nullopt);
}

// Moves to the next leaf that has entries, skipping empty ones, and checks that it links back.
// decodeChecked() sees the order within a page only, so from carries the entry just left to check
// the order between pages.
bool TagCursor::walk(bool forward, const std::optional<Entry>& from) {
    const quint64 limit = m_file->m_size / kPageSize;
    for (quint64 steps = 0; isLink(forward ? m_right : m_left); ++steps) {
        if (steps > limit) throw damaged(m_file->path(), "the sibling links form a loop");
        const quint32 was = m_leaf;
        loadLeaf(forward ? m_right : m_left, forward ? 0 : -1);
        if ((forward ? m_left : m_right) != was)
            throw damaged(m_file->path(), QString("broken sibling links at page %1").arg(m_leaf));
        if (m_entries.empty()) continue;
        if (from) {
            const Entry& e = forward ? m_entries.front() : m_entries.back();
            const int c = forward ? compareEntries(from->key, from->recno, e.key, e.recno)
                                  : compareEntries(e.key, e.recno, from->key, from->recno);
            if (c >= 0) throw damaged(m_file->path(), QString("the keys of page %1 are out of order").arg(m_leaf));
        }
        return true;
    }
    // Past either end the position stays just outside the leaf, so a step in the other direction
    // can come back in.
    m_pos = forward ? int(m_entries.size()) : -1;
    return false;
}

bool TagCursor::first() { return locate({QByteArray(), 0, false}); }

bool TagCursor::last() {
    // The true places the target behind the entries that match its key, and the empty key matches
    // all of them; locate() so runs off the end, and prev() steps back onto the last entry.
    locate({QByteArray(), 0, true});
    return prev();
}

bool TagCursor::seek(const QByteArray& key, quint32 recno) { return locate({key, recno, false}); }

// Stands on the last entry with the key or, if there is none, on the nearest one before it, so the
// caller has to compare the key.
bool TagCursor::seekLast(const QByteArray& key) {
    locate({key, 0, true});
    return prev();
}

// Finds the place again after the tree has changed, and makes the step that was asked for. If the
// entry is gone, locate() already stands on its successor: with B removed from A, B, C, next()
// gives C and prev() gives A.
bool TagCursor::restore(bool forward) {
    if (!valid()) {
        // A cursor that had run off the end steps back to whatever is last now; one before the
        // start stays there.
        if (!forward && m_pos == int(m_entries.size())) return last();
        m_pos = -1;
        return false;
    }
    const Entry cur = m_entries[size_t(m_pos)];
    if (!locate({cur.key, cur.recno, false})) return forward ? false : prev();
    if (m_entries[size_t(m_pos)] == cur) return forward ? next() : prev();
    return forward ? true : prev();
}

bool TagCursor::next() {
    if (m_generation != m_file->m_generation) return restore(true);
    if (m_pos < 0 || m_pos >= int(m_entries.size())) return false;
    // Steps within a leaf use the cursor's own copy of the entries; the file is looked at again
    // only when the leaf changes.
    if (++m_pos < int(m_entries.size())) return true;
    if (!isLink(m_right)) return false;
    if (m_file->refresh()) {
        // restore() needs the entry the cursor stood on, so the step past the leaf's end is taken
        // back first.
        --m_pos;
        return restore(true);
    }
    return walk(true, m_entries.back());
}

bool TagCursor::prev() {
    if (m_generation != m_file->m_generation) return restore(false);
    if (m_pos <= 0) {
        // Before the first entry, or on it with no leaf to the left, the cursor ends up at -1.
        if (m_pos < 0 || !isLink(m_left)) {
            m_pos = -1;
            return false;
        }
    } else if (m_pos <= int(m_entries.size())) {
        --m_pos;
        return true;
    }
    if (m_file->refresh()) return restore(false);
    std::optional<Entry> first;
    // An empty leaf has no entry to compare with, and walk() then leaves out the check of order
    // between pages.
    if (!m_entries.empty() && !m_entries.front().key.isEmpty()) first = m_entries.front();
    return walk(false, first);
}

} // namespace hl::cdx
