#pragma once
#include "platform/ui/ui.h"
#include <QList>
#include <QVariant>

namespace hl {

// The test double of Ui: answers from a queue, in order, and records every box, note
// and picker it was shown. An empty queue answers as a cancel would (No, Esc, nothing).
class ScriptedUi : public Ui {
public:
    enum class Kind { Message, YesNo, Choose, Note, File, Picture, Folder, Printer, Font };
    struct Shown {
        Kind kind;
        QString title;
        QString text;
        Icon icon = Icon::None;
        int timeoutMs = 0;
        bool waitForKey = false;
        QStringList buttons;  // Choose: the buttons; pickers: the filters or captions
        QString startDir;
        QVariant answer;
    };

    // Answers are taken in order by whichever call comes: a bool for yesNo, an int for
    // choose, a QString for the pickers (QFont for pickFont). message and note take none.
    void answer(const QVariant& a) { m_answers.append(a); }
    void answerYes() { answer(true); }
    void answerNo() { answer(false); }

    const QList<Shown>& shown() const { return m_shown; }
    const Shown& last() const { return m_shown.last(); }
    void clear() { m_shown.clear(); m_answers.clear(); }
    int pendingAnswers() const { return int(m_answers.size()); }
    // The texts of everything shown, in order.
    QStringList texts() const;

    void message(const QString& text, const QString& title, Icon icon, int timeoutMs) override;
    bool yesNo(const QString& text, const QString& title, Icon icon, int timeoutMs) override;
    int choose(const QString& text, const QString& title, const QStringList& buttons, Icon icon) override;
    void note(const QString& text, int ms, bool waitForKey) override;
    QString pickFile(const QString& title, const QString& startDir, const QStringList& filters,
                     bool forSaving, const QString& fileNameCaption = QString(),
                     const QString& acceptCaption = QString()) override;
    QString pickPicture(const QString& startDir, const QString& fileNameCaption, const QString& openCaption,
                        const QString& title) override;
    // The prompt is kept as the shown text.
    QString pickFolder(const QString& title, const QString& startDir, bool newFolderButton,
                       const QString& prompt = QString()) override;
    QString pickPrinter(const QString& current) override;
    bool pickFont(QFont* font, const QString& title) override;

private:
    QVariant take();
    QList<QVariant> m_answers;
    QList<Shown> m_shown;
};

} // namespace hl
