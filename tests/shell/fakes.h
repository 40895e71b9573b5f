/*
 * Keeps the error log, outgoing mail and opened addresses in public lists in memory, so a test can
 * set the answer beforehand and read afterwards what the code under test passed in.
 */
#pragma once
#include <QStringList>
#include <algorithm>
#include "platform/core/error.h"
#include "platform/desktop/desktop.h"
#include "shell/errorlog.h"

namespace hl::test {

// The error log kept in memory: rows in the order written, deletion marks, open state.
struct MemoryErrorLog : ErrorLog {
    bool known = true;
    bool failAppend = false;
    bool open = false;
    int closes = 0;
    QList<ErrorRow> written;
    QList<bool> deleted;
    QStringList existing;

    bool available() const override { return known; }
    void append(const ErrorRow& row) override {
        // Thrown before anything changes, so a failed append leaves the open state and both lists
        // as they were.
        if (failAppend) throw Error(QStringLiteral("The disk is full"));
        open = true;
        written << row;
        deleted << false;
    }
    // Changes the newest row, so a row must have been appended first.
    void setWhat(const QString& what) override { written.last().what = what; }
    QList<ErrorRow> rows(bool newestFirst) override {
        open = true;
        QList<ErrorRow> out;
        for (int i = 0; i < written.size(); ++i)
            if (!deleted[i]) out << written[i];
        // The stable sort keeps rows with equal datetime in written order, even with the newest
        // first.
        if (newestFirst)
            std::stable_sort(out.begin(), out.end(), [](const ErrorRow& a, const ErrorRow& b) { return a.datetime > b.datetime; });
        return out;
    }
    // Only the marks change; written still holds the rows for a test to read.
    void clear() override { std::fill(deleted.begin(), deleted.end(), true); }
    void close() override { open = false; ++closes; }
    QStringList files() const override { return existing; }
};

struct RecordingMail : MailService {
    bool result = true;
    QList<MailMessage> sent;
    bool send(const MailMessage& m) override { sent << m; return result; }
};

struct RecordingDesktop : Desktop {
    QList<QUrl> opened;
    bool answer = true;  // false: the desktop refuses at once
    bool openUrl(const QUrl& url) override { opened << url; return answer; }
};

} // namespace hl::test
