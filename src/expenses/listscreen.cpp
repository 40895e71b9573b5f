/*
 * Runs one maintenance screen for either expense list, with the differences held in a ListText.
 * The constructor binds the code and description boxes, and the record bar's handler commits the
 * focused box, releases the old edit, runs the command and shows the row. The screen selects its
 * table again on activation, because the selected table is shared through the workspace.
 */
#include "expenses/listscreen.h"
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include "items/recordbar.h"
#include "items/screenparts.h"
#include "expenses/expenselog.h"
#include "items/screenservices.h"
#include "platform/core/guard.h"
#include "platform/forms/binding.h"

namespace hl {

namespace {
struct ListText {
    const char* table;
    const char* title;
    const char* codeCaption;
    const char* codeField;
    const char* descCaption;
    const char* noun;
};
// The texts are static, so the returned reference stays valid after the call.
const ListText& listText(ExpenseListScreen::List list) {
    static const ListText categories{"expcat", "Expense Category Maintenance", "Category ID", "categoryid",
                                     "Description", "expense category"};
    static const ListText types{"exptype", "Expense Type Maintanance", "Expense Type:", "expenstype", "Description:",
                                "expense type"};
    return list == ExpenseListScreen::List::Categories ? categories : types;
}
// RecordTexts is filled by position: edit refused, its title, delete question, its title, delete
// refused, deleted. For types the question reads "Are you sure you want to delete this expense
// type?".
RecordTexts textsFor(const ListText& t) {
    const QString noun = QString::fromLatin1(t.noun);
    return {QStringLiteral("This %1 is being edited by another user try later....").arg(noun),
            QStringLiteral("Object in Edit Mode"),
            QStringLiteral("Are you sure you want to delete this %1?").arg(noun),
            QString::fromLatin1(t.title),
            QStringLiteral("This %1 is being edited by another user and cannot be deleted now.  Please try later.").arg(noun),
            QStringLiteral("Deleted")};
}
} // namespace

ExpenseListScreen::ExpenseListScreen(ScreenServices& services, List list, QWidget* parent)
    : QWidget(parent),
      m_s(services),
      m_table(QString::fromLatin1(listText(list).table)),
      m_records(services.workspace(), m_table, services.state(), services.ui(), textsFor(listText(list))) {
    const ListText& t = listText(list);
    setObjectName(m_table);
    setWindowTitle(QString::fromLatin1(t.title));
    auto* lay = new QVBoxLayout(this);
    addHeading(lay, windowTitle(), this);
    m_binder = new FormBinder(services.workspace(), services.ui(), this);
    BindOptions plain;
    plain.focusColors = false;  // these two screens keep the toolkit's colours
    plain.maxLength = kUncutTextLength;
    auto* form = new QFormLayout;
    auto* code = new QLineEdit(this);
    code->setObjectName(QStringLiteral("txt") + QString::fromLatin1(t.codeField));
    code->setAccessibleName(QString::fromLatin1(t.codeCaption));
    m_binder->bindText(code, m_table, QString::fromLatin1(t.codeField), plain);
    auto* desc = new QPlainTextEdit(this);
    desc->setObjectName(QStringLiteral("edtdesc"));
    desc->setAccessibleName(QString::fromLatin1(t.descCaption));
    desc->setTabChangesFocus(true);
    desc->setMaximumHeight(80);
    m_binder->bindMemo(desc, m_table, QStringLiteral("desc"), plain);
    form->addRow(QString::fromLatin1(t.codeCaption), code);
    form->addRow(QString::fromLatin1(t.descCaption), desc);
    lay->addLayout(form);
    // The code box stays first, as Add and Edit put the focus on the first entry.
    m_entries = {code, desc};

    using R = RecordButtonBar::Role;
    m_bar = new RecordButtonBar({R::First, R::Previous, R::Next, R::Last, R::Add, R::Edit, R::Delete, R::Close}, this);
    connect(m_bar, &RecordButtonBar::pressed, this, [this](R r) {
        ErrorTrap::guard(m_table, [&] {
            // A refused entry stops the command before the lock is released or the row changes.
            if (!m_binder->commitFocus()) return;
            // Each button but Edit ends the edit held so far. Edit is left out so that it does not
            // drop a lock before asking for one.
            if (r != R::Edit) m_records.releaseEdit();
            if (RecordButtonBar::runMove(r, m_records)) {
                showRow();
                return;
            }
            switch (r) {
            case R::Add:
                m_records.add();  // held for this desktop until it moves on
                m_entries.first()->setFocus();
                break;
            case R::Edit:
                if (m_records.edit()) m_entries.first()->setFocus();
                break;
            case R::Delete: m_records.deleteCurrent(); break;
            // Returns past showRow(), as there is no row to show on a closing screen.
            case R::Close: closeScreen(this); return;
            default: break;
            }
            showRow();
        });
    });
    lay->addWidget(m_bar);
    // Puts the table on its first row before the boxes are filled for the first time.
    m_records.first();
    showRow();
}

// Covers a screen destroyed without a close event, so its lock does not outlive it.
ExpenseListScreen::~ExpenseListScreen() { m_records.releaseEdit(); }

void ExpenseListScreen::showRow() {
    m_binder->refresh(true);
    const bool has = m_records.hasCurrent();
    // An empty list leaves both boxes disabled until a row is added.
    for (QWidget* w : m_entries) w->setEnabled(has);
    m_bar->setHasRow(has);
}

bool ExpenseListScreen::event(QEvent* e) {
    // The other windows select their own tables in the same workspace, so this one claims its
    // table back when it becomes active or takes the focus.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::FocusIn) m_s.workspace().select(m_table);
    if (e->type() == QEvent::Close) {
        // The focused box is committed while the edit is still held, and the lock is released
        // afterwards.
        m_binder->commitFocus();
        m_records.releaseEdit();
    }
    // The base class still handles every event; the work above is only added in front of it.
    return QWidget::event(e);
}

} // namespace hl
