/*
 * Turns an error caught by ErrorTrap into a log row, a dialog and, if the user asks for it, a
 * shutdown, and lets the user view, mail and clear the logged rows. UnexpectedErrorHandler works
 * through its hooks: it appends the row, shows the dialog, then adds the user's description to the
 * log. The trap passes it errors only after install(). ErrorLogViewer works on an ErrorLog too;
 * while it mails the log it puts whileMailing() in the trap in place of the usual handling, then
 * calls install() again.
 */
#include "shell/errorhandler.h"
#include "platform/forms/dialogparts.h"
#include "platform/core/error.h"
#include <QDir>
#include <QEvent>
#include <QStyle>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>
#include "platform/desktop/desktop.h"
#include "platform/ui/ui.h"

namespace hl {

namespace {
const QString kDialogTitle = QStringLiteral("Oops, an error has occurred");

QLineEdit* readOnly(QWidget* parent, const char* name, const QString& text, const QString& label) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAccessibleName(label);
    // A text longer than the box shows its beginning, not its end.
    e->setCursorPosition(0);
    return e;
}

// Gives an empty icon when the picture file is missing, so the button shows its caption alone.
QIcon picture(const QString& folder, const char* name) {
    const QString f = QDir(folder).filePath(QString::fromLatin1(name));
    return QFileInfo(f).isFile() ? QIcon(f) : QIcon();
}

// Selects the whole text once the box has the focus.
class SelectOnFocus : public QObject {
public:
    using QObject::QObject;
    // The selection waits for the next turn of the event loop, because a mouse click that brings
    // the focus places the cursor afterwards and would undo it. With the box as the timer's
    // context, nothing runs if the box is deleted first. Returning false lets the box handle the
    // event itself.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn)
            if (auto* le = qobject_cast<QLineEdit*>(o)) QTimer::singleShot(0, le, &QLineEdit::selectAll);
        return false;
    }
};
} // namespace

ErrorDialog::ErrorDialog(const ErrorRow& shown, const QString& closePicture, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmErrorOccurred"));
    setWindowTitle(kDialogTitle);
    // CustomizeWindowHint with only the title hint leaves out the close button, so the title bar
    // offers no way past the two buttons below.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(true);

    auto* heading = new QLabel(kDialogTitle, this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);

    auto* form = new QFormLayout;
    auto add = [&](const char* name, const QString& text, const char* label) {
        auto* e = readOnly(this, name, text, QString::fromLatin1(label));
        auto* l = new QLabel(QString::fromLatin1(label), this);
        l->setBuddy(e);
        form->addRow(l, e);
    };
    add("txtError", shown.error, "Error Number");
    add("txtMessage", shown.message, "Error Message");
    add("txtCodeLine", shown.message1, "Code Line");
    add("txtLineNo", shown.lineno, "Line Number");
    add("txtProgram", shown.program, "Program Name");

    auto* note = new QLabel(
        QStringLiteral("You can enter a brief description of what you were doing when the error occurred below (optional)."),
        this);
    note->setWordWrap(true);
    m_desc = new QLineEdit(this);
    m_desc->setObjectName(QStringLiteral("txtErrordesc"));
    m_desc->setMaxLength(254);
    m_desc->setAccessibleName(note->text());
    // The filter is a child of the box, so it is deleted along with it.
    m_desc->installEventFilter(new SelectOnFocus(m_desc));
    note->setBuddy(m_desc);

    auto* carryOn = new QPushButton(QStringLiteral("Close and continue what I was doing"), this);
    carryOn->setObjectName(QStringLiteral("cmdContinue"));
    carryOn->setIcon(QFileInfo(closePicture).isFile() ? QIcon(closePicture) : QIcon());
    // Neither button is auto-default, so Enter in the description box does not press one by
    // accident.
    carryOn->setAutoDefault(false);
    auto* quit = new QPushButton(QStringLiteral("Close Heirloft Completely"), this);
    quit->setObjectName(QStringLiteral("cmdQuit"));
    quit->setAutoDefault(false);
    // Both buttons accept the dialog; m_outcome, set before accept() ends exec(), tells them
    // apart.
    connect(carryOn, &QPushButton::clicked, this, [this] { m_outcome = Continue; accept(); });
    connect(quit, &QPushButton::clicked, this, [this] { m_outcome = CloseProgram; accept(); });

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(iconHeading(this, QStyle::SP_MessageBoxCritical, heading));
    lay->addLayout(form);
    lay->addSpacing(8);
    lay->addWidget(note);
    lay->addWidget(m_desc);
    lay->addSpacing(8);
    lay->addLayout(buttonRow({carryOn, quit}));
    setMinimumWidth(560);
    m_desc->setFocus();
}

QString ErrorDialog::description() const { return m_desc->text().trimmed(); }

// The dialog, endProcess and now hooks get defaults here when left empty, so later code calls them
// untested. shutdown and shuttingDown may stay empty and must be tested before each call.
UnexpectedErrorHandler::UnexpectedErrorHandler(ErrorLog& log, Ui& ui, Hooks hooks) : m_log(log), m_ui(ui), m_hooks(std::move(hooks)) {
    if (!m_hooks.dialog)
        m_hooks.dialog = [](const ErrorRow& row, QString* desc) {
            ErrorDialog d(row, QString());
            d.exec();
            *desc = d.description();
            return d.outcome();
        };
    // _Exit ends the process without running destructors or atexit functions, so no cleanup code
    // runs after a fatal error.
    if (!m_hooks.endProcess) m_hooks.endProcess = [](int code) { std::_Exit(code); };
    if (!m_hooks.now) m_hooks.now = [] { return QDateTime::currentDateTime(); };
}

// The trap's function holds a plain pointer to this handler, which must therefore live as long as
// it is installed.
void UnexpectedErrorHandler::install() {
    ErrorTrap::setHandler([this](const TrappedError& e) { (*this)(e); });
}

// With the default hook this does not return. A replaced endProcess may return, so callers leave
// their own function right after it.
void UnexpectedErrorHandler::fatal(const QString& text) {
    m_ui.message(text, kDialogTitle, Icon::Critical);
    m_hooks.endProcess(1);
}

// The row is appended before the dialog opens, so the error is on record even if the program ends
// while the dialog waits. The description exists only afterwards and is added in a second step.
void UnexpectedErrorHandler::operator()(const TrappedError& e) {
    // The dialog runs an event loop, so a second error can arrive while the first is still being
    // handled. It gets no dialog of its own: its message is shown and the process ends with code
    // 1. The same goes for an error during shutdown.
    if (m_inside || (m_hooks.shuttingDown && m_hooks.shuttingDown())) {
        fatal(e.message);
        return;
    }
    m_inside = true;
    ErrorDialog::Outcome outcome = ErrorDialog::Continue;
    try {
        ErrorRow row = makeErrorRow(e, m_hooks.now());
        // Before the data folder is known there is no log to write to.
        bool logged = m_log.available();
        if (logged) {
            try {
                m_log.append(row);
            } catch (const std::exception& logError) {
                // A log that cannot be written (a full disk) does not end the program: the
                // error is still shown, so the user can carry on or close it in order.
                logged = false;
                const auto* err = dynamic_cast<const hl::Error*>(&logError);
                row.message += QStringLiteral("\n\nThe error could not be written to the error log: ") +
                               (err ? err->message() : QString::fromLocal8Bit(logError.what()));
                // A failure to close is dropped, since the user is about to see the write error in
                // the dialog.
                try {
                    m_log.close();
                } catch (...) {
                }
            }
        }
        QString desc;
        outcome = m_hooks.dialog(row, &desc);
        // After a failed append there is no new row to describe, so the description is left out.
        if (logged) {
            m_log.setWhat(desc.trimmed());
            m_log.close();
        }
    } catch (const std::exception& inner) {
        // Cleared before fatal(), since a replaced endProcess may return and the next error must
        // not count as nested.
        m_inside = false;
        fatal(e.message + QStringLiteral("\n\n") + QString::fromLocal8Bit(inner.what()));
        return;
    }
    // Handling ends before shutdown starts, so an error raised by shutdown is not mistaken for a
    // nested one; from then on the shuttingDown hook decides.
    m_inside = false;
    if (outcome == ErrorDialog::CloseProgram && m_hooks.shutdown) m_hooks.shutdown();
}

// Stands in for the usual handling while emailLog() sends. Nothing is written to the log here, and
// the description typed into the dialog is discarded; error 1429 gets a plain notice instead of
// the dialog.
void UnexpectedErrorHandler::whileMailing(const TrappedError& e) {
    if (e.number == 1429) {
        m_ui.message(QStringLiteral("Email not sent........"), QStringLiteral("Message not sent"), Icon::Information);
        return;
    }
    QString ignored;
    const ErrorDialog::Outcome outcome = m_hooks.dialog(makeErrorRow(e, m_hooks.now()), &ignored);
    if (outcome == ErrorDialog::CloseProgram && m_hooks.shutdown) m_hooks.shutdown();
}

ErrorLogViewer::ErrorLogViewer(ErrorLog& log, MailService& mail, Ui& ui, UnexpectedErrorHandler& handler, const OwnerNames& owner,
                               const QString& supportMail, const QString& pictureFolder, QWidget* parent)
    : QDialog(parent), m_log(log), m_mail(mail), m_ui(ui), m_handler(handler), m_owner(owner) {
    setObjectName(QStringLiteral("frmErrorLog"));
    setWindowTitle(QStringLiteral("View Error Log"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    m_grid = new QTableWidget(0, 7, this);
    m_grid->setObjectName(QStringLiteral("grdErrorlog"));
    m_grid->setHorizontalHeaderLabels({"Datetime", "Error", "Message", "Message1", "Program", "Lineno", "What"});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setAccessibleName(QStringLiteral("Error log"));

    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setIcon(picture(pictureFolder, "close.png"));
    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setIcon(picture(pictureFolder, "printer.png"));
    m_print->setToolTip(QStringLiteral("Print the log"));
    m_print->setEnabled(false);
    auto* email = new QPushButton(QStringLiteral("Email Log"), this);
    email->setObjectName(QStringLiteral("cmdEmail"));
    email->setIcon(picture(pictureFolder, "mail.png"));
    email->setToolTip(QStringLiteral("Email the log to ") + supportMail + QStringLiteral(".  Only works with Outlook."));
    auto* clear = new QPushButton(QStringLiteral("Clear Log"), this);
    clear->setObjectName(QStringLiteral("cmdClear"));
    for (QPushButton* b : {close, m_print, email, clear}) b->setAutoDefault(false);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_print, &QPushButton::clicked, this, guarded(QStringLiteral("errorlog.cmdPrint"), [this](bool) {
                if (m_printFn) m_printFn();
            }));
    connect(email, &QPushButton::clicked, this, guarded(QStringLiteral("errorlog.cmdEmail"), [this](bool) { emailLog(); }));
    connect(clear, &QPushButton::clicked, this, guarded(QStringLiteral("errorlog.cmdClear"), [this](bool) { clearLog(); }));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addWidget(email);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_grid, 1);
    lay->addLayout(buttons);
    resize(900, 420);

    fill(true);
}

ErrorLogViewer::~ErrorLogViewer() {
    try {
        // An exception leaving a destructor would terminate the program, so a failed close only
        // gives a warning.
        m_log.close();
    } catch (const std::exception& e) {
        qWarning("error log: %s", e.what());
    }
}

// An empty function is allowed and disables the button again.
void ErrorLogViewer::setPrint(std::function<void()> print) {
    m_printFn = std::move(print);
    m_print->setEnabled(bool(m_printFn));
}

// Rereads the whole log. The row count is set first because setItem() needs an existing row; the
// grid owns the items and deletes those it replaces.
void ErrorLogViewer::fill(bool newestFirst) {
    const QList<ErrorRow> rows = m_log.rows(newestFirst);
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const ErrorRow& e = rows[r];
        // The order must match the seven header labels. Cuts affect the display only: of a
        // 300-character message the grid shows the first 250.
        const QStringList cells{QLocale().toString(e.datetime, QLocale::ShortFormat), e.error, e.message.left(250),
                                e.message1, e.program, e.lineno, e.what.left(50)};
        for (int c = 0; c < 7; ++c) m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_grid->resizeColumnsToContents();
}

// The log is closed before its files are attached. Handler and current directory are changed or
// saved before the send and put back after it, whether or not it succeeded.
void ErrorLogViewer::emailLog() {
    m_log.close();
    ErrorTrap::setHandler([this](const TrappedError& e) { m_handler.whileMailing(e); });
    const QString folder = QDir::currentPath();
    MailMessage msg;
    msg.subject = QStringLiteral("Error log from ") + m_owner.firstname.trimmed() + QLatin1Char(' ') +
                  m_owner.lastname.trimmed() + QLatin1Char('-') + m_owner.orgname.trimmed();
    msg.body = QStringLiteral("Error Log Attached");
    msg.attachments = m_log.files();
    // Stays false when an error cuts the send short, so that case is reported like a refused send.
    bool sent = false;
    ErrorTrap::guard(QStringLiteral("errorlog.email"), [&] { sent = m_mail.send(msg); });
    if (!sent)
        m_ui.message(QStringLiteral("Email not sent........"), QStringLiteral("Message not sent"), Icon::Information);
    QDir::setCurrent(folder);
    // The mailing function in the trap points to this viewer, so it must be replaced before the
    // viewer goes away. Doing it before fill() also gives errors from rereading the log the usual
    // handling.
    m_handler.install();
    fill(false);
}

// Reads the log again instead of just emptying the grid, so the grid shows what the log holds
// after clear().
void ErrorLogViewer::clearLog() {
    m_log.clear();
    fill(true);
}

} // namespace hl
