/*
 * Gives the entry screen and the browse grid one shared way into the expense table. RecordCommands
 * does the adding, locking and deleting, while cellText and writeCell reach a cell by record
 * number without first moving the table to it. An edit still held when the log is destroyed is
 * released there.
 */
#include "expenses/expenselog.h"
#include "platform/forms/fieldentry.h"
#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "tables/names.h"

namespace hl {

namespace {
} // namespace

ExpenseLog::ExpenseLog(Workspace& ws, State& state, Ui& ui, QObject* parent)
    : QObject(parent),
      m_ws(ws),
      m_ui(ui),
      m_records(ws, tables::expense, state, ui,
                {expensetext::editLocked, expensetext::editLockedTitle, expensetext::deleteQuestion,
                 expensetext::deleteTitle, expensetext::deleteRefused, expensetext::deleted}) {
    // When the expense table itself closes, the edit is dropped with forgetEdit instead of
    // releaseEdit; the alias may come in any letter case.
    connect(&m_ws, &Workspace::closing, this, [this](const QString& alias) {
        if (alias.compare(tables::expense, Qt::CaseInsensitive) == 0) m_records.forgetEdit();
    });
    m_records.setEditEndsOnMove(true);
}

ExpenseLog::~ExpenseLog() { m_records.releaseEdit(); }

WorkArea* ExpenseLog::table() const { return m_ws.find(tables::expense); }

void ExpenseLog::start() {
    m_ws.select(tables::expense);
    if (WorkArea* t = table()) {
        t->setOrder(QStringLiteral("expenseid"));
        t->goTop();
    }
}

void ExpenseLog::add() {
    m_records.add();  // held for this desktop until it moves on
}

void ExpenseLog::flushAll() { m_ws.flushAll(); }

QString ExpenseLog::cellText(qint64 recno, const QString& field) const {
    WorkArea* t = table();
    // No open table, a record number of 0 or less, or an unknown field shows as an empty cell.
    if (!t || recno <= 0) return QString();
    const int idx = t->fieldIndex(field);
    if (idx < 0) return QString();
    const Value v = t->valueAt(recno, idx);
    switch (t->fields()[idx].type) {
    case ftype::Currency: return v.toMoney().toString(2);
    case ftype::Date: return dates::format(v.toDate());
    default: return text::rtrim(v.toText());
    }
}

bool ExpenseLog::writeCell(qint64 recno, const QString& field, const QString& caption, const QString& text) {
    WorkArea* t = table();
    const FieldDef* f = t ? t->field(field) : nullptr;
    // f is null for a closed table as well as for an unknown field, so t is not null past this
    // line.
    if (!f || recno <= 0) return false;
    const Entry e = readEntry(*f, text, caption);
    if (!e.ok) {
        m_ui.message(e.error, kEntryRefusedTitle, Icon::Warning);
        return false;
    }
    // Checked after the text is accepted, so a mistyped entry is reported first and a vanished row
    // is never written.
    if (m_records.isGone(recno)) {
        m_records.refuseGone();
        return false;
    }
    try {
        t->putAt(recno, field, e.value);
    } catch (const Error& err) {
        m_ui.message(err.message(), kEntryRefusedTitle, Icon::Warning);
        return false;
    }
    return true;
}

} // namespace hl
