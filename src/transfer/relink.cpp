/*
 * Points the picture paths of item rows at a new folder by keeping each file name and replacing
 * what stands before it. Both relink functions walk the rows and share relinkRow(), which writes a
 * path or records a problem and leaves the old path alone. relinkImages() runs the checked variant
 * for the user and turns the problems into a table for the report.
 */
#include "transfer/relink.h"
#include <QFileInfo>
#include "platform/report/reportwriter.h"
#include "platform/table/workarea.h"
#include "platform/ui/ui.h"
#include "tables/layouts.h"

namespace hl::transfer {
namespace {

const QString kNotFound = QStringLiteral("Item image file not found in new folder");
const QString kTooLong = QStringLiteral("New path too long for the picture field");

QString slotField(int slot) { return QStringLiteral("image%1").arg(slot); }

// The report's messages for slots 1 and 4 to 8 begin with a blank, those of 2 and 3 do not.
QString notFoundMessage(int slot) { return (slot == 2 || slot == 3) ? kNotFound : u' ' + kNotFound; }

// A field that is not there or is a memo sets no limit; otherwise the whole new path must fit the
// width, so it is never stored cut short.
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
        // A stored path ending in a separator has no file name. Unchecked relinking passes over it
        // silently, while the checked one reports it below.
        if (name.isEmpty() && !test) continue;
        if (test && (name.isEmpty() || !QFileInfo(path).isFile())) {
            problems << RelinkProblem{items.trimmed(QStringLiteral("id")), slot, name, notFoundMessage(slot)};
            continue;
        }
        if (!fits(items, field, path)) {
            problems << RelinkProblem{items.trimmed(QStringLiteral("id")), slot, name, kTooLong};
            continue;
        }
        // Writing only real changes leaves rows that already point to the folder untouched.
        if (path != old) items.put(field, path);
    }
}

} // namespace

QString pictureFileName(const QString& storedPath) {
    const QString p = storedPath.trimmed();
    // The last separator of either kind counts: "C:\pics\a.jpg" is cut at 7 and gives "a.jpg".
    // Without one, the colon in "C:a.jpg" serves, and a bare name gives -1, so mid(0) keeps it
    // whole.
    qsizetype cut = std::max(p.lastIndexOf(u'\\'), p.lastIndexOf(u'/'));
    if (cut < 0) cut = p.indexOf(u':');
    return p.mid(cut + 1);
}

// No file is looked for here, so the only problem it can report is a path too long for its field.
QList<RelinkProblem> relinkAll(WorkArea& items, const QString& newFolder) {
    // relinkRow() simply joins folder and name, so the separator must be there already.
    const QString folder = withTrailingSeparator(newFolder);
    QList<RelinkProblem> problems;
    // Going by record number visits each row once, and deleted rows are passed over explicitly.
    for (qint64 r = 1; r <= items.recCount(); ++r) {
        items.go(r);
        if (items.isDeleted()) continue;
        relinkRow(items, folder, false, problems);
    }
    items.flush();
    return problems;
}

// Differs from relinkAll() in testing for each file in the new folder, and in moving with goTop()
// and skip() instead of by record number.
QList<RelinkProblem> relinkFound(WorkArea& items, const QString& newFolder) {
    const QString folder = withTrailingSeparator(newFolder);
    QList<RelinkProblem> problems;
    for (items.goTop(); !items.eof(); items.skip()) relinkRow(items, folder, true, problems);
    items.flush();
    return problems;
}

// Texts are cut to the widths of the "folderchange" layout. No problems give a table without rows,
// which relinkImages() takes as full success.
std::unique_ptr<MemTable> problemList(const QList<RelinkProblem>& problems) {
    const TableLayout& l = layout(QStringLiteral("folderchange"));
    auto list = std::make_unique<MemTable>(l.fields);
    for (const RelinkProblem& p : problems) {
        list->appendBlank();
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
    // The relinking is finished and flushed before the question below, so declining the report
    // undoes nothing.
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
    // The walk ended past the last row, so the caller gets the table back at its top.
    items.goTop();
}

} // namespace hl::transfer
