/*
 * Keeps the user's changes of customer rows in a buffer keyed by record number until they are
 * saved or reverted. Reads look in the buffer first and then in the table, so screens and checks
 * see typed values before the file holds them. setAt checks an entry and buffers it with the value
 * it replaces; save compares that old value with the file before it writes, and keeps the records
 * it could not write. The remaining code turns customer data into mail and web addresses and
 * prints sales from the sold table.
 */
#include "customers/customerfile.h"
#include <QRegularExpression>
#include "platform/forms/fieldentry.h"
#include "platform/core/error.h"
#include "platform/core/text.h"
#include "platform/report/reportwriter.h"
#include "tables/names.h"

namespace hl {

namespace {
constexpr int kLockAttempts = 3;
constexpr int kNoteMs = 3000;

// The phone mask "(XXX) XXX-XXXX": the ten typed characters with the mask's parentheses,
// blank and hyphen around them; a box left empty stays empty.
bool applyPhoneMask(const QString& typed, QString* out) {
    // The mask's own characters are dropped first, so a number already masked can be entered
    // again. "5185550142" gives "(518) 555-0142"; the shorter "5550142" is padded to ten and gives
    // "(555) 014-2" with three blanks after it. Only the length is checked, so letters pass too.
    QString chars = typed;
    chars.remove(QRegularExpression(QStringLiteral("[()\\- ]")));
    if (chars.isEmpty()) {
        *out = QString();
        return true;
    }
    if (chars.size() > 10) return false;
    chars = chars.leftJustified(10, QLatin1Char(' '));
    *out = QStringLiteral("(%1) %2-%3").arg(chars.left(3), chars.mid(3, 3), chars.mid(6, 4));
    return true;
}

// Trailing blanks do not count as a difference when either value is text; other kinds must be
// equal as they are.
bool sameValue(const Value& a, const Value& b) {
    if (a.kind() == Value::Kind::Text || b.kind() == Value::Kind::Text)
        return text::rtrim(a.toText()) == text::rtrim(b.toText());
    return a == b;
}
} // namespace

CustomerFile::CustomerFile(Workspace& ws, State& state, Ui& ui, QObject* parent)
    : QObject(parent),
      m_ws(ws),
      m_state(state),
      m_ui(ui),
      m_records(ws, tables::customer, state, ui,
                {customertext::editLocked, customertext::editLockedTitle, customertext::deleteQuestion,
                 customertext::deleteTitle, customertext::deleteRefused, customertext::deleted}) {
    // The buffer belongs to the open table: when the tables close it goes with them.
    connect(&m_ws, &Workspace::closing, this, [this](const QString& alias) {
        if (alias.compare(tables::customer, Qt::CaseInsensitive) == 0) forget();
    });
}

// Changes still in the buffer are dropped without being written; only the hold on the record is
// given back.
CustomerFile::~CustomerFile() { m_records.releaseEdit(); }

bool CustomerFile::isPhoneField(const QString& field) {
    return field == QLatin1String("phone1") || field == QLatin1String("phone2") || field == QLatin1String("fax");
}

// 0 stands for no current row, and textAt and setAt treat it as nothing to read or change.
qint64 CustomerFile::current() const { return hasCurrent() ? table()->recno() : 0; }

// A missing table, record or field reads as empty text.
QString CustomerFile::textAt(qint64 recno, const QString& field) const {
    WorkArea* t = table();
    if (!t || recno <= 0) return QString();
    const auto p = m_pending.constFind(recno);
    if (p != m_pending.constEnd()) {
        // A record can be in the buffer without this field, as a newly added one is at first; the
        // table's value then serves.
        const auto v = p->values.constFind(field);
        if (v != p->values.constEnd()) return text::rtrim(v->toText());
    }
    const int idx = t->fieldIndex(field);
    return idx < 0 ? QString() : text::rtrim(t->valueAt(recno, idx).toText());
}

// False means the entry was refused and the user has been told why. True also covers the cases
// with nothing to change: no table, no record or no such field.
bool CustomerFile::setAt(qint64 recno, const QString& field, const QString& typed, const QString& caption) {
    WorkArea* t = table();
    if (!t || recno <= 0) return true;
    const FieldDef* f = t->field(field);
    if (!f) return true;
    QString text = typed;
    if (field == QLatin1String("codegroup")) {
        // Case and outer blanks are put right rather than refused: " ab " becomes "AB", while "A1"
        // is refused. An empty entry passes.
        text = text.trimmed().toUpper();
        for (QChar c : text)
            if (!c.isLetter()) {
                m_ui.message(QStringLiteral("%1 takes letters only.").arg(caption), kEntryRefusedTitle, Icon::Warning);
                return false;
            }
    } else if (isPhoneField(field) && !applyPhoneMask(typed, &text)) {
        m_ui.message(QStringLiteral("%1 takes a phone number of 10 characters, such as (518) 555-0142.").arg(caption),
                     kEntryRefusedTitle, Icon::Warning);
        return false;
    }
    const Entry e = readEntry(*f, text, caption);
    if (!e.ok) {
        m_ui.message(e.error, kEntryRefusedTitle, Icon::Warning);
        return false;
    }
    // Compared with the value on the screen, buffered or saved, so leaving a box unchanged does
    // not mark the record as changed.
    if (text::rtrim(e.value.toText()) == textAt(recno, field)) return true;
    Pending& p = m_pending[recno];
    // Taken at the first change of the field only. writeOne needs the value the user began from;
    // replacing it at a later change could hide what another desktop wrote in between.
    if (!p.original.contains(field)) p.original.insert(field, t->valueAt(recno, t->fieldIndex(field)));
    p.values.insert(field, e.value);
    emit bufferChanged();
    return true;
}

CustomerAddress CustomerFile::address() const {
    return {text(QStringLiteral("firstname")), text(QStringLiteral("lastname")), text(QStringLiteral("company")),
            text(QStringLiteral("address1")),  text(QStringLiteral("address2")), text(QStringLiteral("city")),
            text(QStringLiteral("state")),     text(QStringLiteral("zip"))};
}

void CustomerFile::add() {
    m_ws.select(tables::customer);
    WorkArea* t = table();
    if (!t) return;
    m_records.add();  // held for this desktop until Save or Revert
    // The new row is already in the table, so the mark matters: idProblem checks the row even if
    // nothing was typed, writeOne skips the comparison with other users' changes, and revert
    // deletes it.
    m_pending[t->recno()].added = true;
    emit bufferChanged();
}

// A refused edit leaves the buffer as it was and sends no signal.
bool CustomerFile::edit() {
    if (!m_records.edit()) return false;
    // The row as the file holds it now, under the lock.
    emit bufferChanged();
    return true;
}

// Writes one buffered record. False comes with a line in problems, or with p.gone set and no line;
// save keeps the record in the first case and drops it in the second.
bool CustomerFile::writeOne(WorkArea& t, qint64 recno, Pending& p, QStringList* problems) {
    const QString who = textAt(recno, QStringLiteral("customerid"));
    const QString name = who.isEmpty() ? QStringLiteral("(no customer ID)") : who;
    // Only a lock taken for this write is given back here. With record 7 held for editing and 9
    // also buffered, 9 is unlocked after its write, while 7 stays locked until save releases it.
    const bool lockHere = m_state.multi && recno != m_records.editLock();
    // The lock comes before the checks below, so no other desktop can change the row between the
    // comparison and the write.
    if (m_state.multi && !t.lockRecord(recno, kLockAttempts)) {
        problems->append(QStringLiteral("%1: being edited by another user.").arg(name));
        return false;
    }
    auto unlock = [&] {
        if (lockHere) t.unlockRecord(recno);
    };
    // A customer another desktop deleted since it was read: nothing is written into it.
    if (!p.added && m_records.isGone(recno)) {
        unlock();
        p.gone = true;
        return false;
    }
    // Another desktop's change of a field we changed, since we read it: not overwritten.
    if (!p.added) {
        // Only fields changed here are compared. If this user changed phone1 and another changed
        // city, both changes survive; if both changed phone1, this record is not written.
        for (auto it = p.original.constBegin(); it != p.original.constEnd(); ++it) {
            if (!sameValue(t.valueAt(recno, t.fieldIndex(it.key())), it.value())) {
                unlock();
                problems->append(QStringLiteral("%1: changed by another user after you began.").arg(name));
                return false;
            }
        }
    }
    try {
        for (auto it = p.values.constBegin(); it != p.values.constEnd(); ++it) t.putAt(recno, it.key(), it.value());
    } catch (const Error& e) {
        unlock();
        problems->append(QStringLiteral("%1: %2").arg(name, e.message()));
        return false;
    }
    unlock();
    return true;
}

// Returns the text to show, or empty when every buffered record may be saved.
QString CustomerFile::idProblem() const {
    WorkArea* t = table();
    if (!t || t->fieldIndex(QStringLiteral("customerid")) < 0) return QString();
    // Ids are compared without outer blanks or case, so "smith1 " and "SMITH1" are the same id.
    const auto key = [this](qint64 r) { return textAt(r, QStringLiteral("customerid")).trimmed().toUpper(); };
    // How many customers have each Customer Id, as saved or typed.
    QHash<QString, int> holders;
    for (qint64 r : t->query([](const WorkArea&) { return true; })) ++holders[key(r)];
    for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it) {
        // Records whose id was not touched are passed over, so a duplicate already in the file
        // does not block saving a new phone number.
        if (!it->added && !it->values.contains(QStringLiteral("customerid"))) continue;
        const QString id = key(it.key());
        if (id.isEmpty()) return customertext::idEmpty;
        // The record counts itself once, so only a second holder makes the id taken.
        if (holders.value(id) > 1) return customertext::idTaken.arg(textAt(it.key(), QStringLiteral("customerid")).trimmed());
    }
    return QString();
}

// True only when every buffered record was written. A failure does not undo the others: if 4 is
// written and 7 is locked elsewhere, 4 leaves the buffer and the next save tries 7 alone.
bool CustomerFile::save() {
    WorkArea* t = table();
    if (!t) return false;
    // No customer is saved without a Customer Id of its own: nothing is written.
    if (const QString why = idProblem(); !why.isEmpty()) {
        m_ui.message(why, customertext::notSavedTitle, Icon::Warning);
        return false;
    }
    QStringList problems;
    bool gone = false;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // A record deleted elsewhere leaves the buffer as well, since no later save could write
        // it.
        if (writeOne(*t, it.key(), it.value(), &problems) || it->gone) {
            gone = gone || it->gone;
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    t->flush();
    // A new customer left unsaved stays held, so no other desktop edits it meanwhile.
    if (std::none_of(m_pending.cbegin(), m_pending.cend(), [](const Pending& p) { return p.added; }))
        m_records.releaseEdit();
    // Done once after the loop, however many records were gone.
    if (gone) m_records.refuseGone();
    if (WorkArea* c = table(); c && !c->eof()) c->skip(0);  // the rows as the file holds them now
    emit bufferChanged();
    // Nothing is left to list, but the save still counts as failed because some changes were lost
    // with their record.
    if (gone && problems.isEmpty()) return false;
    if (!problems.isEmpty()) {
        m_ui.message(QStringLiteral("These customers were not saved; your changes of them are kept on the screen:\n\n") +
                         problems.join(QLatin1Char('\n')) +
                         QStringLiteral("\n\nSave again later, or Revert to see the other user's values."),
                     customertext::notSavedTitle, Icon::Warning);
        return false;
    }
    m_ui.note(customertext::saved, 1000);
    return true;
}

void CustomerFile::revert() {
    WorkArea* t = table();
    if (t) {
        // Added rows stand in the table already, so clearing the buffer would leave them behind;
        // they are marked deleted first.
        for (auto it = m_pending.constBegin(); it != m_pending.constEnd(); ++it) {
            if (!it->added) continue;
            t->go(it.key());
            t->markDeleted();
        }
        if (!m_pending.isEmpty()) t->flush();
    }
    // Must be read before the buffer is cleared, as the marks go with it.
    const bool hadAdded = std::any_of(m_pending.cbegin(), m_pending.cend(), [](const Pending& p) { return p.added; });
    m_pending.clear();
    m_records.releaseEdit();
    if (t && hadAdded) {
        // The current row may be one just deleted, so the table moves to its first row; otherwise
        // it stays in place and is read again.
        t->goTop();
    } else if (t && !t->eof()) {
        t->skip(0);
    }
    emit bufferChanged();
}

bool CustomerFile::deleteCurrent() {
    const qint64 r = m_records.deleteCurrent();
    if (!r) return false;
    // Without this, a later save would still try to write the deleted record.
    m_pending.remove(r);
    emit bufferChanged();
    return true;
}

// Changes are buffered by record number, so a new order and the move to the top leave them intact.
void CustomerFile::setOrder(const QString& tag) {
    WorkArea* t = table();
    if (!t) return;
    t->setOrder(tag);
    t->goTop();
}

QString CustomerFile::mailtoUrl(const QString& address) {
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    // Decoded mode takes the typed text literally: a percent sign in it is encoded as %25 and not
    // read as the start of an escape.
    u.setPath(address.trimmed(), QUrl::DecodedMode);
    return u.toString(QUrl::FullyEncoded);
}

MailMessage CustomerFile::mailMessage() const {
    MailMessage m;
    m.to = mailtoUrl(text(QStringLiteral("email")));
    return m;
}

// Sets *why only when it returns an empty URL, so callers test the URL first.
QUrl CustomerFile::webAddress(const QString& typed, QString* why) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) {
        *why = QStringLiteral("This customer has no web site to visit.");
        return {};
    }
    // A scheme is a name before a colon that is not followed by a port number.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):(?!\\d+(/|$))"));
    const auto m = scheme.match(t);
    const QString withScheme = m.hasMatch() ? t : QStringLiteral("https://") + t;
    const QUrl url(withScheme, QUrl::StrictMode);
    const QString s = url.scheme().toLower();
    if (!url.isValid() || (s != QLatin1String("http") && s != QLatin1String("https")) || url.host().isEmpty()) {
        *why = QStringLiteral("The web site \"%1\" is not a web address (http or https), so it was not opened.").arg(t);
        return {};
    }
    return url;
}

QUrl CustomerFile::webSite(QString* why) const { return webAddress(text(QStringLiteral("website")), why); }

// Null means the sold table is not open; a customer without sales gives an empty set. printSales
// treats both alike.
std::unique_ptr<ResultSet> CustomerFile::salesHistory() const {
    WorkArea* sold = m_ws.find(tables::sold);
    if (!sold) return nullptr;
    const QString id = text(QStringLiteral("customerid")).trimmed().toUpper();
    return ResultSet::select(*sold, [id](const WorkArea& row) {
        return row.trimmed(QStringLiteral("soldid")).toUpper() == id;
    });
}

report::ReportVars CustomerFile::salesHistoryVars() const {
    report::ReportVars vars;
    // The outer trim removes the stray blank when either name is missing.
    const QString name = (text(QStringLiteral("firstname")) + u' ' + text(QStringLiteral("lastname"))).trimmed();
    vars.set(QStringLiteral("customername"), Value(name));
    vars.set(QStringLiteral("customerid"), Value(text(QStringLiteral("customerid"))));
    vars.set(QStringLiteral("customercompany"), Value(text(QStringLiteral("company"))));
    vars.set(QStringLiteral("collection"), Value(m_state.global));
    return vars;
}

namespace {
// The customer sales layout on `sales`, or the note `none` when it holds no row.
bool printSales(Ui& ui, report::ReportWriter& writer, ResultSet* sales, const QString& none,
                const report::ReportVars& vars) {
    if (!sales || sales->count() == 0) {
        ui.note(none, kNoteMs);
        return false;
    }
    try {
        // True only if at least one page came out; an error is shown to the user and gives false.
        return writer.run(QStringLiteral("salecus1"), *sales, report::PrintMode::PreviewThenPrintDialog, vars).pages > 0;
    } catch (const Error& e) {
        ui.message(e.message(), QStringLiteral("Sales History"), Icon::Warning);
    }
    return false;
}

// Matches the text from t against the pattern from p, where * stands for any run of characters and
// ? for exactly one. For "AB12" and "A*2", the star tries "B12", "12" and then "2", which fits.
bool matchesFrom(const QString& text, int t, const QString& pattern, int p) {
    for (; p < pattern.size(); ++p, ++t) {
        if (pattern[p] == u'*') {
            while (p + 1 < pattern.size() && pattern[p + 1] == u'*') ++p;
            // k runs up to the text's size itself, so a star at the end can also stand for
            // nothing.
            for (int k = t; k <= text.size(); ++k)
                if (matchesFrom(text, k, pattern, p + 1)) return true;
            return false;
        }
        if (t >= text.size()) return false;
        if (pattern[p] != u'?' && pattern[p] != text[t]) return false;
    }
    // The whole text must be used up: "AB" does not match "ABC".
    return t == text.size();
}
} // namespace

bool CustomerFile::printSalesHistory(report::ReportWriter& writer) {
    auto custsales = salesHistory();
    const bool printed = printSales(m_ui, writer, custsales.get(), customertext::noHistory, salesHistoryVars());
    // The customer table is selected again whether or not anything was printed, so callers
    // continue on it.
    m_ws.select(tables::customer);
    return printed;
}

// Case counts here, unlike in salesHistory, and an empty pattern matches only empty text.
bool matchesPattern(const QString& text, const QString& pattern) { return matchesFrom(text, 0, pattern, 0); }

// Prints the sales whose soldid fits the pattern in state.sale.custid and hands the rows to the
// caller, even when none matched or printing failed. Null means only that the sold table is not
// open.
std::unique_ptr<ResultSet> qury035d(Workspace& ws, const State& state, Ui& ui, report::ReportWriter& writer) {
    WorkArea* sold = ws.find(tables::sold);
    if (!sold) return nullptr;
    const QString pattern = state.sale.custid;
    auto found = ResultSet::select(*sold, [&pattern](const WorkArea& row) {
        return matchesPattern(row.trimmed(QStringLiteral("soldid")), pattern);
    });
    report::ReportVars vars;
    vars.set(QStringLiteral("collection"), Value(state.global));
    // Only the collection is passed as a variable, since a pattern can take in several customers.
    printSales(ui, writer, found.get(), customertext::noMatch, vars);
    return found;
}

// Unlike revert, this leaves the table alone, because it runs while the table is closing: added
// rows are not marked deleted here.
void CustomerFile::forget() {
    m_pending.clear();
    m_records.forgetEdit();
    emit bufferChanged();
}

} // namespace hl
