/*
 * Tests spelling correction from single item fields down to the dictionary itself. The field tests
 * hand a scripted checker to the spelling functions, then read the corrected fields from the
 * vaultix table and the messages from a scripted UI, so they need no dictionary. The session tests
 * walk a text word by word with a real dictionary and are skipped when it cannot be loaded. Added
 * words, ignored words and remembered corrections pass from one session to the next through tables
 * in a temporary shared folder.
 */
#include <gtest/gtest.h>
#include <QDir>
#include "items/itemtables.h"
#include "editing/spellcheck.h"
#include "platform/core/error.h"
#include "platform/desktop/spelling.h"
#include "platform/ui/scriptedui.h"

namespace {

using hl::test::ItemToolsTables;

// A checker with answers given in advance: it records every text it is handed; for a text
// in `corrections` it answers true with the correction, for any other it declines.
struct ScriptedChecker : hl::SpellChecker {
    QStringList handed;
    QHash<QString, QString> corrections;
    // Left unset, the checker counts as ready. Once set, spellWholeItem shows this text and stops
    // before the first field.
    QString why;
    bool check(QString& text) override {
        // Recorded before the lookup, so declined texts are in the list as well.
        handed << text;
        // The lookup is exact. A text handed over with blanks still around it would find no
        // correction, so each correction taken also proves that the field was trimmed first.
        if (!corrections.contains(text)) return false;
        text = corrections.value(text);
        return true;
    }
    QString unavailable() const override { return why; }
};

// The whole-item check's fields in the order it runs them.
const QStringList kOrder{"name",       "desc",       "condition",  "color",      "material",   "circa",
                         "where_acq",  "dimension",  "namesource", "appsource",  "memo1",      "apprasmemo",
                         "conditmemo", "provenance", "restormemo", "userdef01",  "userdef02",  "userdef03",
                         "userdef04",  "userdef05",  "userdef06",  "userdef07",  "userdef08",  "userdef09",
                         "userdef10",  "restsource", "weight",     "desclab"};

TEST(SpellPrograms, EachFieldHasItsProgramAndTheWholeItemRunsTwentyEight) {
    QStringList whole, others;
    for (const hl::SpellProgram& p : hl::spellPrograms()) {
        (p.inWholeItemCheck ? whole : others) << p.field;
        // The program name is "spell" plus the field, as in "spellname". Only location differs:
        // its program has two l's in a row where plain joining would give three.
        EXPECT_EQ(p.name, p.field == "location" ? QString("spellocation") : "spell" + p.field);
    }
    // Lists are compared, not sets, so a field moved to another place in the run fails here as
    // well as a missing one.
    EXPECT_EQ(whole, kOrder);
    EXPECT_EQ(others, (QStringList{"id", "location", "disposmemo"}));
}

// One fixture item: every field of the whole-item run holds a text naming its field
// (with blanks around it), a few are empty or hold only whitespace, and the three fields
// nothing checks hold misspellings too. The checker corrects some and declines the rest.
TEST(SpellWholeItem, RunsTheFieldsInOrderSkipsBlankOnesAndStoresWhatWasTaken) {
    ItemToolsTables t;
    auto& v = t["vaultix"];
    // These stand at places 5, 11 and 18 of the order, which leaves 25 of the 28 fields to be
    // handed over. The middle one is a memo, the others are fixed-width fields.
    const QSet<QString> blank{"circa", "apprasmemo", "userdef04"};
    // "NN wrd" by the field's place in the order; memos with blanks around it.
    auto text = [](int i) { return QString("%1 wrd").arg(i, 2, 10, QLatin1Char('0')); };
    // Each text carries its own place, such as "03 wrd" for color, so the recorded list shows both
    // which fields ran and in what order.
    for (int i = 0; i < kOrder.size(); ++i) {
        const QString f = kOrder[i];
        const bool memo = v.field(f)->isMemo();
        // Memos keep surrounding blanks, so memo1 holds "  10 wrd  " while the checker should see
        // "10 wrd". Blank memos get tabs and line ends too, which must count as blank just as
        // spaces do.
        v.put(f, blank.contains(f) ? QString(memo ? " \t\r\n" : "   ") : memo ? "  " + text(i) + "  " : text(i));
    }
    // These three fields have programs of their own but are outside the whole-item run. If one
    // were included, its text would turn up as an extra entry in checker.handed.
    v.put("id", "idd wrod");
    v.put("location", "shelff");
    v.put("disposmemo", "sael memo");

    ScriptedChecker checker;
    checker.corrections = {{text(0), "name word"}, {text(10), "memo1 word"}, {text(3), "color word"}};
    hl::ScriptedUi ui;
    // A fixed time is passed in so that the last_spell stamp can be compared exactly.
    const QDateTime now(QDate(2026, 12, 26), QTime(22, 30, 0));
    EXPECT_TRUE(hl::spellWholeItem(v, checker, ui, now));

    QStringList expected;
    for (int i = 0; i < kOrder.size(); ++i)
        if (!blank.contains(kOrder[i])) expected << text(i);
    EXPECT_EQ(checker.handed, expected);
    // Taken: stored without the blanks that were around it (a fixed-width field padded).
    EXPECT_EQ(v.text("memo1"), QString("memo1 word"));
    EXPECT_EQ(v.trimmed("name"), QString("name word"));
    EXPECT_EQ(v.trimmed("color"), QString("color word"));
    // Declined: as it was.
    EXPECT_EQ(v.text("provenance"), "  " + text(13) + "  ");
    // Declining a correction must not write the trimmed text back; the memo just above keeps its
    // two blanks on either side.
    EXPECT_EQ(v.trimmed("weight"), text(26));
    EXPECT_EQ(v.text("apprasmemo"), QString(" \t\r\n"));
    EXPECT_EQ(v.trimmed("id"), QString("idd wrod"));
    // The stamp marks a finished run, not a fully corrected item: it is set although most of the
    // texts were declined.
    EXPECT_EQ(v.value("last_spell").toDateTime(), now);
    // One closing message for the whole run, with nothing said for single fields.
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_EQ(ui.last().text, QString("Spell Check Finished"));
    EXPECT_EQ(ui.last().title, QString("Spell Check Complete"));
    EXPECT_EQ(ui.last().icon, hl::Icon::Information);
}

TEST(SpellWholeItem, AnEmptyItemIsNeverHandedOverYetStampedAndFinished) {
    ItemToolsTables t;
    ScriptedChecker checker;
    hl::ScriptedUi ui;
    // No time is passed here, so the stamp can only be checked for being a valid one.
    EXPECT_TRUE(hl::spellWholeItem(t["vaultix"], checker, ui));
    EXPECT_TRUE(checker.handed.isEmpty());
    EXPECT_TRUE(t["vaultix"].value("last_spell").toDateTime().isValid());
    EXPECT_EQ(ui.texts(), QStringList{"Spell Check Finished"});
}

TEST(SpellWholeItem, ACheckerWithoutDictionarySaysWhyAndStampsNothing) {
    ItemToolsTables t;
    // A misspelling is put in so that the run would have something to hand over. The empty list
    // below then shows that availability is asked before any field is read.
    t["vaultix"].put("name", "chiar");
    ScriptedChecker checker;
    checker.why = "The spelling dictionary en_US is not installed. Install the package hunspell-en-us.";
    hl::ScriptedUi ui;
    EXPECT_FALSE(hl::spellWholeItem(t["vaultix"], checker, ui));
    EXPECT_TRUE(checker.handed.isEmpty());
    EXPECT_FALSE(t["vaultix"].value("last_spell").toDateTime().isValid());
    EXPECT_EQ(ui.texts(), QStringList{checker.why});
}

TEST(SpellField, OneFieldLeavesTheStampAloneAndCutsALongAnswerAfterSayingSo) {
    ItemToolsTables t;
    auto& v = t["vaultix"];
    // The trailing blank is missing from the correction's key, so the single-field check also has
    // to trim before it asks the checker.
    v.put("memo1", "the long txet ");
    v.put("color", "bleu");
    ScriptedChecker checker;
    // The second answer has 45 characters, 15 more than the color field holds.
    checker.corrections = {{"the long txet", "the long text"}, {"bleu", QString(45, u'b')}};
    hl::ScriptedUi ui;
    EXPECT_TRUE(hl::spellField(v, "memo1", checker, ui));
    EXPECT_EQ(v.text("memo1"), QString("the long text"));
    // Only the whole-item run sets last_spell; checking one field does not count as having checked
    // the item.
    EXPECT_FALSE(v.value("last_spell").toDateTime().isValid());
    EXPECT_TRUE(ui.shown().isEmpty());

    // A cut answer still counts as taken: the call returns true, the first 30 of the 45 characters
    // are stored and one message names the limit.
    EXPECT_TRUE(hl::spellField(v, "color", checker, ui));
    EXPECT_EQ(v.text("color"), QString(30, u'b'));
    ASSERT_EQ(ui.shown().size(), 1);
    EXPECT_TRUE(ui.last().text.contains("30 characters")) << ui.last().text.toStdString();
}

TEST(SpellField, ACorrectionTheTableCannotHoldLeavesTheField) {
    ItemToolsTables t;
    auto& v = t["vaultix"];
    v.put("desc", "vaze");
    ScriptedChecker checker;
    // The correction ends in a Chinese character that the table's character set has no place for.
    // The call must then return false, give one message and keep the old text whole, not store a
    // damaged version of it.
    checker.corrections = {{"vaze", QString::fromUtf8("vase \u4e2d")}};
    hl::ScriptedUi ui;
    EXPECT_FALSE(hl::spellField(v, "desc", checker, ui));
    EXPECT_EQ(v.trimmed("desc"), QString("vaze"));
    EXPECT_EQ(ui.shown().size(), 1);
}

// The real dictionary (hunspell-en-us) and the user's word tables.
class Session : public ::testing::Test {
protected:
    // Loads the dictionary anew for each test. GTEST_SKIP returns from here at once and the test
    // body does not run, so the tests may use speller without a null check.
    void SetUp() override {
        try {
            speller = hl::Speller::load();
        } catch (const hl::Error& e) {
            GTEST_SKIP() << e.message().toStdString();
        }
        shared = folders.path("sharedfiles/");
    }
    // GoogleTest builds a new fixture for each test, so words added in one test are not known in
    // another.
    hl::test::TempFolders folders;
    std::unique_ptr<hl::Speller> speller;
    QString shared;
};

TEST_F(Session, WalksTheDoubtfulWordsAndTakesEachAnswer) {
    hl::UserWords words(shared);
    // The text mixes a word misspelled twice, one misspelled once, a name with a possessive ending
    // and "12in", which the session is expected to pass over.
    hl::SpellSession s("A chiar, an antiqe lamp\nand a chiar by Smithh's 12in table.", *speller, &words);
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.word(), QString("chiar"));
    EXPECT_TRUE(s.suggestions().contains("chair"));
    // Receives the word's offset within the returned line, not within the whole text. "chiar"
    // follows "A ", hence 2.
    qsizetype at = -1;
    EXPECT_EQ(s.context(&at), QString("A chiar, an antiqe lamp"));
    EXPECT_EQ(at, 2);
    // Each answer also moves on to the next doubtful word, so next() is called only once, at the
    // start.
    s.changeAll("chair");
    EXPECT_EQ(s.word(), QString("antiqe"));
    s.change("antique");
    // The second "chiar" went with Change All; the next doubtful word is the name.
    EXPECT_EQ(s.word(), QString("Smithh"));
    qsizetype at2 = -1;
    // The second line already reads "chair": Change All has replaced the later occurrence before
    // the walk reaches it.
    EXPECT_EQ(s.context(&at2), QString("and a chair by Smithh's 12in table."));
    // The word offered was "Smithh" without its ending, and that is what gets stored. Nothing
    // doubtful follows, so the session has no current word afterwards.
    s.addToWords();
    EXPECT_FALSE(s.atWord());
    EXPECT_EQ(s.text(), QString("A chair, an antique lamp\nand a chair by Smithh's 12in table."));

    // The word tables keep the added word and the remembered correction.
    hl::UserWords again(shared);
    EXPECT_TRUE(again.own().contains("Smithh"));
    EXPECT_EQ(again.remembered("chiar"), QString("chair"));
    // Smithh is now known from the word table, so the first stop is "chiar", and the remembered
    // correction leads its suggestions.
    hl::SpellSession next("Smithh sold a chiar", *speller, &again);
    ASSERT_TRUE(next.next());
    EXPECT_EQ(next.word(), QString("chiar"));
    EXPECT_EQ(next.suggestions().value(0), QString("chair"));
    next.ignoreAll();
    EXPECT_FALSE(next.atWord());
    // Read through a new UserWords object, which shows that Ignore All was written to the shared
    // folder and not just kept in the session.
    EXPECT_TRUE(hl::UserWords(shared).ignored().contains("chiar"));
}

TEST_F(Session, ATextWithoutDoubtfulWordsHasNoneToShow) {
    // A session also works with no user words at all, given as a null pointer.
    hl::SpellSession s("An oak table with four legs.", *speller, nullptr);
    EXPECT_FALSE(s.next());
}

TEST(Speller, AMissingDictionaryNamesThePackage) {
    hl::test::TempFolders folders;
    try {
        // The search is limited to one folder without a dictionary, so the load has to throw even
        // on a machine where the package is installed.
        hl::Speller::load("en_US", {folders.path("nodicts/")});
        FAIL() << "loaded from an empty folder";
    } catch (const hl::Error& e) {
        EXPECT_TRUE(e.message().contains("hunspell-en-us")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("en_US"));
    }
}

} // namespace
