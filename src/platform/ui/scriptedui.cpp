/*
 * Plays the user from a script: calls that need an answer take the next one from the queue, turn
 * it into their return type and append a Shown record of the question and the answer. message and
 * note append a record without touching the queue. The queue is shared by all kinds of call, so a
 * test has to queue its answers in the order the code under test will ask.
 */
#include "platform/ui/scriptedui.h"

namespace hl {

// The invalid QVariant of an empty queue becomes false, -1 or an empty text in the callers.
QVariant ScriptedUi::take() { return m_answers.isEmpty() ? QVariant() : m_answers.takeFirst(); }

QStringList ScriptedUi::texts() const {
    QStringList t;
    for (const Shown& s : m_shown) t << s.text;
    return t;
}

void ScriptedUi::message(const QString& text, const QString& title, Icon icon, int timeoutMs) {
    m_shown.append({Kind::Message, title, text, icon, timeoutMs, false, {}, {}, {}});
}

bool ScriptedUi::yesNo(const QString& text, const QString& title, Icon icon, int timeoutMs) {
    const QVariant a = take();
    const bool yes = a.isValid() && a.toBool();
    m_shown.append({Kind::YesNo, title, text, icon, timeoutMs, false, {}, {}, yes});
    return yes;
}

int ScriptedUi::choose(const QString& text, const QString& title, const QStringList& buttons, Icon icon) {
    const QVariant a = take();
    // Only a missing answer gives -1; a queued text that is no number goes through toInt and comes
    // out as 0, the first button.
    const int i = a.isValid() ? a.toInt() : -1;
    m_shown.append({Kind::Choose, title, text, icon, 0, false, buttons, {}, i});
    return i;
}

void ScriptedUi::note(const QString& text, int ms, bool waitForKey) {
    m_shown.append({Kind::Note, {}, text, Icon::None, ms, waitForKey, {}, {}, {}});
}

QString ScriptedUi::pickFile(const QString& title, const QString& startDir, const QStringList& filters, bool,
                             const QString& fileNameCaption, const QString& acceptCaption) {
    const QString a = take().toString();
    // The captions stand after the filters.
    QStringList shownButtons = filters;
    // Both captions go in even when one is empty, so they hold the last two places: two filters
    // and only an accept caption give four entries, the third empty.
    if (!fileNameCaption.isEmpty() || !acceptCaption.isEmpty()) shownButtons << fileNameCaption << acceptCaption;
    m_shown.append({Kind::File, title, {}, Icon::None, 0, false, shownButtons, startDir, a});
    return a;
}

QString ScriptedUi::pickPicture(const QString& startDir, const QString& fileNameCaption,
                                const QString& openCaption, const QString& title) {
    const QString a = take().toString();
    m_shown.append({Kind::Picture, title, {}, Icon::None, 0, false, {fileNameCaption, openCaption}, startDir, a});
    return a;
}

QString ScriptedUi::pickFolder(const QString& title, const QString& startDir, bool, const QString& prompt) {
    const QString a = withTrailingSeparator(take().toString());
    m_shown.append({Kind::Folder, title, prompt, Icon::None, 0, false, {}, startDir, a});
    return a;
}

QString ScriptedUi::pickPrinter(const QString& current) {
    const QString a = take().toString();
    m_shown.append({Kind::Printer, {}, current, Icon::None, 0, false, {}, {}, a});
    return a;
}

bool ScriptedUi::pickFont(QFont* font, const QString& title) {
    const QVariant a = take();
    // QVariant can convert a text to a font, so the exact type is checked too: a queued QString
    // counts as a cancel and leaves *font unchanged.
    const bool ok = a.canConvert<QFont>() && a.metaType() == QMetaType::fromType<QFont>();
    if (ok) *font = a.value<QFont>();
    m_shown.append({Kind::Font, title, {}, Icon::None, 0, false, {}, {}, a});
    return ok;
}

} // namespace hl
