/*
 * Runs item texts through a spell checker, stores the accepted results and keeps the words a user
 * has taught it. spellWholeItem() walks the program list and hands fields to spellField(), which
 * trims, checks and writes back. SpellSession works word by word on its own copy of a text: next()
 * finds a doubtful word, and an answer method settles it and calls next() again. UserWords mirrors
 * three tables in memory, so the session's lookups read no file.
 */
#include "editing/spellcheck.h"
#include <QFileInfo>
#include "platform/core/error.h"
#include "platform/desktop/spelling.h"
#include "platform/table/memtable.h"
#include "platform/table/workarea.h"
#include "platform/ui/ui.h"
#include "tables/layouts.h"
#include "tables/names.h"

namespace hl {

namespace {
const QString kTitle = QStringLiteral("Spell Check");

// The order of the list is the order in which the whole-item check asks the user.
QList<SpellProgram> makePrograms() {
    QList<SpellProgram> out;
    auto add = [&out](const QString& field, bool whole = true) {
        out.append({QStringLiteral("spell") + field, field, whole});
    };
    for (const char* f : {"name", "desc", "condition", "color", "material", "circa", "where_acq", "dimension",
                          "namesource", "appsource", "memo1", "apprasmemo", "conditmemo", "provenance", "restormemo"})
        add(QString::fromLatin1(f));
    // The number is padded to two digits: 1 gives userdef01 and 10 gives userdef10.
    for (int i = 1; i <= 10; ++i) add(QStringLiteral("userdef%1").arg(i, 2, 10, QLatin1Char('0')));
    for (const char* f : {"restsource", "weight", "desclab"}) add(QString::fromLatin1(f));
    // Built like the others; nothing runs them.
    add(QStringLiteral("id"), false);
    // Written out because the name has two l's where add() would give three.
    out.append({QStringLiteral("spellocation"), QStringLiteral("location"), false});
    add(QStringLiteral("disposmemo"), false);
    return out;
}

// Blanks only, as the stored fixed-width texts are padded with them.
QString withoutOuterBlanks(const QString& s) {
    // A text of blanks alone ends with a == b and gives an empty string. Tabs and line breaks
    // stay, so "  oak\n " gives "oak\n".
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}

bool onlyWhitespace(const QString& s) {
    // An empty text counts as whitespace too, so the whole-item check passes over it.
    for (QChar c : s)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
    return true;
}

// Apostrophes, straight and curly, count as part of a word so that "don't" is checked whole;
// next() takes them off the ends again.
bool wordChar(QChar c) { return c.isLetterOrNumber() || c == u'\'' || c == u'\u2019'; }
} // namespace

const QList<SpellProgram>& spellPrograms() {
    static const QList<SpellProgram> p = makePrograms();
    return p;
}

bool spellField(WorkArea& items, const QString& field, SpellChecker& checker, Ui& ui) {
    QString text = withoutOuterBlanks(items.text(field));
    if (!checker.check(text)) return false;
    const FieldDef* def = items.field(field);
    // The limit concerns fixed-width fields and not memos. With a width of 30, a text of 32
    // characters brings the warning and loses its last two.
    if (def && !def->isMemo() && def->width > 0 && text.size() > def->width) {
        ui.message(QStringLiteral("The corrected text is longer than the %1 characters this field holds; "
                                  "it is cut after %1 characters.")
                       .arg(def->width),
                   kTitle, Icon::Warning);
        text.truncate(def->width);
    }
    try {
        items.put(field, Value(text));
    } catch (const Error& e) {
        // A character the table cannot hold: the field keeps its text.
        ui.message(e.message(), kTitle, Icon::Warning);
        return false;
    }
    return true;
}

bool spellWholeItem(WorkArea& items, SpellChecker& checker, Ui& ui, const QDateTime& now) {
    // Asked before the loop, so that `last_spell` is not stamped for a check that could not run.
    if (const QString why = checker.unavailable(); !why.isEmpty()) {
        ui.message(why, kTitle, Icon::Warning);
        return false;
    }
    for (const SpellProgram& p : spellPrograms()) {
        if (!p.inWholeItemCheck || onlyWhitespace(items.text(p.field))) continue;
        // The answer is not looked at: cancelling one field does not keep the later ones from
        // being checked or `last_spell` from being set.
        spellField(items, p.field, checker, ui);
    }
    items.put(QStringLiteral("last_spell"), Value(now));
    ui.message(QStringLiteral("Spell Check Finished"), QStringLiteral("Spell Check Complete"), Icon::Information);
    return true;
}

// ---------------------------------------------------------------------------------------

UserWords::UserWords(const QString& sharedFolder) : m_folder(sharedFolder) {
    // table() opens each file here, and makes it when missing, so a folder that cannot be used
    // shows up as an error during construction. If words2 holds a word twice, the later row wins.
    for (int n = 0; n < 3; ++n) {
        WorkArea& t = table(n);
        for (t.goTop(); !t.eof(); t.skip()) {
            const QString w = t.trimmed(QStringLiteral("word"));
            if (w.isEmpty()) continue;
            if (n == 0) m_own.insert(w);
            if (n == 1) m_changes.insert(w, t.trimmed(QStringLiteral("change")));
            if (n == 2) m_ignored.insert(w);
        }
    }
}

// Defined here because the header only declares WorkArea, and destroying m_tables needs the
// complete type.
UserWords::~UserWords() = default;

WorkArea& UserWords::table(int n) {
    // Opened on first use and then kept for the life of the object.
    if (!m_tables[n]) {
        const QString name = n == 0 ? tables::words1 : n == 1 ? tables::words2 : tables::words3;
        const QString path = m_folder + name + QStringLiteral(".dbf");
        if (!QFileInfo::exists(path)) WorkArea::create(path, layout(name));
        m_tables[n] = WorkArea::open(path, OpenMode::Shared, name);
    }
    return *m_tables[n];
}

namespace {
// The row is whole when it appears: a word the table refuses leaves no blank row behind.
void appendWord(WorkArea& t, const QString& word, const QString& change = {}) {
    MemTable row(t.fields());
    row.appendBlank();
    row.set(QStringLiteral("word"), Value(word));
    // Null means no correction was passed, as from addOwn() and ignoreAlways(); an empty but
    // non-null string would be stored.
    if (!change.isNull()) row.set(QStringLiteral("change"), Value(change));
    t.appendFrom(row);
    t.flush();
}
} // namespace

void UserWords::addOwn(const QString& word) {
    if (m_own.contains(word)) return;
    // The table comes first: if it throws, the word is not in m_own and a later attempt writes it
    // again.
    appendWord(table(0), word);
    m_own.insert(word);
}

void UserWords::ignoreAlways(const QString& word) {
    if (m_ignored.contains(word)) return;
    appendWord(table(2), word);
    m_ignored.insert(word);
}

void UserWords::rememberChange(const QString& word, const QString& change) {
    // An unknown word gives a null string, which compares equal to an empty one, so an empty
    // correction for it is not stored.
    if (m_changes.value(word) == change) return;
    WorkArea& t = table(1);
    // One correction per word: a new one replaces the old.
    for (t.goTop(); !t.eof(); t.skip())
        if (t.trimmed(QStringLiteral("word")) == word) {
            t.put(QStringLiteral("change"), Value(change));
            t.flush();
            m_changes.insert(word, change);
            return;
        }
    appendWord(t, word, change);
    m_changes.insert(word, change);
}

// ---------------------------------------------------------------------------------------

SpellSession::SpellSession(QString text, Speller& speller, UserWords* words)
    : m_text(std::move(text)), m_speller(speller), m_words(words) {
    if (m_words)
        for (const QString& w : m_words->own()) m_speller.add(w);
}

bool SpellSession::doubtful(const QString& word) const {
    // The lookups in these sets are exact, case included: ignoring "Teh" leaves "teh" doubtful.
    if (m_ignoredHere.contains(word)) return false;
    if (m_words && (m_words->ignored().contains(word) || m_words->own().contains(word))) return false;
    return !m_speller.isCorrect(word);
}

bool SpellSession::next() {
    // With the length at 0 atWord() is false, and it stays so if the scan finds nothing.
    m_length = 0;
    qsizetype i = m_from;
    while (i < m_text.size()) {
        if (!wordChar(m_text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < m_text.size() && wordChar(m_text[end])) ++end;
        // Quotes around a word are no part of it.
        qsizetype a = i, b = end;
        while (a < b && !m_text[a].isLetterOrNumber()) ++a;
        while (b > a && !m_text[b - 1].isLetterOrNumber()) --b;
        // A possessive is checked as its word ("Smith's" as "Smith").
        if (b - a > 2 && (m_text[b - 2] == u'\'' || m_text[b - 2] == u'\u2019') && m_text[b - 1].toLower() == u's') b -= 2;
        const QString w = m_text.mid(a, b - a);
        // A word containing a digit, such as "14k" or "1920s", is passed over unchecked.
        bool hasDigit = false;
        for (QChar c : w) hasDigit = hasDigit || c.isDigit();
        if (!w.isEmpty() && !hasDigit) {
            if (m_changeAll.contains(w)) {
                replaceAt(a, b - a, m_changeAll.value(w));
                // The scan goes on behind the replacement, so the new text is not itself checked
                // or replaced again.
                i = a + m_changeAll.value(w).size();
                continue;
            }
            if (doubtful(w)) {
                m_start = a;
                m_length = b - a;
                // The scan will resume behind this word, which is why ignore() needs no more than
                // next().
                m_from = b;
                return true;
            }
        }
        i = end;
    }
    m_from = m_text.size();
    return false;
}

QString SpellSession::context(qsizetype* wordAt) const {
    // The line starts after the last line break before the word. In "Oak chair\na teh" the word is
    // at 12 and the break at 9, so the line starts at 10 and the word's place in it is 2.
    qsizetype from = m_text.lastIndexOf(u'\n', m_start > 0 ? m_start - 1 : 0);
    from = (from < 0 || from >= m_start) ? 0 : from + 1;
    qsizetype to = m_text.indexOf(u'\n', m_start);
    if (to < 0) to = m_text.size();
    if (wordAt) *wordAt = m_start - from;
    QString line = m_text.mid(from, to - from);
    if (line.endsWith(u'\r')) line.chop(1);
    return line;
}

QStringList SpellSession::suggestions() const {
    if (!atWord()) return {};
    QStringList out = m_speller.suggestions(word());
    if (m_words) {
        const QString r = m_words->remembered(word());
        if (!r.isEmpty()) {
            // Taken out first so that a correction the dictionary also offers is not listed twice.
            out.removeAll(r);
            out.prepend(r);
        }
    }
    return out;
}

void SpellSession::replaceAt(qsizetype start, qsizetype length, const QString& to) {
    m_text.replace(start, length, to);
}

void SpellSession::change(const QString& to) {
    if (!atWord()) return;
    replaceAt(m_start, m_length, to);
    // m_from was set for the old word's length. With "teh" at 4 changed to "them", the scan goes
    // on at 8 instead of 7.
    m_from = m_start + to.size();
    next();
}

void SpellSession::changeAll(const QString& to) {
    if (!atWord()) return;
    const QString w = word();
    // Later occurrences in this text are replaced by next() without asking. In another session the
    // remembered correction is just the first suggestion.
    m_changeAll.insert(w, to);
    if (m_words) m_words->rememberChange(w, to);
    change(to);
}

void SpellSession::ignore() {
    if (atWord()) next();
}

void SpellSession::ignoreAll() {
    if (!atWord()) return;
    // m_ignoredHere makes the answer hold for this text even when there are no UserWords.
    m_ignoredHere.insert(word());
    if (m_words) m_words->ignoreAlways(word());
    next();
}

void SpellSession::addToWords() {
    if (!atWord()) return;
    const QString w = word();
    m_speller.add(w);
    m_ignoredHere.insert(w);
    if (m_words) m_words->addOwn(w);
    next();
}

} // namespace hl
