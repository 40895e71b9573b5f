#pragma once
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QMimeData;
class QPlainTextEdit;

namespace hl {

class Commands;
class Shell;
class Ui;
class WorkArea;
class Workspace;
struct State;

namespace commandtext {
inline const QString caption = QStringLiteral("Command");
// The answer to anything that is no command of the window: its text, cut short.
QString unknown(const QString& typed);
// A typed or dropped name that is no table file.
inline const QString notInDataFolder = QStringLiteral("No table file of that name can be found.");
// What the browse window's title adds for a table opened a second time only to be read.
inline const QString readOnlyOutside = QStringLiteral(" (read only: outside the data folder)");
inline const QString readOnlyOpenAlready = QStringLiteral(" (read only: open in the program already)");
inline const QString noTable = QStringLiteral("No table is open in the current work area.");
} // namespace commandtext

// The command window's language: a fixed set of commands, each mapped to a function of
// the program. Nothing typed is ever run as code or passed to a shell; a table file
// outside the data folder is only ever read.
//   QUIT                      closes the window
//   <name>, DO <name>,        runs the program or opens the screen registered in the
//   DO FORM <name>            shell's commands under that name
//   SELECT 0                  the next USE opens its table in a new work area
//   USE <table file> AGAIN    opens a table a second time in a work area of its own: a
//                             table of the data folder that the program does not hold
//                             open is opened shared; one it holds open already, or one
//                             outside the data folder, is opened only to be read
//   BROWSE (BROW)             shows the current table in a browse window
class CommandLanguage {
public:
    enum class Outcome { Ran, Failed, Quit };
    // The longest line the window takes.
    static constexpr int kMaxLength = 254;

    CommandLanguage(Commands& commands, Workspace& ws, State& state, Ui& ui);

    // Runs one command (trimmed first). While it runs, an error shows its message in a
    // warning box instead of reaching the error dialog and the error log.
    Outcome run(const QString& text);
    // The registered name that `text` runs, or empty when it runs none.
    QString programOf(const QString& text) const;

    Ui& ui() const { return m_ui; }
    // How BROWSE shows a table (the program: a window inside the application window).
    std::function<void(WorkArea&)> browse;
    // The browse window's title for a table: its name, and why it can only be read.
    QString browseTitle(const WorkArea& table) const;

private:
    bool runTableCommand(const QStringList& words);

    Commands& m_commands;
    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
    bool m_newArea = false;
    QHash<QString, QString> m_readOnlyWhy;
};

// The command at the cursor of the command window's text, with its continuation lines
// joined (a line ending in ";" goes on in the next one): the text and the first and last
// line it was typed on.
struct TypedCommand {
    QString text;
    int firstLine = 0;
    int lastLine = 0;
    // It still ends in ";": Enter only breaks the line.
    bool continues() const;
};
TypedCommand commandAt(const QString& text, int cursor);

// The commands that dropping data onto the window enters: a table file (its DBF, CDX or
// FPT) gives SELECT 0, USE it AGAIN and BROWSE; anything else none.
QStringList commandsForDrop(const QMimeData& data);

// `command` ("Command"): one edit box filling the window, a history of the commands run.
class CommandWindow : public QWidget {
    Q_OBJECT
public:
    CommandWindow(CommandLanguage& language, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_edit; }
    const QString& commandBuffer() const { return m_buffer; }
    const QString& lastCommand() const { return m_last; }
    const QString& command() const { return m_command; }

    // Enter at the cursor.
    void enter();
    // A command written into the box and run as if typed and entered.
    void type(const QString& command);
    // Enter or a drop as the keyboard and the mouse give them: a failure of the window's
    // own handling shows its message under the title "Error".
    void handle(const std::function<void()>& work);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CommandLanguage& m_language;
    QPlainTextEdit* m_edit = nullptr;
    QString m_buffer;
    QString m_command;
    QString m_last;
};

// Gives the shell the command `command` (Utilities "Open Command Window").
void installCommandWindow(Shell& shell, Workspace& ws, Ui& ui);

} // namespace hl
