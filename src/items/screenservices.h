#pragma once
#include <QDate>
#include <QString>
#include <functional>

class QPoint;
class QUrl;
class QWidget;

namespace hl {

class Desktop;
class MailService;
class Ui;
class Workspace;
struct State;
namespace report {
class ReportWriter;
}

// What every screen asks of the desktop and of the program around it: the shared tables and
// state, the user, the date picker, help topics, web addresses, mail, the report writer and
// the long-text editor. The program gives one real object to every page; tests give a fake
// (tests/support/fakeservices.h) that records what was asked.
class ScreenServices {
public:
    virtual ~ScreenServices() = default;

    virtual Workspace& workspace() = 0;
    virtual State& state() = 0;
    virtual Ui& ui() = 0;

    // The date picker over `parent`: the picked date, or the empty date when closed with Esc.
    virtual QDate pickDate(const QDate& start, QWidget* parent) = 0;
    // Opens the help at a topic.
    virtual void openHelp(int topic) = 0;
    // Makes `topic` the one F1 opens; 0 clears it.
    virtual void setHelpTopic(int topic) = 0;
    // The topic F1 opens now (0: none).
    virtual int currentHelpTopic() { return 0; }
    // Opens a web address or a file URL in the desktop's program for it; false when nothing opened it.
    virtual bool openUrl(const QUrl& url) = 0;
    virtual Desktop& desktop() = 0;
    virtual MailService& mail() = 0;
    // The report writer every print run goes through (layouts beside the program).
    virtual report::ReportWriter& reports() = 0;
    // The modal long-text editor on a copy of `text` under `caption`: true when the user kept
    // the edited text (then in `text`), false when it was closed without keeping it.
    virtual bool editLongText(QString* text, const QString& caption, QWidget* parent) = 0;
    // The picture viewer for one file path over `parent`; modeless, returns at once.
    virtual void showPicture(const QString& path, QWidget* parent) = 0;

    // The right-click edit menu of a text box at a screen position; empty while the program
    // has none (the box keeps its own menu).
    using EditMenu = std::function<void(QWidget* box, const QPoint& globalPos)>;
    virtual EditMenu editMenu() { return {}; }
    // Spell-checks one field of the current item ("memo1", "userdef07", ...) and writes the
    // corrected text back when the user accepts it; empty while the program has no checker.
    using SpellCheck = std::function<void(const QString& field)>;
    virtual SpellCheck spellChecker() { return {}; }
};

} // namespace hl
