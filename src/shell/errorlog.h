#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include "platform/core/guard.h"

namespace hl {

// One row of the shared error log `errorlog` (sharedfiles/errorlog.dbf).
struct ErrorRow {
    QDateTime datetime;
    QString error;     // C(5): the error number's digits
    QString message;   // memo
    QString message1;  // memo: what was being done (the failing step)
    QString program;   // C(200)
    QString lineno;    // C(5)
    QString what;      // memo: the user's description
    bool operator==(const ErrorRow&) const = default;
};

// The row for a trapped error. The fixed-width fields are cut to their widths (a long
// program name must not make the log write fail), and characters the table's code page
// cannot hold become '?'.
ErrorRow makeErrorRow(const TrappedError& e, const QDateTime& now);

// The error log table. The table-backed one lives with the open tables; tests use their
// own.
class ErrorLog {
public:
    virtual ~ErrorLog() = default;
    // Whether the log can be reached: false until the data folder is known.
    virtual bool available() const = 0;
    // Opens the log (shared; created with its `datetime` tag when missing), appends the
    // row and keeps it current.
    virtual void append(const ErrorRow& row) = 0;
    // Stores `what` into the row appended last.
    virtual void setWhat(const QString& what) = 0;
    // Opens the log as the viewer needs it (created when missing): the visible rows,
    // newest first, or in the order they were written.
    virtual QList<ErrorRow> rows(bool newestFirst) = 0;
    // Marks every row deleted.
    virtual void clear() = 0;
    virtual void close() = 0;
    // The log's files that exist (.dbf, .cdx, .fpt), for the mail.
    virtual QStringList files() const = 0;
};

} // namespace hl
