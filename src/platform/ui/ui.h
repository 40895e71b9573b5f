#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

namespace hl {

enum class Icon { None, Information, Warning, Question, Critical };

// What logic asks of the user. The program runs on QtUi; tests run on ScriptedUi,
// which answers from a queue and records everything it was shown.
class Ui {
public:
    virtual ~Ui() = default;

    // A modal box with an OK button. A time-out above 0 closes it by itself.
    virtual void message(const QString& text, const QString& title = QString(), Icon icon = Icon::None,
                         int timeoutMs = 0) = 0;
    // Yes/No: only Yes proceeds (true). Esc, No and a time-out answer false.
    virtual bool yesNo(const QString& text, const QString& title = QString(), Icon icon = Icon::Question,
                       int timeoutMs = 0) = 0;
    // A box with buttons of its own; answers the index of the button pressed,
    // or -1 when Esc closed it.
    virtual int choose(const QString& text, const QString& title, const QStringList& buttons,
                       Icon icon = Icon::Question) = 0;
    // A self-closing status note: shown for `ms` milliseconds, closed sooner by a key or
    // a click, holding up the work that shows it until it closes. With waitForKey it
    // stays until a key or a click, whatever `ms` says.
    virtual void note(const QString& text, int ms, bool waitForKey = false) = 0;

    // Pickers. Each answers an empty text when cancelled. The file picker may take captions
    // for its file-name box and its open or save button.
    virtual QString pickFile(const QString& title, const QString& startDir, const QStringList& filters,
                             bool forSaving = false, const QString& fileNameCaption = QString(),
                             const QString& acceptCaption = QString()) = 0;
    // A picture picker with captions for its file-name box and its open button.
    virtual QString pickPicture(const QString& startDir, const QString& fileNameCaption = QString(),
                                const QString& openCaption = QString(), const QString& title = QString()) = 0;
    // A folder picker with its prompt above the folders; the answer ends in a separator,
    // or is empty when cancelled.
    virtual QString pickFolder(const QString& title, const QString& startDir, bool newFolderButton = true,
                               const QString& prompt = QString()) = 0;
    // The printer dialog; answers the chosen printer's name.
    virtual QString pickPrinter(const QString& current = QString()) = 0;
    virtual bool pickFont(QFont* font, const QString& title = QString()) = 0;
};

// The folder answer as the pickers give it: ending in a separator, empty stays empty.
QString withTrailingSeparator(const QString& folder);

} // namespace hl
