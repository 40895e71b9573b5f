/*
 * Keeps a table's index tags in step with the index file on disk: it builds the file from the
 * tags, reads the tags back from it and carries single row changes into it. Before a tag's entries
 * are used, its definition is compared with the one in the file, and that comparison also tells
 * the open handle the tag's key type. Changes are applied after the tag in memory has taken them.
 * Questions about the file turn a CdxError into false, an empty result or, in holdsOthers, true,
 * while writing and applying let it through to the caller.
 */
#include "platform/table/tagfile.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <thread>
#include <set>
#include "platform/cdx/bytes.h"
#include "platform/table/tablefile.h"
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace hl::table {

namespace {

// Both numbers stay -1 when the path cannot be examined, and on platforms other than Unix, where
// two calls therefore compare equal.
void fileIdentity(const QString& path, qint64* device, qint64* inode) {
    *device = *inode = -1;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        *device = qint64(st.st_dev);
        *inode = qint64(st.st_ino);
    }
#else
    Q_UNUSED(path);
#endif
}

// The tag names of the file's directory in the order of their headers in the file, which
// is the order they were written in. Empty when the directory cannot be walked.
QStringList namesInFileOrder(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    char page[cdx::kPageSize];
    if (f.read(page, cdx::kPageSize) != cdx::kPageSize) return {};
    std::vector<std::pair<quint32, QString>> found;
    // The first four bytes of the file give the offset of the directory's root page, where the
    // walk starts.
    std::vector<quint32> todo{cdx::bytes::get32(page)};
    std::set<quint32> seen;
    try {
        while (!todo.empty()) {
            const quint32 at = todo.back();
            todo.pop_back();
            // A page met twice, more than 64 pages or a short read gives up the whole list, so
            // links that run in a circle cannot keep the loop going and no partial order is
            // returned.
            if (!seen.insert(at).second || seen.size() > 64 || !f.seek(at) || f.read(page, cdx::kPageSize) != cdx::kPageSize)
                return {};
            const cdx::Node n = cdx::decodeNode(page, 10, ' ', path);
            if (n.isLeaf()) {
                for (const cdx::Entry& e : n.entries) found.emplace_back(e.recno, QString::fromLatin1(e.key).trimmed());
            } else {
                for (auto it = n.children.rbegin(); it != n.children.rend(); ++it) todo.push_back(*it);
            }
        }
    } catch (const cdx::CdxError&) {
        return {};
    }
    // The pairs sort by header offset first: (3072, B) and (1536, A) come out as A, B.
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& p : found) out << p.second;
    return out;
}

} // namespace

QString TagFile::pathFor(const QString& dbfPath) { return fileBeside(dbfPath, "cdx"); }

cdx::TagSpec TagFile::specOf(const IndexTag& tag) {
    cdx::TagSpec s;
    s.name = tag.def().name;
    s.keyExpression = tag.def().key.trimmed();
    s.forExpression = tag.def().forExpr.trimmed();
    s.keyLength = tag.keyLength();
    // Every key type but 'C' is handled as binary.
    s.keyType = tag.expr().keyType() == 'C' ? cdx::KeyType::Character : cdx::KeyType::Binary;
    s.descending = tag.def().descending;
    s.unique = tag.def().unique;
    return s;
}

// The identity is noted at opening, for stillAtPath to compare with later.
TagFile::TagFile(std::unique_ptr<cdx::CdxFile> f) : m_file(std::move(f)) { fileIdentity(m_file->path(), &m_device, &m_inode); }

std::unique_ptr<TagFile> TagFile::open(const QString& path, bool writable) {
    if (!QFileInfo(path).isFile()) return nullptr;
    try {
        return std::unique_ptr<TagFile>(
            new TagFile(cdx::CdxFile::open(path, writable ? cdx::CdxFile::Mode::ReadWrite : cdx::CdxFile::Mode::ReadOnly)));
    } catch (const cdx::CdxError&) {
        return nullptr;
    }
}

std::unique_ptr<TagFile> TagFile::write(const QString& path, const std::vector<std::unique_ptr<IndexTag>>& tags, bool writable) {
    std::vector<cdx::TagSpec> specs;
    for (const auto& t : tags) specs.push_back(specOf(*t));
    // The callback gets a position in specs, so specs and tags must keep the same order.
    cdx::CdxFile::build(path, specs, [&](size_t i) { return tags[i]->entries(); });
    std::unique_ptr<TagFile> f(
        new TagFile(cdx::CdxFile::open(path, writable ? cdx::CdxFile::Mode::ReadWrite : cdx::CdxFile::Mode::ReadOnly)));
    for (const cdx::TagSpec& spec : specs) f->m_file->setKeyType(spec.name, spec.keyType);
    return f;
}

QList<TagDef> TagFile::tagDefs() {
    std::vector<cdx::TagSpec> specs;
    try {
        specs = m_file->tags();
    } catch (const cdx::CdxError&) {
        return {};
    }
    const QStringList order = namesInFileOrder(m_file->path());
    // A name missing from the walk ranks after the others: with three names found it gets 3. When
    // the walk found nothing every tag ranks 0, and the stable sort leaves the list as the file
    // gave it.
    const auto rank = [&](const cdx::TagSpec& s) {
        const qsizetype i = order.indexOf(s.name.toUpper());
        return i < 0 ? order.size() : i;
    };
    std::stable_sort(specs.begin(), specs.end(), [&](const cdx::TagSpec& a, const cdx::TagSpec& b) { return rank(a) < rank(b); });
    QList<TagDef> out;
    for (const cdx::TagSpec& s : specs)
        out.append(TagDef(s.name.toLower(), s.keyExpression, s.forExpression, s.descending, s.unique));
    return out;
}

bool TagFile::holdsAsDefined(const IndexTag& tag) {
    const cdx::TagSpec want = specOf(tag);
    // Machine collation is plain byte order; a tag sorted in another way counts as not held.
    if (!m_file->hasTag(want.name) || !m_file->machineCollation(want.name)) return false;
    bool same = false;
    for (const cdx::TagSpec& s : m_file->tags())
        if (s.name.compare(want.name, Qt::CaseInsensitive) == 0)
            same = s.keyExpression.trimmed().compare(want.keyExpression, Qt::CaseInsensitive) == 0 &&
                   s.forExpression.trimmed().compare(want.forExpression, Qt::CaseInsensitive) == 0 &&
                   s.keyLength == want.keyLength && s.descending == want.descending && s.unique == want.unique;
    // The key type takes no part in the comparison. The handle learns it here from the tag, so
    // this check has to come before the tag's entries are read or changed through the handle.
    if (same) m_file->setKeyType(want.name, want.keyType);
    return same;
}

bool TagFile::holds(const IndexTag& tag) {
    try {
        return holdsAsDefined(tag);
    } catch (const cdx::CdxError&) {
        return false;
    }
}

// All the given tags must match, or the answer is false and nothing is added to others.
bool TagFile::adopt(const std::vector<std::unique_ptr<IndexTag>>& tags, QList<TagDef>* others) {
    try {
        for (const auto& t : tags)
            if (!holdsAsDefined(*t)) return false;
        for (const TagDef& d : tagDefs()) {
            const bool ours = std::any_of(tags.begin(), tags.end(), [&](const auto& t) {
                return t->def().name.compare(d.name, Qt::CaseInsensitive) == 0;
            });
            if (!ours) others->append(d);
        }
        return true;
    } catch (const cdx::CdxError&) {
        return false;
    }
}

namespace {

// A tag's order from the file's entries; the file holds the tag as defined.
bool loadFrom(cdx::CdxFile& file, IndexTag& tag, const RowSource* rows, qint64 count) {
    const QString name = tag.def().name;
    try {
        if (!tag.def().unique) {
            IndexTag::Loader l = tag.beginLoad(count);
            file.forEachEntry(name, [&](const char* key, quint32 recno) { l.add(key, recno); });
            return l.finish(rows);
        }
        // A unique tag is built from the rows (it shows the first record of each key); the
        // file must hold exactly the entries it shows.
        if (!rows) return false;
        tag.rebuild(*rows);
        std::vector<cdx::Entry> shown;
        for (qint64 p = 0; p < tag.size(); ++p)
            if (!tag.hiddenByUnique(p)) shown.push_back({QByteArray(tag.keyOf(tag.recnoAt(p)), tag.keyLength()), tag.recnoAt(p)});
        // Keys, record numbers and order must all agree. If records 4 and 9 share a key, the tag
        // shows 4, and a file listing 9 for that key is refused.
        return file.entries(name) == shown;
    } catch (const cdx::CdxError&) {
        return false;
    }
}

} // namespace

// The result has one element per given tag, in the same order; false means that its keys could not
// be taken from the file. An error on one tag leaves the others unaffected.
std::vector<bool> TagFile::load(const std::vector<IndexTag*>& tags, const RowSource* rows, qint64 count) {
    std::vector<quint8> done(tags.size(), 0);  // not vector<bool>: workers write their own elements
    std::vector<size_t> todo;
    for (size_t i = 0; i < tags.size(); ++i) {
        try {
            if (holdsAsDefined(*tags[i])) todo.push_back(i);
        } catch (const cdx::CdxError&) {
        }
    }
    // Up to 5000 rows, or with a single tag to read, the work stays on this thread and uses the
    // handle already open.
    if (count <= 5000 || todo.size() < 2) {
        for (size_t i : todo) done[i] = loadFrom(*m_file, *tags[i], rows, count);
        return std::vector<bool>(done.begin(), done.end());
    }
    // Several tags at once, each worker through its own handle of the file.
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0, hence the minimum of one worker. Three tags on eight
    // cores get three workers.
    const size_t workers = std::min<size_t>(todo.size(), std::max(1u, std::thread::hardware_concurrency()));
    for (size_t w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            std::unique_ptr<cdx::CdxFile> own;
            try {
                own = cdx::CdxFile::open(m_file->path(), cdx::CdxFile::Mode::ReadOnly);
            } catch (const cdx::CdxError&) {
                return;  // the tags this worker would have taken are built from the rows
            }
            // The shared counter gives each position to one worker only, so no two threads fill
            // the same tag.
            for (size_t k = next++; k < todo.size(); k = next++) {
                IndexTag& t = *tags[todo[k]];
                // The key type set during the check belongs to the other handle, so this one must
                // be told too.
                own->setKeyType(t.def().name, specOf(t).keyType);
                done[todo[k]] = loadFrom(*own, t, rows, count);
            }
        });
    for (auto& t : threads) t.join();
    return std::vector<bool>(done.begin(), done.end());
}

// A tag list that cannot be read counts as holding others, so the caller does not take the file
// for one whose tags are all known.
bool TagFile::holdsOthers(const std::vector<std::unique_ptr<IndexTag>>& tags) {
    try {
        for (const cdx::TagSpec& s : m_file->tags()) {
            const bool ours = std::any_of(tags.begin(), tags.end(), [&](const auto& t) {
                return t->def().name.compare(s.name, Qt::CaseInsensitive) == 0;
            });
            if (!ours) return true;
        }
    } catch (const cdx::CdxError&) {
        return true;
    }
    return false;
}

// Makes the file's entry for one key agree with the record the tag now shows, 0 standing for none.
// If records 4 and 9 share a key and 4 leaves it, have is 4 and want is 9, so 4 is removed and 9
// inserted.
void TagFile::syncUnique(const IndexTag& tag, const QByteArray& key) {
    const QString name = tag.def().name;
    const quint32 want = tag.firstWithKey(key);
    cdx::TagCursor c = m_file->cursor(name);
    // The seek may stop at a different key, so the key found is compared as well.
    const quint32 have = c.seek(key) && c.key() == key ? c.recno() : 0;
    if (have == want) return;
    if (have) m_file->remove(name, key, have);
    if (want) m_file->insert(name, key, want);
}

void TagFile::apply(const IndexTag& tag, quint32 recno, const IndexTag::Change& c) {
    if (!c.changed) return;
    const QString name = tag.def().name;
    if (tag.def().unique) {
        if (c.wasIn) syncUnique(tag, c.oldKey);
        // With an unchanged key the call above has already settled it.
        if (c.isIn && !(c.wasIn && c.oldKey == c.newKey)) syncUnique(tag, c.newKey);
        return;
    }
    // The old entry goes before the new one is added. A refusal of either means that the file and
    // the tag had already parted, and the exception reports it.
    if (c.wasIn && !m_file->remove(name, c.oldKey, recno))
        throw cdx::CdxMismatch(QStringLiteral("The index file %1 lacked an entry of tag %2.").arg(m_file->path(), name));
    if (c.isIn && !m_file->insert(name, c.newKey, recno))
        throw cdx::CdxMismatch(QStringLiteral("The index file %1 already held an entry of tag %2.").arg(m_file->path(), name));
}

// A file written anew under the same name has another inode, while the open handle still refers to
// the old one.
bool TagFile::stillAtPath() const {
    qint64 dev, ino;
    fileIdentity(m_file->path(), &dev, &ino);
    return dev == m_device && ino == m_inode;
}

// An error on closing is dropped, so the caller gets no sign of it.
void TagFile::close() {
    try {
        m_file->close();
    } catch (const cdx::CdxError&) {
    }
}

} // namespace hl::table
