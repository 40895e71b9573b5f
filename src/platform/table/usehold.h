#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace hl {

namespace table {
class TableFile;
}

// Tables held for this program alone without being opened: the use lock that every open
// takes, held for writing, so that no other desktop (nor another handle of this program)
// can open them while their files are replaced or removed. Nothing of the files is read,
// so a damaged table can be held and replaced like any other.
class TablesHeld {
public:
    TablesHeld();
    ~TablesHeld();
    TablesHeld(TablesHeld&&) noexcept;
    TablesHeld& operator=(TablesHeld&&) noexcept;

    // Holds every table file of `dbfPaths` that exists. Answers the paths that could not
    // be held (open elsewhere); none held then.
    QStringList take(const QStringList& dbfPaths);
    void release();

private:
    std::vector<std::unique_ptr<table::TableFile>> m_files;
};

} // namespace hl
