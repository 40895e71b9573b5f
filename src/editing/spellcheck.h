#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace hl {

class Speller;
class Ui;
class WorkArea;
struct State;

// One of the item's spell programs: the field it checks, and whether the whole-item
// check runs it.
struct SpellProgram {
    QString name;   // spellname, spellmemo1, ...
    QString field;  // name, memo1, ...
    bool inWholeItemCheck = true;
};
// Every spell program, the whole-item check's ones first in the order it runs them.
const QList<SpellProgram>& spellPrograms();

// What a spell program hands a text to: the checker changes `text` and answers true when
// the user took the result; false leaves the text of no use.
class SpellChecker {
public:
    virtual ~SpellChecker() = default;
    virtual bool check(QString& text) = 0;
    // Why the checker cannot check at all (a missing dictionary); empty when it can.
    virtual QString unavailable() const { return {}; }
};

// The field's spell program on the current row of `items`: its text without leading and
// trailing blanks to the checker; a taken answer is stored back (a fixed-width field cut
// at its width, after telling the user). True when something was stored.
bool spellField(WorkArea& items, const QString& field, SpellChecker& checker, Ui& ui);

// The whole-item check: every field of the whole-item programs that holds more than
// blanks, tabs and line breaks, in order; then `last_spell` = `now` and "Spell Check
// Finished". A checker that cannot check says why and nothing is written.
bool spellWholeItem(WorkArea& items, SpellChecker& checker, Ui& ui, const QDateTime& now = QDateTime::currentDateTime());

// The user's words in the shared folder's tables words1 (their own words), words2 (the
// corrections "Change All" remembers) and words3 (the words "Ignore All" passes). The
// tables are made when missing; every change is written at once.
class UserWords {
public:
    explicit UserWords(const QString& sharedFolder);
    ~UserWords();

    const QSet<QString>& own() const { return m_own; }
    const QSet<QString>& ignored() const { return m_ignored; }
    QString remembered(const QString& word) const { return m_changes.value(word); }

    void addOwn(const QString& word);
    void ignoreAlways(const QString& word);
    void rememberChange(const QString& word, const QString& change);

private:
    WorkArea& table(int n);
    QString m_folder;
    std::unique_ptr<WorkArea> m_tables[3];
    QSet<QString> m_own, m_ignored;
    QHash<QString, QString> m_changes;
};

// One text under check: its doubtful words one after the other and what the user answers
// to each. `words` may be null (nothing remembered, nothing kept).
class SpellSession {
public:
    SpellSession(QString text, Speller& speller, UserWords* words);

    // Moves to the next doubtful word after the current one; false when none is left.
    bool next();
    bool atWord() const { return m_length > 0; }
    QString word() const { return m_text.mid(m_start, m_length); }
    qsizetype wordStart() const { return m_start; }
    // The line of the text the word stands in, and the word's place in it.
    QString context(qsizetype* wordAt = nullptr) const;
    // A remembered correction first, then the dictionary's suggestions.
    QStringList suggestions() const;

    // The answers; each moves on to the next doubtful word.
    void change(const QString& to);
    void changeAll(const QString& to);
    void ignore();
    void ignoreAll();
    void addToWords();

    const QString& text() const { return m_text; }

private:
    bool doubtful(const QString& word) const;
    void replaceAt(qsizetype start, qsizetype length, const QString& to);

    QString m_text;
    Speller& m_speller;
    UserWords* m_words;
    qsizetype m_start = 0, m_length = 0, m_from = 0;
    QSet<QString> m_ignoredHere;
    QHash<QString, QString> m_changeAll;
};

} // namespace hl
