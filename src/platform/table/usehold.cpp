#include "platform/table/usehold.h"
#include <QFileInfo>
#include "platform/table/dbfformat.h"
#include "platform/table/tablefile.h"
#include "platform/table/workarea.h"

namespace hl {

TablesHeld::TablesHeld() = default;
TablesHeld::~TablesHeld() { release(); }
TablesHeld::TablesHeld(TablesHeld&&) noexcept = default;
TablesHeld& TablesHeld::operator=(TablesHeld&&) noexcept = default;

QStringList TablesHeld::take(const QStringList& dbfPaths) {
    QStringList busy;
    for (const QString& path : dbfPaths) {
        if (!QFileInfo(path).isFile()) continue;
        std::unique_ptr<table::TableFile> f;
        auto kind = table::TableFile::LockKind::Write;
        try {
            f = table::openFile(path, table::FileAccess::ReadWrite);
        } catch (const TableError&) {
            // A file this desktop may only read: a read lock still meets every exclusive
            // holder, and one that is no file of ours at all holds nothing.
            try {
                f = table::openFile(path, table::FileAccess::ReadOnly);
                kind = table::TableFile::LockKind::Read;
            } catch (const TableError&) {
                continue;
            }
        }
        if (f->lock(table::kUseLockOffset, 1, kind))
            m_files.push_back(std::move(f));
        else
            busy << path;
    }
    if (!busy.isEmpty()) release();
    return busy;
}

void TablesHeld::release() {
    for (auto& f : m_files) f->unlock(table::kUseLockOffset, 1);
    m_files.clear();
}

} // namespace hl
