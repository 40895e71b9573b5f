#pragma once
#include <QList>
#include <QString>
#include <memory>
#include <vector>
#include "platform/cdx/cdxfile.h"
#include "platform/table/indextag.h"

namespace hl::table {

// The structural compound index beside a table (`items.dbf` -> `items.cdx`): the tags
// the engine keeps in memory written to and read from the file, and each change of a
// row carried into it. Knows the tags, not the table: locks and the row cache belong to
// the work area.
class TagFile {
public:
    // The index file's path beside a table, in the case of an existing file.
    static QString pathFor(const QString& dbfPath);
    // The file's description of a tag as the engine keeps it.
    static cdx::TagSpec specOf(const IndexTag& tag);

    // Opens the file at `path`; nullptr when it is missing or no valid index.
    static std::unique_ptr<TagFile> open(const QString& path, bool writable);
    // Writes the whole file anew from the tags (through a temporary file and a rename) and
    // opens it. Throws cdx::CdxError; the old file then stays.
    static std::unique_ptr<TagFile> write(const QString& path, const std::vector<std::unique_ptr<IndexTag>>& tags,
                                          bool writable);

    // The tag definitions the file holds, in the order they were written (a tag of
    // another collation too: its definition holds, its order is built again).
    QList<TagDef> tagDefs();
    // Fills each tag from the file's entries when the file holds it exactly as defined (key
    // and FOR expression, key length, direction, uniqueness) and its entries fit the
    // `count` rows; false for a tag that must be built from the rows. Several tags are
    // read at once on a big table.
    std::vector<bool> load(const std::vector<IndexTag*>& tags, const RowSource* rows, qint64 count);
    // Whether the file holds the tag as defined (and then takes its key type); false as
    // well when the file cannot be read.
    bool holds(const IndexTag& tag);
    // Takes up a file another copy wrote: true when it holds every one of `tags` as
    // defined; `others` gets the definitions of the tags it holds besides.
    bool adopt(const std::vector<std::unique_ptr<IndexTag>>& tags, QList<TagDef>* others);
    // Whether the file holds a tag that is not among `tags`.
    bool holdsOthers(const std::vector<std::unique_ptr<IndexTag>>& tags);

    // Carries a change of one record's place in `tag` into the file (the tag in memory has
    // the change already). Throws cdx::CdxError.
    void apply(const IndexTag& tag, quint32 recno, const IndexTag::Change& c);

    // Whether the path still names the file opened (another copy may have written a new
    // one in its place).
    bool stillAtPath() const;
    quint32 changeCounter() const { return m_file->changeCounter(); }
    // Gives back the pages kept ready for splits; errors are ignored (the file stays valid).
    void close();
    cdx::CdxFile& file() { return *m_file; }

private:
    explicit TagFile(std::unique_ptr<cdx::CdxFile> f);
    // Whether the file holds the tag as defined; takes its key type.
    bool holdsAsDefined(const IndexTag& tag);
    void syncUnique(const IndexTag& tag, const QByteArray& key);
    std::unique_ptr<cdx::CdxFile> m_file;
    qint64 m_device = -1, m_inode = -1;
};

} // namespace hl::table
