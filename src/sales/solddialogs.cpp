/*
 * Builds the two modal dialogs that work on the sold-items table: one finds a sold row and hands
 * back its serial number, the other marks the sales of a date range as deleted. The search dialog
 * keeps the hits of its latest search, fills a grid model with them, and reads its answer from the
 * grid's current row after it closes. The range dialog checks its two date boxes, leaves the work
 * to deleteSoldBetween(), and closes itself only when that reports success. Both reach the table,
 * the messages and the help topic through ScreenServices.
 */
#include "sales/solddialogs.h"
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include "items/icons.h"
#include "items/searchdialog.h"
#include "items/screenservices.h"
#include "platform/core/guard.h"
#include "platform/forms/controls.h"
#include "platform/forms/datebox.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "sales/soldrecords.h"
#include "platform/forms/dialogparts.h"
#include "tables/names.h"
#include "tables/state.h"

namespace hl {

namespace {
constexpr int kSearchTopic = 4700;
constexpr int kRangeTopic = 1012;
} // namespace

SoldSearchDialog::SoldSearchDialog(ScreenServices& services, QWidget* parent)
    : QDialog(parent, kNoWindowControls | Qt::WindowMaximizeButtonHint),
      m_services(services) {
    setObjectName(QStringLiteral("searchdisposed"));
    setWindowTitle(QStringLiteral("Search"));
    setModal(true);
    setSizeGripEnabled(true);

    // The item search's parts; no remembered text, no count, no focus colours.
    const SearchParts parts = searchParts(this);
    m_hint = parts.hint;
    m_grid = parts.grid;
    m_box = parts.box;
    m_box->setMaxLength(50);
    selectOnEntry(m_box);
    parts.close->setAutoDefault(false);
    m_model = new QStandardItemModel(this);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);  // `results` is read-only
    m_grid->setVisible(false);
    layOutSearch(this, parts);

    connect(parts.search, &QPushButton::clicked, this, guarded(QStringLiteral("searchdisposed.cmdSearch"), [this](bool) { search(); }));
    connect(parts.close, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 560);
}

// The result code of exec() is not needed: Close and Esc both accept, and the answer is read from
// the grid while the dialog object still exists.
qint64 SoldSearchDialog::run(ScreenServices& services, QWidget* parent) {
    SoldSearchDialog dlg(services, parent);
    dlg.exec();
    return dlg.chosenSerial();
}

// Reads the number that search() stored with the cell, not the cell's text. With three hits and
// the second one current, the second row's number is returned; without a current row, row 0 is
// used. The first test must stay, because without hits the model is empty and item() would give a
// null pointer.
qint64 SoldSearchDialog::chosenSerial() const {
    if (m_hits.isEmpty() || m_serialColumn < 0) return 0;
    const QModelIndex at = m_grid->currentIndex();
    const int row = at.isValid() ? at.row() : 0;
    return m_model->item(row, m_serialColumn)->data(Qt::UserRole).toLongLong();
}

void SoldSearchDialog::search() {
    WorkArea& sold = m_services.workspace()[tables::sold];
    // The new hits replace the old ones even when there are none, so a failed second search also
    // drops the choice made in the first, and chosenSerial() answers 0.
    m_hits = searchSold(sold, m_box->text());
    m_model->clear();
    if (m_hits.isEmpty()) {
        m_hint->setVisible(false);
        m_grid->setVisible(false);
        m_services.ui().note(QStringLiteral("No Items Found that Match........"), 3000);
        m_box->setFocus();
        return;
    }
    // `results`: every field of the hits, in the table's field order.
    const QList<FieldDef>& fields = sold.fields();
    QStringList heads;
    for (const FieldDef& f : fields) heads << f.name;
    m_model->setHorizontalHeaderLabels(heads);
    // Looked up before the rows are built, since the loop below uses it to pick the cell that
    // carries the number.
    m_serialColumn = sold.fieldIndex(QStringLiteral("serialno"));
    for (qint64 rec : m_hits) {
        QList<QStandardItem*> row;
        for (int i = 0; i < fields.size(); ++i) {
            const Value v = sold.valueAt(rec, i);
            // Line breaks in long texts become blanks so that a cell stays on one line: a memo of
            // two lines "oak" and "worn" shows as "oak worn".
            auto* cell = new QStandardItem(v.toText().replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed());
            // The number is kept apart from the display text, so the answer does not depend on how
            // toText() writes it.
            if (i == m_serialColumn) cell->setData(v.toInt(), Qt::UserRole);
            row << cell;
        }
        m_model->appendRow(row);
    }
    m_hint->setVisible(true);
    m_grid->setVisible(true);
    // Makes the first hit current, so that closing without a click still answers a row.
    m_grid->setCurrentIndex(m_model->index(0, 0));
}

void SoldSearchDialog::changeEvent(QEvent* e) {
    // The topic is set while this window is active and goes back to 0 when it loses activation.
    if (e->type() == QEvent::ActivationChange) m_services.setHelpTopic(isActiveWindow() ? kSearchTopic : 0);
    QDialog::changeEvent(e);
}

void SoldSearchDialog::keyPressEvent(QKeyEvent* e) {
    // Enter searches what the box holds, Esc is Close.
    if (e->key() == Qt::Key_Escape) {
        // QDialog itself would reject on Esc; accepting gives Esc and the Close button the same
        // result.
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

DeleteRangeDialog::DeleteRangeDialog(ScreenServices& services, QWidget* parent)
    : QDialog(parent, kNoWindowControls), m_services(services) {
    setObjectName(QStringLiteral("del_range"));
    setWindowTitle(QStringLiteral("Delete Disposed Items"));
    setModal(true);
    auto* text = new QLabel(QStringLiteral("Enter the disposal date range of the items you wish to delete and press continue.  "
                                           "All items sold between the dates selected below will be deleted from the disposed "
                                           "item file."), this);
    text->setWordWrap(true);
    auto* grid = new QGridLayout;
    auto dateRow = [&](int row, const QString& name, const QString& caption, const QString& calendarName) {
        auto* box = new DateBox(services.ui(), name, this);
        auto* cap = new QLabel(caption, this);
        cap->setBuddy(box);
        box->setAccessibleName(caption);
        auto* cal = new QPushButton(icons::calendar(), QString(), this);
        cal->setObjectName(calendarName);
        cal->setAccessibleName(QStringLiteral("Pick the ") + caption);
        cal->setFocusPolicy(Qt::NoFocus);  // skipped by Tab
        // Qt makes push buttons in a dialog auto-default; with that off here and on the two
        // buttons below, Enter in a date box does not press one of them.
        cal->setAutoDefault(false);
        // `box` is captured by value, because the click comes long after this call of dateRow has
        // returned.
        connect(cal, &QPushButton::clicked, this, guarded(QStringLiteral("del_range.") + calendarName, [this, box](bool) { pick(box); }));
        grid->addWidget(cap, row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(cal, row, 2);
        return box;
    };
    m_begin = dateRow(0, QStringLiteral("txtBdate"), QStringLiteral("Beginning Date"), QStringLiteral("cmdCalBegin"));
    m_end = dateRow(1, QStringLiteral("txtEdate"), QStringLiteral("Ending Date"), QStringLiteral("cmdCalEnd"));
    auto* go = new QPushButton(QStringLiteral("Continue"), this);
    go->setObjectName(QStringLiteral("cmdContinue"));
    go->setAutoDefault(false);
    auto* close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAutoDefault(false);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(text);
    lay->addLayout(grid);
    lay->addLayout(buttonRow({go, close}));
    connect(go, &QPushButton::clicked, this, guarded(QStringLiteral("del_range.cmdContinue"), [this](bool) { proceed(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(480, 220);
}

void DeleteRangeDialog::pick(DateBox* box) {
    const QDate picked = m_services.pickDate(box->date(), this);
    // An invalid date from the picker leaves the box as it was.
    if (picked.isValid()) box->setDate(picked);
}

void DeleteRangeDialog::proceed() {
    // A box that holds no date says so and keeps what was typed.
    if (!m_begin->check() || !m_end->check()) return;
    // An empty box that passes check() gives an invalid QDate here, which deleteSoldBetween()
    // answers with EmptyDate before it touches the table.
    const QDate begin = m_begin->date();
    const QDate end = m_end->date();
    Ui& ui = m_services.ui();
    switch (deleteSoldBetween(m_services.workspace(), m_services.state().multi, begin, end)) {
    case RangeDeletion::EmptyDate:
        // After the message the focus goes to the first box without a date: with the beginning
        // filled in and the ending empty, that is m_end.
        ui.message(soldtext::emptyDate, QStringLiteral("Delete Disposed Items"), Icon::Warning);
        (begin.isValid() ? m_end : m_begin)->setFocus();
        return;
    case RangeDeletion::Locked:
        // No row was marked in this case, so the dialog stays open with its dates for another try.
        ui.message(soldtext::rangeLocked, QStringLiteral("Delete Disposed Items"), Icon::Warning);
        return;
    case RangeDeletion::Deleted: break;
    }
    ui.note(soldtext::rangeDeleted, 3000);
    accept();
}

void DeleteRangeDialog::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) m_services.setHelpTopic(kRangeTopic);
    QDialog::changeEvent(e);
}

} // namespace hl
