#pragma once
#include "tables/customeraddress.h"
#include <QHash>
#include <QMap>
#include <QObject>
#include <QUrl>
#include <memory>
#include "platform/forms/editgrid.h"
#include "items/recordcommands.h"
#include "platform/report/expr.h"
#include "platform/desktop/desktop.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/state.h"

namespace hl {

namespace report {
class ReportWriter;
}

// The shared customer file `customer`, as the customer screen and its browse grid edit it.
// Typed changes wait in a buffer (any number of customers) and reach the table only when
// saved; reverting drops them. No lock is held while the user types. Saving in multi-user
// mode locks each changed customer's record and first looks whether another desktop
// changed the same fields since they were read: such a customer is not written (the user
// is told and keeps the typing), so no desktop's change is overwritten unseen.
//
// Edit takes the record lock of the customer shown (3 attempts, multi-user mode), so
// another desktop cannot delete or save over it until Save or Revert gives it back; a
// delete of a customer another desktop holds is refused.
class CustomerFile : public QObject, public GridSource {
    Q_OBJECT
public:
    CustomerFile(Workspace& ws, State& state, Ui& ui, QObject* parent = nullptr);
    ~CustomerFile() override;

    // The open customer table, or null.
    WorkArea* table() const override { return m_records.table(); }
    bool hasCurrent() const { return m_records.hasCurrent(); }
    qint64 current() const;

    // A field of a customer as the screen shows it: the buffered value when there is one,
    // else the table's, without trailing blanks.
    QString textAt(qint64 recno, const QString& field) const;
    QString text(const QString& field) const { return textAt(current(), field); }
    // Puts a typed text into the buffer after the entry checks (width, code page, the code
    // group's letters, the phone mask). False when refused: the user was told and nothing
    // changed.
    bool setAt(qint64 recno, const QString& field, const QString& text, const QString& caption);
    bool set(const QString& field, const QString& text, const QString& caption) {
        return setAt(current(), field, text, caption);
    }
    bool hasChanges() const { return !m_pending.isEmpty(); }
    // The current customer's address, saved or not.
    CustomerAddress address() const;
    bool hasChanges(qint64 recno) const { return m_pending.contains(recno); }
    // The fields typed through the phone mask "(XXX) XXX-XXXX": `phone1`, `phone2`, `fax`.
    static bool isPhoneField(const QString& field);

    // GridSource
    QString cellText(qint64 recno, const QString& field) const override { return textAt(recno, field); }
    bool writeCell(qint64 recno, const QString& field, const QString& caption, const QString& text) override {
        return setAt(recno, field, text, caption);
    }

    // The record bar's moves, Edit's lock and the locked delete.
    RecordCommands& records() { return m_records; }
    // Appends a blank customer and makes it current; it is dropped again by Revert.
    void add();
    // Multi-user mode: locks the customer shown (3 attempts); false and the message
    // "Customer is being edited by another user try later...." when another desktop holds it.
    bool edit();
    // Writes every buffered customer. True when all were written; a customer held by another
    // desktop, or changed by one meanwhile, keeps its changes in the buffer and is named.
    bool save();
    // Drops every buffered change (and the customers added and not saved) and gives back
    // the edit lock.
    void revert();
    // Asks, then marks the customer shown deleted. False when No was answered or another
    // desktop holds the customer (the user was told).
    bool deleteCurrent();
    // The order of the customer table by one of its tags; the first customer becomes current.
    void setOrder(const QString& tag);

    // Email Customer: a new message to the customer's address, given to the mail program as
    // a mailto URL (the address percent-encoded as QUrl builds it; no subject, no body).
    MailMessage mailMessage() const;
    static QString mailtoUrl(const QString& address);
    // Visit Web Site: the customer's web address, when it is an http or https address (a bare
    // host name becomes https://host). Empty with the reason in `why` otherwise.
    QUrl webSite(QString* why) const;
    static QUrl webAddress(const QString& typed, QString* why);

    // Sales History: the open collection's sold rows whose buyer ID, trimmed and in upper
    // case, is the customer's ID trimmed and in upper case (deleted rows excluded).
    std::unique_ptr<ResultSet> salesHistory() const;
    report::ReportVars salesHistoryVars() const;
    // Runs `salecus1` on them (preview, then the printer dialog); none: the note
    // "No sales history found for this customer" for 3 seconds. False when nothing printed.
    bool printSalesHistory(report::ReportWriter& writer);

signals:
    // A buffered value changed, or the buffer was saved or dropped.
    void bufferChanged();

private:
    struct Pending {
        QHash<QString, Value> values;    // typed, not saved
        QHash<QString, Value> original;  // the table's value when the first change was typed
        bool added = false;
        bool gone = false;  // another desktop deleted the customer: the changes are dropped
    };
    bool writeOne(WorkArea& t, qint64 recno, Pending& p, QStringList* problems);
    // Why the buffered changes cannot be saved: a customer added or given a new Customer Id
    // that is empty or that another customer has (trimmed, in any case, as the sales
    // history, receipts and the sell tab match it). Empty when they can.
    QString idProblem() const;
    void forget();

    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
    RecordCommands m_records;
    QMap<qint64, Pending> m_pending;
};

// The texts of the customer file.
namespace customertext {
inline const QString saved = QStringLiteral("Customer Saved.........");
inline const QString deleted = QStringLiteral("Customer Deleted");
inline const QString noHistory = QStringLiteral("No sales history found for this customer");
inline const QString noMatch = QStringLiteral("No Items Meet the Selection Criteria");
inline const QString editLocked = QStringLiteral("Customer is being edited by another user try later....");
inline const QString editLockedTitle = QStringLiteral("Object in Edit Mode");
inline const QString deleteTitle = QStringLiteral("Delete Customer");
inline const QString deleteQuestion = QStringLiteral("Are you sure you want to delete this customer?");
inline const QString deleteRefused =
    QStringLiteral("This customer is being edited by another user and cannot be deleted now.  Please try later.");
inline const QString notSavedTitle = QStringLiteral("Customer Not Saved");
inline const QString idEmpty =
    QStringLiteral("Please enter a Customer Id: sales and receipts find a customer by it. Nothing was saved.");
inline const QString idTaken =
    QStringLiteral("Customer Id %1 belongs to another customer. Please enter an Id of its own. Nothing was saved.");
inline const QString webTitle = QStringLiteral("Visit Web Site");
inline const QString mailTitle = QStringLiteral("Email Customer");
inline const QString mailFailed = QStringLiteral("The mail program could not be started to write to this customer.");
} // namespace customertext

// The pattern match of the query language: "*" stands for any run of characters, "?" for
// any one; every other character matches itself, case counting.
bool matchesPattern(const QString& text, const QString& pattern);

// `qury035d`: the sold rows of the open collection whose trimmed buyer ID matches the
// pattern held in `_custid` (the sale entry's custid), printed with the customer sales layout as a
// preview followed by the printer dialog; no row gives the note "No Items Meet the
// Selection Criteria". The rows found are answered (empty when none or no sold table).
std::unique_ptr<ResultSet> qury035d(Workspace& ws, const State& state, Ui& ui, report::ReportWriter& writer);

} // namespace hl
