/*
 * Lets the user type commands into a window, or drop a table file on it, and runs them. Enter or a
 * drop reaches the event filter; the window joins continued lines into one command and gives it to
 * CommandLanguage, which tries it first as a program name known to Commands and then as one of a
 * few table commands. Tables opened this way get work areas of their own in the shared workspace,
 * and the language remembers which of them are read-only and why, for the browse title. The browse
 * window itself comes from a callback set at installation, which must be in place before BROWSE
 * can show anything.
 */
#include "shell/commandwindow.h"
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTextBlock>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/forms/browsegrid.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "shell/appwindow.h"
#include "shell/commands.h"
#include "shell/startup.h"
#include "tables/state.h"

namespace hl {

namespace {
// Matches lower case only; programOf() lowers the word before testing it.
const QRegularExpression& plainName() {
    // The registry's names: letters, digits, "_" and "-" inside (`upto903-needed`).
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_-]*$"));
    return re;
}

QStringList wordsOf(const QString& text) { return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts); }

// Accepts a keyword or its beginning, in any case, from `shortest` letters on: for "browse",
// "BROW" and "brows" pass, "bro" is too short and "browser" is no beginning of it. qMin lets a
// keyword shorter than `shortest` be typed in full.
bool isWord(const QString& w, const char* keyword, int shortest = 4) {
    const QString k = QString::fromLatin1(keyword);
    return w.size() >= qMin(shortest, int(k.size())) && k.startsWith(w, Qt::CaseInsensitive);
}

// The table file a typed name gives (a relative name from the data folder), or empty when
// it names no table file.
QString tableFileOf(const QString& typed, const QString& datafolder) {
    QString name = typed;
    // Strips one pair of equal quotes. The size test keeps a lone quote from being taken as both
    // ends of a pair.
    if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') && name.back() == name.front())
        name = name.mid(1, name.size() - 2);
    // An absolute name is left as it is; only a relative one is looked up from the data folder.
    const QFileInfo file(QDir(datafolder).absoluteFilePath(name));
    // Resolves links and ".." and is empty for a file that does not exist. heldOpen() and
    // insideFolder() compare plain strings and rely on this form.
    const QString path = file.canonicalFilePath();
    if (path.isEmpty() || !file.isFile()) return {};
    if (file.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) != 0) return {};
    return path;
}

// `path` must be canonical already. The added slash keeps a neighbour out: with the folder
// "/data", "/data/x.dbf" is inside and "/data2/x.dbf" is not. A folder that does not exist holds
// nothing.
bool insideFolder(const QString& path, const QString& folder) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !root.isEmpty() && path.startsWith(root + u'/');
}

// Whether the workspace holds the file open already, under any name.
bool heldOpen(const Workspace& ws, const QString& path) {
    for (const QString& alias : ws.aliases())
        if (const WorkArea* t = ws.find(alias); t && QFileInfo(t->path()).canonicalFilePath() == path) return true;
    return false;
}

// Tells whether a line is continued. Blanks after the semicolon are ignored, and an empty or blank
// line is not continued.
bool lastNonBlankIsSemicolon(const QString& s) {
    for (int i = int(s.size()) - 1; i >= 0; --i) {
        if (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\r' || s[i] == u'\n') continue;
        return s[i] == u';';
    }
    return false;
}

// Cuts at the last semicolon and drops what follows, so "USE items ;  " becomes "USE items ". Text
// without one comes back unchanged.
QString dropLastSemicolon(const QString& s) {
    int i = int(s.size()) - 1;
    while (i >= 0 && s[i] != u';') --i;
    return i < 0 ? s : s.left(i);
}
} // namespace

// Line breaks and runs of blanks become single blanks, and a text over 60 characters is cut to 60
// plus "...", which keeps the message box small after a long paste.
QString commandtext::unknown(const QString& typed) {
    QString shown = typed.simplified();
    if (shown.size() > 60) shown = shown.left(60) + QStringLiteral("...");
    return QStringLiteral("Unrecognized command: %1").arg(shown);
}

CommandLanguage::CommandLanguage(Commands& commands, Workspace& ws, State& state, Ui& ui)
    : m_commands(commands), m_ws(ws), m_state(state), m_ui(ui) {}

// Finds the program that a text names: "DO FORM databaseopen", "do databaseopen" and
// "databaseopen" all give "databaseopen". FORM is dropped only after DO, and exactly one word must
// remain. A name without a handler gives an empty answer, and run() then tries the text as a table
// command.
QString CommandLanguage::programOf(const QString& text) const {
    const QString t = text.trimmed();
    if (t.size() > kMaxLength) return {};
    QStringList words = wordsOf(t);
    if (!words.isEmpty() && words.first().compare(QLatin1String("do"), Qt::CaseInsensitive) == 0) {
        words.removeFirst();
        if (!words.isEmpty() && words.first().compare(QLatin1String("form"), Qt::CaseInsensitive) == 0)
            words.removeFirst();
    }
    if (words.size() != 1) return {};
    const QString name = words.first().toLower();
    if (!plainName().match(name).hasMatch() || !m_commands.hasHandler(name)) return {};
    return name;
}

// Runs one command and tells how it ended. A text that names a program goes to Commands; anything
// else is tried as a table command, and only what neither knows brings the "Unrecognized" message.
CommandLanguage::Outcome CommandLanguage::run(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("quit"), Qt::CaseInsensitive) == 0) return Outcome::Quit;

    // Errors of the command show in a warning box; the handler in force before comes back.
    const ErrorHandler before = ErrorTrap::handler();
    bool failed = false;
    // The handler refers to the local `failed`, so it must not outlive this call. `restore` is
    // declared after `failed` and is destroyed before it, which takes the handler away in time on
    // every way out.
    ErrorTrap::setHandler([this, &failed](const TrappedError& e) {
        failed = true;
        m_ui.message(e.message, commandtext::caption, Icon::Warning);
    });
    struct Restore {
        const ErrorHandler& h;
        ~Restore() { ErrorTrap::setHandler(h); }
    } restore{before};

    if (const QString name = programOf(t); !name.isEmpty()) {
        const bool ran = m_commands.run(name);
        // An error reported through the handler counts as a failure even when Commands::run()
        // answers true.
        return ran && !failed ? Outcome::Ran : Outcome::Failed;
    }
    bool handled = false;
    const bool ok = ErrorTrap::guard(commandtext::caption, [&] {
        handled = t.size() <= kMaxLength && runTableCommand(wordsOf(t));
    });
    // Tested before `handled`: a command that threw has left `handled` false and would otherwise
    // get the "Unrecognized" message on top of its own error.
    if (!ok || failed) return Outcome::Failed;
    if (!handled) {
        m_ui.message(commandtext::unknown(t), commandtext::caption, Icon::Warning);
        return Outcome::Failed;
    }
    return Outcome::Ran;
}

// Answers false for words that are no table command, and throws Error when the command is known
// but cannot be carried out. The words come split at blanks, so a quoted path may be spread over
// several of them.
bool CommandLanguage::runTableCommand(const QStringList& words) {
    if (words.isEmpty()) return false;
    const QString verb = words.first();
    if (words.size() == 2 && isWord(verb, "select") && words[1] == QLatin1String("0")) {
        // Opens nothing yet. It only notes that an empty area is chosen, which makes BROWSE refuse
        // until a USE has filled it.
        m_newArea = true;
        return true;
    }
    if (words.size() == 1 && isWord(verb, "browse")) {
        WorkArea* t = m_ws.find(m_ws.selected());
        if (!t || m_newArea) throw Error(commandtext::noTable);
        if (browse) browse(*t);
        return true;
    }
    if (words.size() >= 3 && isWord(verb, "use", 3) && isWord(words.last(), "again")) {
        // Joins everything between USE and AGAIN again, so that a name with a blank works: USE,
        // "my, table.dbf", AGAIN gives back "my table.dbf" in its quotes.
        const QString typed = QStringList(words.mid(1, words.size() - 2)).join(u' ');
        const QString path = tableFileOf(typed, m_state.datafolder);
        if (path.isEmpty()) throw Error(commandtext::notInDataFolder);
        // A work area of its own, beside the one the program keeps the table in.
        const QString base = QFileInfo(path).completeBaseName().toLower();
        QString alias = base;
        // Looks for a free alias: with `items` and `items_2` open, the next one is `items_3`.
        for (int n = 2; m_ws.isOpen(alias); ++n) alias = base + QStringLiteral("_%1").arg(n);
        // The alias may have belonged to a table since closed; its old reason must not show up in
        // the new table's title.
        m_readOnlyWhy.remove(alias);
        // This test comes before the folder test, so a table that is already open goes through
        // openBesideOwn() wherever its file lies.
        if (heldOpen(m_ws, path)) {
            // The program's own handle holds the table (exclusively in single-user mode): a
            // second handle that wrote would go past it, so this one only reads.
            m_ws.add(WorkArea::openBesideOwn(path, alias));
            m_readOnlyWhy.insert(alias, commandtext::readOnlyOpenAlready);
        } else if (!insideFolder(path, m_state.datafolder)) {
            m_ws.add(WorkArea::openForReading(path, alias));
            m_readOnlyWhy.insert(alias, commandtext::readOnlyOutside);
        } else {
            m_ws.open(path, OpenMode::Shared, alias);
        }
        m_ws.select(alias);
        // Cleared only after the table was opened. If USE throws, the empty area stays chosen and
        // a following BROWSE does not show the table selected earlier.
        m_newArea = false;
        return true;
    }
    return false;
}

// A table without a recorded reason gets an empty addition, so its title is the alias alone.
QString CommandLanguage::browseTitle(const WorkArea& table) const {
    return table.alias() + m_readOnlyWhy.value(table.alias());
}

bool TypedCommand::continues() const { return lastNonBlankIsSemicolon(text); }

// Finds the command around the cursor, and the first and last line it covers, by joining lines
// that end in a semicolon. The line is split at the cursor and the two halves grow separately,
// backwards and forwards.
TypedCommand commandAt(const QString& text, int cursor) {
    const QStringList lines = text.split(u'\n');
    cursor = qBound(0, cursor, int(text.size()));
    const int line = int(text.left(cursor).count(u'\n'));
    const int column = cursor - (int(text.lastIndexOf(u'\n', cursor - 1)) + 1);
    TypedCommand c;
    c.firstLine = c.lastLine = line;

    // Backwards: the line up to the cursor, then earlier lines that end in ";".
    QString back = lines[line].left(column);
    for (int l = line - 1; l >= 0 && lastNonBlankIsSemicolon(lines[l]); --l) {
        back = dropLastSemicolon(lines[l]) + u' ' + back;
        c.firstLine = l;
    }
    // Forwards: the rest of the line, and the next line while this one ends in ";".
    QString forward = lines[line].mid(column);
    // Looks at what follows the cursor, not at the whole line. With the cursor behind the
    // semicolon of "USE items ;" the rest is empty and nothing is joined; the text then still ends
    // in ";", and enter() starts a new line.
    for (int l = line; l + 1 < lines.size() && lastNonBlankIsSemicolon(forward); ++l) {
        forward = dropLastSemicolon(forward) + lines[l + 1];
        c.lastLine = l + 1;
    }
    c.text = back + forward;
    return c;
}

// Turns a dropped table, index or memo file into the commands that browse its table:
// "/data/items.cdx" leads to "/data/items.dbf". Of several files the last one counts, and of plain
// text the first line that is not empty. Other files give no commands.
QStringList commandsForDrop(const QMimeData& data) {
    QString value;
    // toLocalFile() is empty for an address that is not a local file, and such a drop gives no
    // commands.
    if (data.hasUrls() && !data.urls().isEmpty()) value = data.urls().last().toLocalFile();
    else if (data.hasText()) value = data.text().split(u'\n', Qt::SkipEmptyParts).value(0).trimmed();
    if (value.isEmpty()) return {};
    const QFileInfo f(value);
    const QString ext = f.suffix().toLower();
    if (ext != QLatin1String("dbf") && ext != QLatin1String("cdx") && ext != QLatin1String("fpt")) return {};
    const QString table = f.path() + u'/' + f.completeBaseName() + QStringLiteral(".dbf");
    // SELECT 0 comes first so that a failing USE leaves an empty area, and BROWSE reports that no
    // table is open instead of showing another one.
    return {QStringLiteral("SELECT 0"), QStringLiteral("USE \"%1\" AGAIN").arg(table), QStringLiteral("BROWSE")};
}

CommandWindow::CommandWindow(CommandLanguage& language, QWidget* parent)
    : QWidget(parent, Qt::Window), m_language(language) {
    setObjectName(QStringLiteral("command"));
    setWindowTitle(commandtext::caption);
    // The window deletes itself on close, so whoever keeps a pointer to it needs a QPointer, as
    // enter() and installCommandWindow() do.
    setAttribute(Qt::WA_DeleteOnClose);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("edtCommand"));
    m_edit->setAccessibleName(commandtext::caption);
    m_edit->setAcceptDrops(true);
    m_edit->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    m_edit->installEventFilter(this);
    // Key presses go to the editor but drags and drops go to its viewport, so the filter has to
    // sit on both.
    m_edit->viewport()->installEventFilter(this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_edit);
    resize(520, 260);
    m_edit->setFocus();
}

// Runs the command at the cursor, which may be an earlier one: pressing Enter on an old line runs
// it again and adds it at the end.
void CommandWindow::enter() {
    const QString all = m_edit->toPlainText();
    const TypedCommand typed = commandAt(all, m_edit->textCursor().position());
    if (typed.continues()) {
        m_edit->insertPlainText(QStringLiteral("\n"));
        return;
    }
    m_command = typed.text.trimmed();
    const QStringList lines = all.split(u'\n');
    const QString typedLines = QStringList(lines.mid(typed.firstLine, typed.lastLine - typed.firstLine + 1)).join(u'\n');
    // The command may close and so delete this window. After run() no member may be touched until
    // `self` has been tested.
    QPointer<CommandWindow> self(this);
    const CommandLanguage::Outcome outcome = m_language.run(m_command);
    if (!self) return;
    if (outcome == CommandLanguage::Outcome::Quit) {
        close();
        return;
    }
    // A command equal to the one before is not listed twice. Failed commands are kept as well, so
    // they can be corrected and run again.
    if (!m_command.isEmpty() && m_command != m_last) {
        m_last = m_command;
        m_buffer += typedLines + u'\n';
    }
    // The text is rebuilt from the buffer, which undoes edits made to earlier lines. With the
    // buffer "BROWSE\n" the cursor goes to position 7, the start of the empty line below it.
    m_edit->setPlainText(m_buffer + u'\n');
    QTextCursor c = m_edit->textCursor();
    c.setPosition(int(m_buffer.size()));
    m_edit->setTextCursor(c);
}

// Puts the command at the end and runs it through enter(), so dropped commands appear in the
// window's history like typed ones.
void CommandWindow::type(const QString& command) {
    QTextCursor c = m_edit->textCursor();
    c.movePosition(QTextCursor::End);
    m_edit->setTextCursor(c);
    m_edit->insertPlainText(command);
    enter();
}

// Exceptions must not travel through Qt's event delivery, so the work started by a key or a drop
// is wrapped here and its errors are shown in a message.
void CommandWindow::handle(const std::function<void()>& work) {
    try {
        work();
    } catch (const Error& e) {
        m_language.ui().message(e.message(), QStringLiteral("Error"), Icon::Critical);
    } catch (const std::exception& e) {
        m_language.ui().message(QString::fromLocal8Bit(e.what()), QStringLiteral("Error"), Icon::Critical);
    }
}

bool CommandWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            handle([this] { enter(); });
            // True keeps the editor from adding a line break of its own, since enter() has already
            // set the text.
            return true;
        }
    }
    if (watched == m_edit->viewport() && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        // The drag-enter and drag-move events derive from QDropEvent, so the cast holds for both.
        auto* d = static_cast<QDropEvent*>(event);
        if (d->mimeData()->hasUrls() || d->mimeData()->hasText()) {
            d->acceptProposedAction();
            return true;
        }
        d->ignore();
        // Also true when the drag is refused, so the editor does not get to accept it by its own
        // rules.
        return true;
    }
    if (watched == m_edit->viewport() && event->type() == QEvent::Drop) {
        auto* d = static_cast<QDropEvent*>(event);
        // The commands are copied out before any of them runs; the event's data is not needed
        // afterwards.
        const QStringList commands = commandsForDrop(*d->mimeData());
        d->acceptProposedAction();
        QPointer<CommandWindow> self(this);
        handle([&] {
            for (const QString& c : commands) {
                // An earlier command of the drop may have closed the window, and type() would then
                // work on a deleted object.
                if (!self) break;
                type(c);
            }
        });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void installCommandWindow(Shell& shell, Workspace& ws, Ui& ui) {
    auto language = std::make_shared<CommandLanguage>(shell.commands(), ws, shell.state(), ui);
    auto open = std::make_shared<QPointer<CommandWindow>>();
    // The function is stored in the language object itself, so it holds a bare pointer to it; a
    // shared pointer would make the object keep itself alive for good.
    language->browse = [&shell, &ws, spoken = language.get()](WorkArea& table) {
        AppWindow* app = shell.window();
        auto* view = new QTableView;
        view->setObjectName(QStringLiteral("browse"));
        view->setWindowTitle(spoken->browseTitle(table));
        view->setAttribute(Qt::WA_DeleteOnClose);
        QList<GridColumn> columns;
        for (const FieldDef& f : table.fields()) columns.append({f.name, f.name, 60});
        // The model is a child of the view and goes with it. It reads from `table` directly, so
        // the view must not stay open after the table has been closed.
        view->setModel(new WorkAreaModel(&table, columns, view));
        QWidget* window = view;
        if (app && app->clientArea()) {
            QMdiSubWindow* sub = app->clientArea()->addSubWindow(view);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->resize(700, 360);
            sub->show();
            // Inside the main window the frame around the view is what has to be closed, not the
            // view alone.
            window = sub;
        } else {
            view->resize(700, 360);
            view->show();
        }
        // The window goes with its table.
        const QString alias = table.alias();
        // `window` is the context object, so the connection ends when the user closes the window
        // first. The alias is captured as a copy and does not depend on the table.
        QObject::connect(&ws, &Workspace::closing, window, [window, alias](const QString& closing) {
            if (closing.compare(alias, Qt::CaseInsensitive) == 0) window->close();
        });
    };
    // Keeps one command window at a time: a second call brings the existing one to the front.
    // Holding `language` here keeps it alive for the window, which has only a reference to it.
    shell.commands().setHandler(QStringLiteral("command"), [&shell, language, open] {
        if (*open) {
            (*open)->show();
            (*open)->raise();
            (*open)->activateWindow();
            return;
        }
        AppWindow* app = shell.window();
        auto* w = new CommandWindow(*language, app);
        *open = w;
        // Centres the window over the main one: at its starting size of 520 by 260 the top left
        // corner goes 260 left of and 130 above the centre.
        if (app) w->move(app->geometry().center() - QPoint(w->width() / 2, w->height() / 2));
        w->show();
        w->raise();
        w->activateWindow();
    });
}

} // namespace hl
