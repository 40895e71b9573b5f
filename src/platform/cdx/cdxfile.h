#pragma once
#include <optional>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <vector>
#include "platform/cdx/node.h"
#include "platform/cdx/pagetable.h"
#include "platform/core/filemapping.h"

// A compound index file: one file of 512-byte pages holding several tags, each a B+ tree
// of (key bytes, record number) in MACHINE order (memcmp, then record number), found
// through a tag directory in the file header. The keys are the bytes the table engine
// makes (platform/table/indexkey.h); this library knows nothing of tables or expressions.
//
// How a table uses it:
//   create, reindex, pack, zap: CdxFile::build(path, tags) with every tag's sorted keys
//     (record numbers after the pack), in exclusive use. The new file replaces the old one
//     by rename; open handles notice and read the new one (Windows refuses to replace a
//     file held open: close them first there).
//   open: auto cdx = CdxFile::open(path, Mode::ReadWrite); cdx->verify(specs, counts);
//     any CdxError (missing, damaged, other tags, other collation, wrong counts) means:
//     build it again from the table.
//   append: insert(tag, key, recno) for each tag (a FOR tag only when its condition holds).
//   replace: for each tag whose key changed: remove(tag, oldKey, recno), insert(tag, newKey, recno).
//   delete / recall: nothing (deleted rows stay in the index).
//   shared use: change the file only while holding the table's header lock; every call
//     rereads the change counter and drops the cached pages when another copy wrote.
//   A CdxError from insert or remove (disk full, write error): the file lacks that change;
//   rebuild it when the table is writable again (the next open's counts catch it too).
namespace hl::cdx {

// How a key's trailing bytes are compressed: character keys trail blanks, numeric and
// date keys trail zero bytes.
enum class KeyType { Character, Binary };

struct TagSpec {
    QString name;             // at most 10 letters, digits or underscores; kept upper case
    QString keyExpression;    // stored as text, never evaluated here
    QString forExpression;    // empty: no FOR clause
    int keyLength = 0;        // 1..240
    KeyType keyType = KeyType::Character;
    bool descending = false;  // the tree stays ascending; a descending walk goes backwards
    bool unique = false;      // one entry per key: the first record (lowest number) keeps it
};

// A tag and its keys for building a whole file: entries sorted by key bytes then record
// number, ascending also for a descending tag. A unique tag's later duplicates are dropped.
struct TagBuild {
    TagSpec spec;
    std::vector<Entry> entries;
};

class CdxFile;

// What a handle asked of the file system: calls and the pages they moved, and the checks
// of the file's status (stat, fstat). Summed over every handle as well.
struct IoCounts {
    quint64 reads = 0;
    quint64 pagesRead = 0;
    quint64 writes = 0;
    quint64 pagesWritten = 0;
    // The writes made as copies into the file's mapping (no call to the file system).
    quint64 copies = 0;
    quint64 statusChecks = 0;
    // The leaves a change edited in place, and those it encoded whole.
    quint64 leavesEdited = 0;
    quint64 leavesEncoded = 0;
    // The pages decoded from their bytes (those kept decoded are not decoded again).
    quint64 pagesDecoded = 0;
};

// A position in one tag's tree. It stays usable across inserts and deletes made through
// its file: the next move finds its place again from the entry it stood on.
class TagCursor {
public:
    bool valid() const { return m_pos >= 0 && m_pos < int(m_entries.size()); }
    const QByteArray& key() const { return m_entries[size_t(m_pos)].key; }
    quint32 recno() const { return m_entries[size_t(m_pos)].recno; }

    // Each returns valid(): false when it ran off the tag.
    bool first();
    bool last();
    // The first entry >= key (a shorter key is a prefix: the first entry at or after it);
    // with a full-length key, the first entry >= (key, recno).
    bool seek(const QByteArray& key, quint32 recno = 0);
    // The last entry whose first key.size() bytes are <= key (for descending seeks).
    bool seekLast(const QByteArray& key);
    bool next();
    bool prev();

private:
    friend class CdxFile;
    TagCursor(CdxFile* file, const QString& name, int tag) : m_file(file), m_name(name), m_tag(tag) {}
    bool loadLeaf(quint32 offset, int pos);
    bool locate(const Target& t);
    bool restore(bool forward);
    // Steps over sibling leaves (right when `forward`) to the first that holds entries,
    // checking the links and, given `from`, that the keys go on in order from it.
    // False at the end of the tag.
    bool walk(bool forward, const std::optional<Entry>& from);

    CdxFile* m_file;
    QString m_name;
    int m_tag;  // found again by name whenever the directory was read anew
    quint32 m_leaf = kNoPage;
    quint32 m_right = kNoPage;
    quint32 m_left = kNoPage;
    std::vector<Entry> m_entries;
    int m_pos = -1;
    quint64 m_generation = 0;
};

class CdxFile {
public:
    enum class Mode { ReadOnly, ReadWrite };

    // Writes a whole new file (tags in any order) through a temporary file renamed over
    // `path`. Throws CdxError (bad tag, unsorted keys, disk full); the old file then stays.
    static void build(const QString& path, const std::vector<TagBuild>& tags);
    // The same with each tag's entries asked for when its tree is written (`entriesOf(i)`
    // for specs[i]), so that only one tag's entries are held at a time.
    static void build(const QString& path, const std::vector<TagSpec>& specs,
                      const std::function<std::vector<Entry>(size_t)>& entriesOf);

    // Opens an existing file and reads its tag directory. Throws CdxError when the file
    // cannot be opened, CdxDamaged when it is not a valid index.
    static std::unique_ptr<CdxFile> open(const QString& path, Mode mode);
    ~CdxFile();
    CdxFile(const CdxFile&) = delete;
    CdxFile& operator=(const CdxFile&) = delete;

    QString path() const { return m_file.fileName(); }
    // The tags in directory order (by name). The key type is not stored in the file:
    // it is Character until verify() or setKeyType() says otherwise.
    std::vector<TagSpec> tags();
    bool hasTag(const QString& name);
    // False for a tag of another collation than MACHINE (its order cannot be trusted).
    bool machineCollation(const QString& name);
    void setKeyType(const QString& name, KeyType type);

    // Throws CdxMismatch unless the file holds exactly these tags (names, expressions,
    // key lengths, flags, MACHINE collation); takes their key types. With `counts` (one
    // per expected tag, in the same order) each tag's entry count must match as well;
    // CdxDamaged when a tree cannot be walked.
    void verify(const std::vector<TagSpec>& expected, const std::vector<quint64>& counts = {});

    // The number of entries of a tag (a walk over its leaves). Throws CdxDamaged.
    quint64 count(const QString& tag);
    // Every entry of a tag in tree (ascending) order, read with one look at the file (the
    // caller keeps other writers out meanwhile: the header lock in shared use).
    std::vector<Entry> entries(const QString& tag);
    // The same without building them: `sink` sees each entry's key bytes (the tag's key
    // length, valid during the call) and record number, in order. Throws CdxDamaged.
    void forEachEntry(const QString& tag, const std::function<void(const char* key, quint32 recno)>& sink);
    TagCursor cursor(const QString& tag);

    // Keep a tag current. insert returns false when the entry is already there (or, in a
    // unique tag, its key is); remove returns false when the entry is not there. Full pages
    // split; a leaf left less than a third full joins a neighbour when both fit one page
    // (interior nodes are left thin). Each changes the file's change counter. The caller
    // holds the table's header lock in shared use. Removing a unique tag's entry leaves
    // its key out until the caller inserts another record with it.
    bool insert(const QString& tag, const QByteArray& key, quint32 recno);
    bool remove(const QString& tag, const QByteArray& key, quint32 recno);

    // A group of changes (one row's keys in every tag, under the table's header lock):
    // the file is looked at once when the group begins, and the pages it changed (its
    // change counter last) are written once when it ends, neighbouring pages together,
    // instead of at every insert and remove. Only the file's growth is written at once. Groups nest; endGroup
    // throws CdxError when the counter cannot be written. `atPath`: the caller has just
    // made sure that the path still names this file (no rebuild renamed another over it).
    void beginGroup(bool atPath = false);
    void endGroup();
    // Reads the whole file into the page cache in a few large reads, when it fits there:
    // before many changes spread over the file, which would otherwise read page by page.
    void readAhead();

    // Gives back the few free pages this handle keeps ready for splits (taken before a
    // change, so that a full disk refuses a key without harming the tree). Call it before
    // closing a written file, under the header lock in shared use; without it those pages
    // stay unused until the file is next built.
    void close();
    // Makes what was written reach the disk (fsync); throws CdxError when it cannot.
    void sync();

    // The calls this handle made so far, and those of every handle of the process.
    const IoCounts& ioCounts() const { return m_io; }
    static IoCounts processIoCounts();

    // The change counter at offset 8; every write through any handle changes it.
    quint32 changeCounter() const { return m_counter; }
    // Rereads the counter; when another handle changed the file, drops the cached pages
    // and rereads the tag directory. True when it did. A file built anew under the same
    // path (renamed over this one) is opened again. Every call above does this first.
    bool refresh();

private:
    friend class TagCursor;
    struct Tag {
        TagSpec spec;
        quint32 header = 0;
        quint32 root = 0;
        bool machine = true;
        QString asAsked;  // the name as a caller last asked for the tag
        char fill() const { return spec.keyType == KeyType::Character ? ' ' : '\0'; }
    };
    struct Step {
        quint32 offset;
        Node node;
        int index;
        // A leaf found from its bytes (m_spot), its node only its header: it was not decoded.
        bool scanned = false;
    };

    CdxFile() = default;
    void openFile(const QString& path);
    bool replacedOnDisk();
    void readDirectory();
    int tagIndex(const QString& name);
    // Positioned reads and writes (no shared file position, no user-space buffer).
    qint64 readAt(quint64 offset, char* to, qint64 size);
    qint64 writeAt(quint64 offset, const char* from, qint64 size);
    // Throws why a write failed: `error` (errno) as the system tells it, or the file found
    // cut short by another program.
    [[noreturn]] void throwWriteFailure(int error);
    void countStatusCheck(int n);
    const char* page(quint32 offset);
    // A page's node, decoded and checked (kept decoded for the next look).
    Node node(const Tag& t, quint32 offset);
    Node decodeChecked(const Tag& t, quint32 offset);
    // The same taken out of the decoded pages (no copy) for a change, which gives it back
    // with its path when the change is done and the path is the tree's.
    Node takeNode(const Tag& t, quint32 offset);
    void cacheNode(quint32 offset, Node&& n);
    // The page's decoded node is no longer what its bytes hold.
    void forgetNode(quint32 offset);
    // The steps from `from` on go back among the decoded pages (the interior ones) and off the path.
    void returnPath(std::vector<Step>& path, size_t from = 0);
    // Each tag's way down of its last change, kept between changes (and groups) while the
    // file is unchanged under it; every change of a tag goes through it or gives it back.
    std::vector<Step> takePath(int tag);
    void parkPath(int tag);
    void keepPath(int tag, std::vector<Step>& path);
    // `now`: written at once even within a group (the file's growth). `decoded`: the node
    // the bytes encode, kept so that the next change of the page need not decode it.
    void writePage(quint32 offset, const char* bytes, bool now = false, const Node* decoded = nullptr);
    // Writes the pages a group changed.
    void flushDirty();
    // The page's new bytes, written when the group ends.
    void keepDirty(quint32 offset, const char* bytes);
    void writeNode(const Tag& t, quint32 offset, const Node& n);
    void patchLink(quint32 offset, int at, quint32 value);
    quint32 allocate();
    void release(quint32 offset);
    void reserve(size_t pages);
    quint32 takeReserved();
    void releaseReserve();
    // Runs one change of the tree: the change counter follows; on an error the cache goes.
    template <typename F> void change(F&& f);
    void setRoot(Tag& t, quint32 root);
    void bumpCounter();
    void writeCounter();
    void requireWritable();
    // The way down to the target's place in its leaf; `path`: upper levels already taken,
    // the last with the index of the child to go on with.
    // `scanLeaf`: a leaf not kept decoded is looked at in its bytes (m_spot), not decoded.
    std::vector<Step> descend(const Tag& t, const Target& target, std::vector<Step> path = {}, bool scanLeaf = false);
    // The same starting from the tag's kept way down, as far as it still leads there.
    std::vector<Step> pathTo(int tag, const Target& target, bool scanLeaf = false);
    LeafSpot m_spot;  // the place of the last leaf descend scanned
    // Writes the page of path[level] and, where its greatest entry changed, the level above;
    // `edited`: the leaf's bytes, already changed in place (no encoding needed).
    void store(Tag& t, std::vector<Step>& path, int level, const char* edited = nullptr);
    void unlinkEmpty(Tag& t, std::vector<Step>& path, int level);
    // Joins a thin leaf with a neighbour under the same parent when both fit one page.
    bool joinLeaf(Tag& t, std::vector<Step>& path, int level);
    // Walks a tree's leaves left to right; the callback sees each leaf.
    template <typename F> void walkLeaves(const Tag& t, F&& f);
    // The same over the leaves' page bytes (and offsets), decoding nothing.
    template <typename F> void walkLeafPages(const Tag& t, F&& perPage);
    // The interior pages of a tag below `off` checked against each other (each entry the
    // greatest of its child's, one kind of page at each depth); `leaves` gets the leaves in
    // order, each with the greatest entry the level above says it holds.
    void interiorLeaves(const Tag& t, quint32 off, int depth, std::vector<std::pair<quint32, Entry>>& leaves, int& leafDepth);

    mutable QFile m_file;
    // Rewrites of pages the file holds go through it where it serves (a local disk).
    FileMapping m_mapping;
    bool m_cutShort = false;  // a write found the file shorter than this handle left it
    IoCounts m_io;
    Mode m_mode = Mode::ReadOnly;
    quint64 m_size = 0;
    quint32 m_counter = 0;
    quint64 m_generation = 1;
    bool m_stale = false;      // a change failed half way: drop the cache and reread
    bool m_appending = false;  // the insert under way adds at the far right of its tree
    int m_groupDepth = 0;
    bool m_groupFresh = false;      // the group's look at the file is made
    bool m_counterPending = false;  // a change of the group waits for its counter
    bool m_pathKnown = false;       // the refresh under way need not look for a rebuild
    std::vector<Tag> m_tags;
    // The file's pages as last read or written; within a group the pages it changed (dirty),
    // written when it ends.
    struct CachedPage {
        QByteArray bytes;
        bool dirty = false;
        // A leaf whose bytes are known sound (a whole look at them found them so, or this
        // handle wrote them), with its greatest entry: the next look stops at the key's place.
        bool sound = false;
        Entry last;
    };
    // The cached copy of the page at `offset` set to `bytes` (its memory reused).
    CachedPage& cachePage(quint32 offset, const char* bytes);
    PageTable<CachedPage> m_cache;
    static constexpr size_t kCachedPages = 65536;  // 32 MiB of pages at most
    std::vector<quint32> m_dirty;  // the offsets of the dirty pages
    QByteArray m_run;              // neighbouring dirty pages gathered for one write
    // Pages decoded, as the cache holds them. A node a change has taken out leaves its slot
    // (not present) for its return, so that taking and giving back allocate nothing.
    struct DecodedPage {
        Node node;
        bool present = false;
    };
    PageTable<DecodedPage> m_nodes;
    static constexpr size_t kCachedNodes = 16384;  // about 25 MiB at most
    static constexpr size_t kCachedLeaves = 4096;  // decoded since the leaves last went
    size_t m_cachedLeaves = 0;
    // The cached leaf at `offset` is sound, `last` its greatest entry (until it is written
    // otherwise).
    void noteSoundLeaf(quint32 offset, const Entry& last);
    std::vector<quint32> m_reserve;  // free pages taken for the change under way
    struct KeptPath {
        quint64 epoch = 0;  // the decoded pages' epoch it belongs to
        std::vector<Step> steps;
    };
    std::vector<KeptPath> m_paths;  // by tag
    quint64 m_cacheEpoch = 1;       // changes whenever the cached pages are dropped
    bool m_split = false;  // the store under way split a page
};

} // namespace hl::cdx
