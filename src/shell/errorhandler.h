#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include "platform/core/guard.h"
#include "shell/errorlog.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace hl {

class MailService;
class Ui;

// `errorform` (form object `frmErrorOccurred`): what failed, a box for what the user was
// doing, and the choice between carrying on and closing the program.
class ErrorDialog : public QDialog {
    Q_OBJECT
public:
    enum Outcome { Continue, CloseProgram };
    ErrorDialog(const ErrorRow& shown, const QString& closePicture, QWidget* parent = nullptr);
    Outcome outcome() const { return m_outcome; }
    // `errordesc`, trimmed.
    QString description() const;

protected:
    void reject() override {}  // closes only through its two buttons

private:
    Outcome m_outcome = Continue;
    QLineEdit* m_desc = nullptr;
};

// `errhand`: the handler of every unexpected error. It writes a log row (once the data
// folder is known), shows the error dialog and stores the description; "Close Heirloft
// Completely" runs the exit. A failure inside the handler itself, or any error while the
// program is ending, shows one message and ends the process, so nothing can loop.
class UnexpectedErrorHandler {
public:
    struct Hooks {
        // Shows the dialog and answers its outcome and description. Default: ErrorDialog.
        std::function<ErrorDialog::Outcome(const ErrorRow&, QString* description)> dialog;
        std::function<void()> shutdown;          // the orderly exit
        std::function<bool()> shuttingDown;      // true while the exit runs
        std::function<void(int)> endProcess;     // ends at once; default std::_Exit
        std::function<QDateTime()> now;          // default: the clock
    };
    UnexpectedErrorHandler(ErrorLog& log, Ui& ui, Hooks hooks);

    void operator()(const TrappedError& e);
    // Installs this handler into the error trap.
    void install();

    // `errhand-email`: stands in while the log is mailed; no log row, and the dialog's
    // buttons store nothing.
    void whileMailing(const TrappedError& e);

private:
    void fatal(const QString& text);
    ErrorLog& m_log;
    Ui& m_ui;
    Hooks m_hooks;
    bool m_inside = false;
};

// The owner's names for the mail's subject.
struct OwnerNames {
    QString firstname, lastname, orgname;
};

// `errorlog` (form object `frmErrorLog`): the log newest first, with Print, Email Log,
// Clear Log and Close.
class ErrorLogViewer : public QDialog {
    Q_OBJECT
public:
    ErrorLogViewer(ErrorLog& log, MailService& mail, Ui& ui, UnexpectedErrorHandler& handler, const OwnerNames& owner,
                   const QString& supportMail, const QString& pictureFolder, QWidget* parent = nullptr);
    ~ErrorLogViewer() override;

    QTableWidget* grid() const { return m_grid; }
    // Print runs the report layout `errorlog`; until the report writer provides it the
    // button stays disabled.
    void setPrint(std::function<void()> print);

    void emailLog();
    void clearLog();

private:
    void fill(bool newestFirst);
    ErrorLog& m_log;
    MailService& m_mail;
    Ui& m_ui;
    UnexpectedErrorHandler& m_handler;
    OwnerNames m_owner;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_print = nullptr;
    std::function<void()> m_printFn;
};

} // namespace hl
