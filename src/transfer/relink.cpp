/*
 * Points the picture paths stored in item tables at another folder, in two ways. relinkAll() and
 * relinkFound() walk an item table and share relinkRow(), which keeps only the file name of a path
 * and collects the slots it had to leave; problemList() turns those into a table for the report.
 * fixImagePathsForMultipleFolders() instead opens the tables of several collections itself and
 * keeps the sub-folders by way of underNewRoot().
 */
#include "transfer/relink.h"
#include <QFileInfo>
#include "platform/report/reportwriter.h"
#include "platform/table/workarea.h"
#include "platform/ui/ui.h"
#include "tables/layouts.h"
#include "tables/names.h"
#include "tables/state.h"

namespace hl::transfer {
namespace {

const QString kNotFound = QStringLiteral("Item image file not found in new folder");
const QString kTooLong = QStringLiteral("New path too long for the picture field");

QString slotField(int slot) { return QStringLiteral("image%1").arg(slot); }

// The report's messages for slots 1 and 4 to 8 begin with a blank, those of 2 and 3 do not.
QString notFoundMessage(int slot) { return (slot == 2 || slot == 3) ? kNotFound : u' ' + kNotFound; }

// A path exactly as long as the field still fits. Memo fields have no such limit, and a field the
// table lacks counts as fitting, so callers test hasField() first.
bool fits(const WorkArea& items, const QString& field, const QString& path) {
    const FieldDef* f = items.field(field);
    return !f || f->isMemo() || path.size() <= f->width;
}

// Relinks the slots of the current row; `test` decides whether a slot's file is there.
void relinkRow(WorkArea& items, const QString& folder, bool test, QList<RelinkProblem>& problems) {
    for (int slot = 1; slot <= 8; ++slot) {
        const QString field = slotField(slot);
        if (!items.hasField(field)) continue;
        const QString old = items.trimmed(field);
        if (old.isEmpty()) continue;
        const QString name = pictureFileName(old);
        const QString path = folder + name;
        // The name is empty when the stored path ends in a separator. Without the test such a slot
        // is passed over silently; with it, the next step lists it as a problem.
        if (name.isEmpty() && !test) continue;
        if (test && (name.isEmpty() || !QFileInfo(path).isFile())) {
            problems << RelinkProblem{items.trimmed(QStringLiteral("id")), slot, name, notFoundMessage(slot)};
            continue;
        }
        if (!fits(items, field, path)) {
            problems << RelinkProblem{items.trimmed(QStringLiteral("id")), slot, name, kTooLong};
            continue;
        }
        // A path that is already right is not written again.
        if (path != old) items.put(field, path);
    }
}

} // namespace

QString pictureFileName(const QString& storedPath) {
    const QString p = storedPath.trimmed();
    qsizetype cut = std::max(p.lastIndexOf(u'\\'), p.lastIndexOf(u'/'));
    // With "C:\Pics\a.jpg" the last backslash is at 7 and "a.jpg" remains; with "D:a.jpg" the
    // colon at 1 is the cut. When nothing is found the cut stays -1 and mid(0) gives the whole
    // text.
    if (cut < 0) cut = p.indexOf(u':');
    return p.mid(cut + 1);
}

QList<RelinkProblem> relinkAll(WorkArea& items, const QString& newFolder) {
    const QString folder = withTrailingSeparator(newFolder);
    QList<RelinkProblem> problems;
    // Going by record number reaches rows that the table's order or filter would pass over.
    for (qint64 r = 1; r <= items.recCount(); ++r) {
        items.go(r);
        if (items.isDeleted()) continue;
        relinkRow(items, folder, false, problems);
    }
    items.flush();
    return problems;
}

QList<RelinkProblem> relinkFound(WorkArea& items, const QString& newFolder) {
    const QString folder = withTrailingSeparator(newFolder);
    QList<RelinkProblem> problems;
    for (items.goTop(); !items.eof(); items.skip()) relinkRow(items, folder, true, problems);
    items.flush();
    return problems;
}

std::unique_ptr<MemTable> problemList(const QList<RelinkProblem>& problems) {
    const TableLayout& l = layout(QStringLiteral("folderchange"));
    auto list = std::make_unique<MemTable>(l.fields);
    for (const RelinkProblem& p : problems) {
        list->appendBlank();
        // Texts are cut to the column widths of the layout, so a long file name may appear
        // shortened in the report.
        list->set(QStringLiteral("id"), p.id.left(l.field(QStringLiteral("id"))->width));
        list->set(QStringLiteral("loc"), QString::number(p.slot));
        list->set(QStringLiteral("filename"), p.fileName.left(l.field(QStringLiteral("filename"))->width));
        list->set(QStringLiteral("message"), p.message.left(l.field(QStringLiteral("message"))->width));
    }
    list->goTop();
    return list;
}

void relinkImages(WorkArea& items, Ui& ui, report::ReportWriter& reports, const QString& folder, int noteMs) {
    ui.note(QStringLiteral("Starting item images....."), noteMs);
    const auto list = problemList(relinkFound(items, folder));
    ui.note(QStringLiteral("Relinking of images complete....."), noteMs);
    if (list->count() > 0) {
        if (ui.yesNo(QStringLiteral("Some images were not relinked. Do you wish to preview a report of these?"),
                     QStringLiteral("View Report"))) {
            list->goTop();
            reports.run(QStringLiteral("foldererror"), *list, report::PrintMode::PreviewThenPrintDialog);
        }
    } else {
        ui.note(QStringLiteral("Relinking of all images complete....."), noteMs);
    }
    ui.note(QStringLiteral("Relinking of all images complete....."), noteMs);
    // The walk in relinkFound() ends past the last row, so the table is put back on a row for
    // whoever shows it next.
    items.goTop();
}

QString underNewRoot(const QString& root, const QString& storedPath) {
    const QString old = storedPath.trimmed();
    int seen = 0;
    for (int i = 0; i < old.size(); ++i) {
        if (old[i] != u'\\' && old[i] != u'/') continue;
        // With the root "D:/New", "C:\Old\Sub\a.jpg" has its second separator at 6 and becomes
        // "D:/New/Sub/a.jpg".
        if (++seen == 2) return root + u'/' + old.mid(i + 1);
    }
    return root + u'/' + old;
}

int fixImagePathsForMultipleFolders(const QString& datafolder, const QStringList& collections, const QString& root) {
    QString r = root.trimmed();
    while (r.endsWith(u'/') || r.endsWith(u'\\')) r.chop(1);
    // A root made of separators alone is empty by now and is treated like no root.
    if (r.isEmpty()) return 0;
    int changed = 0;
    for (const QString& name : collections) {
        const QString folder = findCollectionFolder(datafolder, name);
        const QString path = folder + tables::items + QStringLiteral(".dbf");
        // With an empty folder the path would be a bare file name looked up in the working
        // directory, hence the first test.
        if (folder.isEmpty() || !QFileInfo(path).isFile()) continue;
        std::unique_ptr<WorkArea> t;
        try {
            t = WorkArea::open(path, OpenMode::Exclusive, QStringLiteral("oldvaultix"));
        } catch (const TableError&) {
            continue;
        }
        // Having image3 but not image4 marks the older layout; other tables are closed again
        // untouched.
        if (!t->hasField(QStringLiteral("image3")) || t->hasField(QStringLiteral("image4"))) continue;
        for (t->goTop(); !t->eof(); t->skip()) {
            for (int slot = 1; slot <= 3; ++slot) {
                const QString field = slotField(slot);
                if (!t->hasField(field)) continue;
                const QString old = t->trimmed(field);
                if (old.isEmpty()) continue;
                const QString moved = underNewRoot(r, old);
                // A path too long for its field keeps the old one rather than a cut one.
                if (moved == old || !fits(*t, field, moved)) continue;
                t->put(field, moved);
                ++changed;
            }
        }
        t->flush();
    }
    return changed;
}

} // namespace hl::transfer
