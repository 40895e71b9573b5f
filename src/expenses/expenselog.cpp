#include "expenses/expenselog.h"
#include "customers/fieldentry.h"
#include "platform/core/dates.h"
#include "platform/core/text.h"

namespace hl {

namespace {
const QString kExpense = QStringLiteral("expense");
constexpr int kLockAttempts = 3;
} // namespace

ExpenseLog::ExpenseLog(Workspace& ws, State& state, Ui& ui, QObject* parent)
    : QObject(parent), m_ws(ws), m_state(state), m_ui(ui) {
    connect(&m_ws, &Workspace::closing, this, [this](const QString& alias) {
        if (alias.compare(kExpense, Qt::CaseInsensitive) == 0) m_editLock = 0;
    });
}

ExpenseLog::~ExpenseLog() { releaseEdit(); }

WorkArea* ExpenseLog::table() const { return m_ws.find(kExpense); }

bool ExpenseLog::hasCurrent() const {
    WorkArea* t = table();
    return t && !t->eof() && !t->isDeleted();
}

void ExpenseLog::start() {
    m_ws.select(kExpense);
    if (WorkArea* t = table()) {
        t->setOrder(QStringLiteral("expenseid"));
        t->goTop();
    }
}

void ExpenseLog::first() {
    releaseEdit();
    m_ws.select(kExpense);
    if (WorkArea* t = table()) t->goTop();
}

void ExpenseLog::last() {
    releaseEdit();
    m_ws.select(kExpense);
    if (WorkArea* t = table()) t->goBottom();
}

void ExpenseLog::next() {
    releaseEdit();
    m_ws.select(kExpense);
    WorkArea* t = table();
    if (!t) return;
    if (!t->eof()) t->skip(1);
    if (t->eof()) t->goBottom();
}

void ExpenseLog::previous() {
    releaseEdit();
    m_ws.select(kExpense);
    WorkArea* t = table();
    if (!t) return;
    if (t->eof()) {
        t->goBottom();
        return;
    }
    const qint64 here = t->recno();
    t->skip(-1);
    if (t->bof() || t->eof()) t->go(here);
}

void ExpenseLog::add() {
    releaseEdit();
    m_ws.select(kExpense);
    if (WorkArea* t = table()) t->appendBlank();
}

bool ExpenseLog::edit() {
    m_ws.select(kExpense);
    if (!hasCurrent()) return false;
    if (!m_state.multi) return true;
    const qint64 r = table()->recno();
    if (m_editLock == r) return true;
    releaseEdit();
    if (!table()->lockRecord(r, kLockAttempts)) {
        m_ui.message(expensetext::editLocked, expensetext::editLockedTitle);
        return false;
    }
    m_editLock = r;
    return true;
}

void ExpenseLog::releaseEdit() {
    if (!m_editLock) return;
    if (WorkArea* t = table()) t->unlockRecord(m_editLock);
    m_editLock = 0;
}

bool ExpenseLog::deleteCurrent() {
    m_ws.select(kExpense);
    if (!hasCurrent()) return false;
    if (!m_ui.yesNo(expensetext::deleteQuestion, expensetext::deleteTitle)) return false;
    WorkArea& t = *table();
    const qint64 r = t.recno();
    if (m_state.multi && !t.lockRecord(r, kLockAttempts)) {
        m_ui.message(expensetext::deleteRefused, expensetext::deleteTitle, Icon::Warning);
        return false;
    }
    try {
        t.markDeleted();
    } catch (const TableError&) {
        if (m_state.multi) t.unlockRecord(r);
        m_ui.message(expensetext::deleteRefused, expensetext::deleteTitle, Icon::Warning);
        return false;
    }
    if (m_state.multi) t.unlockRecord(r);
    if (m_editLock == r) m_editLock = 0;
    t.flush();
    t.skip(1);
    if (t.eof()) t.goBottom();
    m_ui.note(expensetext::deleted, 2000);
    return true;
}

void ExpenseLog::flushAll() {
    for (const QString& a : m_ws.aliases())
        if (WorkArea* t = m_ws.find(a)) t->flush();
}

QString ExpenseLog::cellText(qint64 recno, const QString& field) const {
    WorkArea* t = table();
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
    if (!f || recno <= 0) return false;
    const Entry e = readEntry(*f, text, caption);
    if (!e.ok) {
        m_ui.message(e.error, kEntryRefusedTitle, Icon::Warning);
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
