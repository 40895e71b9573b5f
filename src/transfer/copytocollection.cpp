/*
 * Copies the current item of the open collection into another collection's item table, and holds
 * the dialog that asks for the target. The dialog lists the collection names and hands the chosen
 * one to copyItemToCollection(), which checks the target, builds the new row in memory, takes a
 * serial number from the target's preferences and appends the row last. The order matters: each
 * check or failure before the append leaves the target's item table untouched. The user is told
 * the outcome inside that function, so the dialog does not look at its answer.
 */
#include "transfer/copytocollection.h"
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include "items/itemrecords.h"
#include "items/screenservices.h"
#include "platform/core/guard.h"
#include "platform/core/text.h"
#include "platform/table/memtable.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "shell/collections.h"
#include "tables/layouts.h"
#include "tables/names.h"
#include "tables/state.h"
#include "platform/forms/dialogparts.h"

namespace hl {

namespace {
const QString kTitle = QStringLiteral("Copy item to another collection");
} // namespace

// Compares without regard to case or surrounding blanks, because the stored name may be padded or
// spelled differently: " sample" matches an open "Sample".
bool isOpenCollection(const State& state, const QString& name) {
    return text::rtrim(name).trimmed().compare(text::rtrim(state.global).trimmed(), Qt::CaseInsensitive) == 0;
}

// Answers false for every refusal. A blank target and a missing current item are refused silently;
// the other refusals tell the user why.
bool copyItemToCollection(Workspace& ws, const State& state, Ui& ui, const QString& target, const CopyNotes& notes) {
    const QString name = text::rtrim(target).trimmed();
    if (name.isEmpty()) return false;
    if (isOpenCollection(state, name)) {
        ui.note(notes.sameCollection, 0, true);
        return false;
    }
    WorkArea& source = ws[tables::items];
    // Past the end or on a deleted row there is no current item to copy.
    if (source.eof() || source.isDeleted()) return false;
    const QString folder = findCollectionFolder(state.datafolder, name);
    const QString itemsPath = folder + tables::items + QStringLiteral(".dbf");
    const QString configPath = folder + tables::config + QStringLiteral(".dbf");
    // The empty folder is tested first: without it the two paths would be bare file names and
    // would be looked up in the working directory.
    if (folder.isEmpty() || !QFileInfo(itemsPath).isFile() || !QFileInfo(configPath).isFile()) {
        ui.message(QStringLiteral("The collection ") + name +
                       QStringLiteral(" cannot be found or is missing its item table or its preferences table.\n"
                                      "Nothing was copied."),
                   kTitle, Icon::Warning);
        return false;
    }

    // The copy, made before the target is touched: every field of the item.
    MemTable copy(source.fields());
    // The memory table takes its field list from the source, so index f means the same field on
    // both sides and the loop can copy by position.
    copy.appendBlank();
    for (int f = 0; f < int(source.fields().size()); ++f) copy.set(f, source.value(f));

    std::unique_ptr<WorkArea> items, config;
    try {
        // The aliases differ from the plain table names, since the open collection's own tables
        // are already in use under those.
        items = WorkArea::open(itemsPath, OpenMode::Shared, QStringLiteral("copyitem_vaultix"), layout(tables::items).tags);
        config = WorkArea::open(configPath, OpenMode::Shared, QStringLiteral("copyitem_config"));
    } catch (const TableError& e) {
        ui.message(QStringLiteral("The collection ") + name + QStringLiteral(" cannot be opened: ") + e.message() +
                       QStringLiteral("\nNothing was copied."),
                   kTitle, Icon::Warning);
        return false;
    }

    // The serial number first, under the lock: a refused lock copies nothing.
    std::optional<QList<qint64>> serial;
    // Three outcomes are possible: an exception (such as an empty preferences table), no value
    // when the lock is held elsewhere, or the number taken. Only the last goes on to the append.
    try {
        config->goTop();
        if (config->eof()) throw TableError(QStringLiteral("The preferences table of the collection %1 holds no row.").arg(name));
        serial = takeCounters(*config, state.multi, {QStringLiteral("serialno")});
    } catch (const Error& e) {
        ui.message(e.message() + QStringLiteral("\nNothing was copied."), kTitle, Icon::Warning);
        return false;
    }
    if (!serial) {
        ui.message(QStringLiteral("The item numbers of the collection ") + name +
                       QStringLiteral(" are being taken by another desktop just now.\nNothing was copied: please try again in a moment."),
                   kTitle, Icon::Warning);
        return false;
    }

    // Set after the field loop, which has put the source's own number here. An item numbered 17
    // arrives as 42 if that is the number the target handed out.
    copy.set(copy.fieldIndex(QStringLiteral("serialno")), Value(serial->first()));
    // The number has already been taken by now, so a failed append leaves a gap in the target's
    // numbering, not a number used twice.
    try {
        items->appendFrom(copy);
        items->flush();
    } catch (const Error& e) {
        // The row is complete before it is counted, so nothing half-written stays behind.
        ui.message(QStringLiteral("The item could not be copied to ") + name + QStringLiteral(": ") + e.message(), kTitle,
                   Icon::Warning);
        return false;
    }
    // Both target tables are released before the note, so they are not held open while it is on
    // show.
    items.reset();
    config.reset();
    ui.note(notes.copiedTo + name + notes.afterName, 3000);
    return true;
}

CopyItemDialog::CopyItemDialog(ScreenServices& services, QWidget* parent, Kind kind)
    : QDialog(parent, kNoWindowControls), m_services(services), m_kind(kind) {
    // The name serves as the object name and as the prefix of the guarded action, giving
    // "trans.cmdContinue" or "copyitem.cmdContinue".
    const QString name = kind == Kind::Trans ? QStringLiteral("trans") : QStringLiteral("copyitem");
    setObjectName(name);
    setWindowTitle(QStringLiteral("Select collection to copy this item to"));
    setModal(true);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("cboCollection"));
    m_list->setAccessibleName(windowTitle());
    for (const ListedCollection& c : Collections(services.workspace(), services.state(), services.ui()).inNameOrder())
        if (!c.name.isEmpty()) m_list->addItem(c.name);
    // A combo box selects its first entry as soon as one is added; clearing that makes the user
    // choose a target on purpose.
    m_list->setCurrentIndex(-1);
    m_list->setMinimumWidth(260);
    m_continue = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("&Continue"), this);
    m_continue->setObjectName(QStringLiteral("cmdContinue"));
    // Until a collection is chosen there is nothing to copy to.
    m_continue->setEnabled(false);
    m_close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("C&lose"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    auto* prompt = new QLabel(QStringLiteral("Select collection to copy this item to:"), this);
    prompt->setBuddy(m_list);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(prompt);
    lay->addWidget(m_list);
    lay->addLayout(buttonRow({m_continue, m_close}));
    // Connected after the list is filled, so filling it does not enable the button. An index of -1
    // disables it again.
    connect(m_list, &QComboBox::currentIndexChanged, this, [this](int i) { m_continue->setEnabled(i >= 0); });
    connect(m_continue, &QPushButton::clicked, this, guarded(name + QStringLiteral(".cmdContinue"), [this](bool) { copy(); }));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

// Blocks until the dialog is closed; the caller does not learn whether a copy was made.
void CopyItemDialog::run(ScreenServices& services, QWidget* parent, Kind kind) {
    CopyItemDialog dlg(services, parent, kind);
    dlg.exec();
}

void CopyItemDialog::copy() {
    if (m_list->currentIndex() < 0) return;
    const QString name = m_list->currentText();
    CopyNotes notes;
    if (m_kind == Kind::Trans) {
        // Tested here for the older screen so that it can return before accept() and stay open.
        // For the other kind the same test inside copyItemToCollection() refuses the copy, and the
        // dialog then closes.
        if (isOpenCollection(m_services.state(), name)) {
            m_services.ui().note(QStringLiteral("Cannot transfer to the same database you are in, Press any key..."), 0, true);
            return;
        }
        notes.copiedTo = QStringLiteral("Record copied to ");
        // Gives, for a target named Estate, "Record copied to Estate,".
        notes.afterName = QStringLiteral(",");
    }
    // Keeps a second press from starting another copy while this one is running.
    m_continue->setEnabled(false);
    m_close->setEnabled(false);
    copyItemToCollection(m_services.workspace(), m_services.state(), m_services.ui(), name, notes);
    accept();
}

} // namespace hl
