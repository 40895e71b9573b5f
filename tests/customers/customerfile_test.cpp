// The customer file's buffer, its entry checks, its record locks between two desktops, the
// mail and web hand-offs and the sales history with its layout read back from a PDF.
#include <gtest/gtest.h>
#include <QProcess>
#include <tuple>
#include "customerworld.h"
#include "customers/customerfile.h"
#include "platform/forms/fieldentry.h"
#include "platform/forms/rowlocks.h"
#include "platform/report/pdfcheck.h"  // tests/platform/report
#include "platform/report/reportwriter.h"

using namespace hl;
using hl::test::CustomerWorld;

namespace {
// Reads the row straight from the work area, past CustomerFile's buffer, so comparing it with
// textAt() tells a saved value from a pending one. The record number picks the row, and trimming
// lets expected texts be written without padding.
QString stored(WorkArea& t, qint64 recno, const char* field) {
    return t.valueAt(recno, t.fieldIndex(field)).toText().trimmed();
}
} // namespace

TEST(CustomerFile, ChangesWaitInTheBufferUntilSavedAndRevertDropsThem) {
    CustomerWorld w;
    ASSERT_TRUE(w.ok);
    const qint64 a = w.addCustomer("A1", "Ann", "Zeller");
    const qint64 b = w.addCustomer("B1", "Bob", "Young");
    CustomerFile f(w.here.ws, w.here.st, w.here.ui);
    WorkArea& t = w.customers();

    // Two customers changed before one save: the table holds neither until Save.
    ASSERT_TRUE(f.setAt(a, "city", "Albany", "City"));
    ASSERT_TRUE(f.setAt(b, "city", "Boston", "City"));
    // The two reads must differ here: textAt() answers with the pending "Albany", while the table
    // still has the empty city the customer was added with.
    EXPECT_EQ(f.textAt(a, "city"), "Albany");
    EXPECT_EQ(stored(t, a, "city"), "");
    EXPECT_TRUE(f.save());
    EXPECT_EQ(stored(t, a, "city"), "Albany");
    EXPECT_EQ(stored(t, b, "city"), "Boston");
    EXPECT_FALSE(f.hasChanges());
    EXPECT_EQ(w.here.ui.last().text, customertext::saved);

    // Revert: the typed change and the added customer are gone, the table as it was.
    const qint64 before = t.count();
    // The pending "Utica" lies over a city that has already been saved, so a correct revert has to
    // fall back to "Albany" and not to the empty text the customer began with.
    ASSERT_TRUE(f.setAt(a, "city", "Utica", "City"));
    // add() puts a blank row in the table at once, ahead of any save. That is why the record count
    // is compared after the revert: dropping the buffer alone would leave the row behind.
    f.add();
    ASSERT_TRUE(f.set("customerid", "NEW", "Customer Id"));
    f.revert();
    EXPECT_EQ(stored(t, a, "city"), "Albany");
    EXPECT_EQ(f.textAt(a, "city"), "Albany");
    EXPECT_EQ(t.count(), before);
}

// Sales, receipts and the sell tab find a customer by the Customer Id: an added customer or
// a new Id that is empty or another customer's (trimmed, in any case) is not saved, and
// nothing of the buffer is written.
TEST(CustomerFile, ASaveWithoutAnIdOfItsOwnWritesNothing) {
    CustomerWorld w;
    ASSERT_TRUE(w.ok);
    const qint64 a = w.addCustomer("C0001", "Ann", "Zeller");
    const qint64 b = w.addCustomer("C0002", "Bob", "Young");
    CustomerFile f(w.here.ws, w.here.st, w.here.ui);
    WorkArea& t = w.customers();
    struct Case {
        const char* id;
        QString message;  // empty: saved
    };
    // The refused Ids come first because the accepted one ends the loop. "c0001 " collides with
    // "C0001" after trimming and without regard to case, yet the message quotes it as typed, less
    // the blank: "c0001".
    for (const Case& c : {Case{"", customertext::idEmpty}, Case{"   ", customertext::idEmpty},
                          Case{"c0001 ", customertext::idTaken.arg("c0001")},
                          Case{"C0003", QString()}}) {
        // Counted before add(), since the new row raises the count straight away and the revert
        // below must bring it back to this number.
        const qint64 before = t.count();
        f.add();
        const qint64 added = f.current();
        ASSERT_TRUE(f.set("firstname", "Cy", "First Name"));
        ASSERT_TRUE(f.set("customerid", c.id, "Customer Id"));
        // A valid change to another customer shares the buffer with the doubtful Id. It shows that
        // the save is all or nothing: a refused Id must hold this city back too.
        ASSERT_TRUE(f.setAt(a, "city", "Albany", "City"));
        EXPECT_EQ(f.save(), c.message.isEmpty()) << c.id;
        if (c.message.isEmpty()) {
            EXPECT_EQ(stored(t, added, "customerid"), "C0003");
            EXPECT_EQ(stored(t, a, "city"), "Albany");
            // The saved row C0003 stays in the table, so the steps below, which expect a refusal
            // and then a revert, do not apply to this case.
            break;
        }
        EXPECT_EQ(w.here.ui.last().text, c.message) << c.id;
        EXPECT_EQ(w.here.ui.last().title, customertext::notSavedTitle);
        EXPECT_EQ(stored(t, a, "city"), "");  // nothing of the buffer written
        EXPECT_TRUE(f.hasChanges());
        // Drops the added row and the pending city, so the next case starts from the same count
        // and an empty buffer.
        f.revert();
        EXPECT_EQ(t.count(), before);
    }
    // Another customer's Id given to an existing one is refused the same way.
    ASSERT_TRUE(f.setAt(b, "customerid", "C0001", "Customer Id"));
    // setAt() took the duplicate without complaint; whether an Id is free is decided only when
    // saving.
    EXPECT_FALSE(f.save());
    EXPECT_EQ(w.here.ui.last().text, customertext::idTaken.arg("C0001"));
    EXPECT_EQ(stored(t, b, "customerid"), "C0002");
}

TEST(CustomerFile, ADeletedCustomersIdIsFreeAndTheCheckLeavesTheTableWhereItWas) {
    CustomerWorld w;
    ASSERT_TRUE(w.ok);
    const qint64 a = w.addCustomer("Z9001", "Ann", "Zeller");
    const qint64 b = w.addCustomer("Z9002", "Bob", "Young");
    WorkArea& t = w.customers();
    // The customer is deleted directly in the table, before the CustomerFile exists. The row is
    // only marked, so it still carries "Z9001" and the search for a taken Id has to pass over it.
    t.go(a);
    t.markDeleted();
    t.flush();
    CustomerFile f(w.here.ws, w.here.st, w.here.ui);
    // The table stands on this row before the save, so the last check can show that looking
    // through the other rows for the Id puts the record pointer back.
    t.go(b);
    ASSERT_TRUE(f.setAt(b, "customerid", "Z9001", "Customer Id"));
    EXPECT_TRUE(f.save());
    EXPECT_EQ(stored(t, b, "customerid"), "Z9001");
    EXPECT_EQ(t.recno(), b);
}

TEST(CustomerFile, EntryChecks) {
    // `stored` is the text after conversion and counts only for accepted entries; `message` is
    // compared only for refused ones.
    struct Case {
        const char* field;
        QString typed;
        bool ok;
        QString stored;
        QString message;
    };
    // Accepted entries may be rewritten: "ab" becomes "AB" and ten bare digits get the phone
    // punctuation. "() -" is that punctuation with no digit in it, so it counts as empty. Eleven
    // digits are refused, not cut to ten. The 300 characters show that the note is not held to a
    // short width.
    const QList<Case> cases{
        {"codegroup", "ab", true, "AB", ""},
        {"codegroup", "a1", false, "", "Codegroup takes letters only."},
        {"phone1", "5185550142", true, "(518) 555-0142", ""},
        {"phone1", "(518) 555-0142", true, "(518) 555-0142", ""},
        {"phone1", "() -", true, "", ""},
        {"phone1", "51855501420", false, "", "Phone1 takes a phone number of 10 characters, such as (518) 555-0142."},
        {"firstname", "Maximilianus Jr.", false, "",
         "First Name takes at most 15 characters; you typed 16. Please shorten it."},
        {"firstname", "Zoë", true, "Zoë", ""},
        {"lastname", "Łukasz", false, "",
         "Last Name holds the character \"Ł\", which cannot be stored. Please type it another way."},
        {"note", QString(300, 'x'), true, QString(300, 'x'), ""},
    };
    // A world of its own for each case keeps the message list empty at the start; otherwise a
    // refusal from an earlier case would fail the check that an accepted entry shows nothing.
    for (const Case& c : cases) {
        CustomerWorld w;
        ASSERT_TRUE(w.ok);
        const qint64 r = w.addCustomer("A1", "Ann", "Zeller");
        CustomerFile f(w.here.ws, w.here.st, w.here.ui);
        // Refusals open with the caption passed in, so it has to agree with the wording expected
        // above. A case for a field not named here would get "Codegroup" and needs a branch of its
        // own.
        const QString caption = QString::fromLatin1(c.field) == "firstname" ? "First Name"
                                : QString::fromLatin1(c.field) == "lastname" ? "Last Name"
                                : QString::fromLatin1(c.field) == "phone1"   ? "Phone1"
                                : QString::fromLatin1(c.field) == "note"     ? "Notes"
                                                                             : "Codegroup";
        // The value before the attempt, which a refused entry must leave as it was: "Ann" for the
        // first name, empty for the phone.
        const QString was = f.textAt(r, c.field);
        EXPECT_EQ(f.setAt(r, c.field, c.typed, caption), c.ok) << c.field << " " << c.typed.toStdString();
        if (c.ok) {
            EXPECT_EQ(f.textAt(r, c.field), c.stored);
            EXPECT_TRUE(w.here.ui.shown().isEmpty());
            EXPECT_TRUE(f.save());
            // The same text is expected from the table as from the buffer, so the conversion
            // happens on entry and saving changes nothing further.
            EXPECT_EQ(stored(w.customers(), r, c.field), c.stored);
        } else {
            // Refused whole: nothing cut, nothing buffered.
            EXPECT_EQ(f.textAt(r, c.field), was);
            ASSERT_FALSE(w.here.ui.shown().isEmpty());
            EXPECT_EQ(w.here.ui.last().text, c.message);
            EXPECT_EQ(w.here.ui.last().title, kEntryRefusedTitle);
        }
    }
}

TEST(CustomerFile, AmountsKeepToFifteenIntegerDigitsAndTwoDecimals) {
    const FieldDef amount = FieldDef::Y("amtspent");
    struct Case {
        QString typed;
        bool ok;
        QString value;
    };
    // Counting digits is not enough: 999999999999999.99 and 922337203685477.58 both have fifteen
    // before the point, but only the second fits the type. An empty entry reads as zero, and
    // "$1,234.5" loses its sign and comma and gains a decimal to give 1234.50.
    for (const Case& c : QList<Case>{{"12.50", true, "12.50"},
                                     {"$1,234.5", true, "1234.50"},
                                     {"999999999999999.99", false, ""},  // 15 digits, above what the type holds
                                     {"922337203685477.58", true, "922337203685477.58"},
                                     {"1234567890123456", false, ""},    // 16 integer digits
                                     {"1.234", false, ""},               // 3 decimals
                                     {"", true, "0.00"},
                                     {"twelve", false, ""}}) {
        const Entry e = readEntry(amount, c.typed, "Amount:");
        EXPECT_EQ(e.ok, c.ok) << c.typed.toStdString() << " " << e.error.toStdString();
        if (c.ok) EXPECT_EQ(e.value.toMoney().toString(2), c.value);
        else EXPECT_TRUE(e.error.startsWith("Amount:"));
    }
    AmountValidator v;
    int pos = 0;
    // validate() takes its text by non-const reference, so these have to be named variables and
    // cannot be literals in the calls.
    QString sixteen = "1234567890123456", fifteen = "123456789012345.12", three = "1.123";
    // Invalid makes a line edit reject the input as it is typed, whereas Intermediate lets it
    // stand. A third decimal is therefore only caught when the entry is read, which the last line
    // confirms with the same text.
    EXPECT_EQ(v.validate(sixteen, pos), QValidator::Invalid);
    EXPECT_EQ(v.validate(fifteen, pos), QValidator::Acceptable);
    EXPECT_EQ(v.validate(three, pos), QValidator::Intermediate);  // kept, refused when left
    EXPECT_FALSE(readEntry(amount, three, "Amount:").ok);
}

TEST(CustomerFile, ACustomerAnotherDesktopHoldsIsNeitherDeletedNorOverwritten) {
    // Passing true also builds `there`, a second desktop with its own work areas, state and
    // messages, looking at the same customers.
    CustomerWorld w(true);
    ASSERT_TRUE(w.ok);
    const qint64 r = w.addCustomer("A1", "Ann", "Zeller");
    CustomerFile mine(w.here.ws, w.here.st, w.here.ui);
    CustomerFile theirs(w.there->ws, w.there->st, w.there->ui);
    // edit(), set(), save() and deleteCurrent() are called without a record number, so both
    // desktops must stand on the same row for their locks to meet.
    w.customers().go(r);
    w.there->ws["customer"].go(r);

    // The other desktop edits the customer: it holds the record.
    ASSERT_TRUE(theirs.edit());
    EXPECT_FALSE(mine.edit());
    EXPECT_EQ(w.here.ui.last().text, "Customer is being edited by another user try later....");
    EXPECT_EQ(w.here.ui.last().title, "Object in Edit Mode");

    // Yes is prepared beforehand, so the deletion cannot fail merely because a question was
    // declined; the refusal has to come from the record being held.
    w.here.ui.answerYes();
    EXPECT_FALSE(mine.deleteCurrent());
    EXPECT_EQ(w.here.ui.last().text, customertext::deleteRefused);
    EXPECT_FALSE(w.customers().isDeleted());

    // Typing is accepted even while the other desktop holds the record. The conflict comes up at
    // save(), and the refused save keeps the change so that it can be tried again.
    ASSERT_TRUE(mine.set("city", "Albany", "City"));
    EXPECT_FALSE(mine.save());
    EXPECT_EQ(w.here.ui.last().title, customertext::notSavedTitle);
    EXPECT_TRUE(w.here.ui.last().text.contains("A1: being edited by another user."));
    EXPECT_TRUE(mine.hasChanges());

    // They save a city of their own: my pending change of the same field is not written over it.
    ASSERT_TRUE(theirs.set("city", "Boston", "City"));
    ASSERT_TRUE(theirs.save());
    // The record is free again by now, so this refusal has another cause: the city was empty when
    // this desktop began its change and is "Boston" now. Saving "Albany" would silently undo the
    // other user's work.
    EXPECT_FALSE(mine.save());
    EXPECT_TRUE(w.here.ui.last().text.contains("A1: changed by another user after you began."));
    // skip(0) stays on the same record. The check that follows must see what the other desktop
    // wrote, not a row read earlier.
    w.customers().skip(0);
    EXPECT_EQ(stored(w.customers(), r, "city"), "Boston");

    // After Revert I see their value, and my next change goes through.
    mine.revert();
    EXPECT_EQ(mine.text("city"), "Boston");
    ASSERT_TRUE(mine.set("city", "Albany", "City"));
    EXPECT_TRUE(mine.save());
    w.there->ws["customer"].skip(0);
    EXPECT_EQ(theirs.text("city"), "Albany");

    // Released, the customer can be deleted.
    w.here.ui.answerYes();
    EXPECT_TRUE(mine.deleteCurrent());
    // Goes to the record again so that the second desktop looks at the row as it is after the
    // deletion.
    w.there->ws["customer"].go(r);
    EXPECT_TRUE(w.there->ws["customer"].isDeleted());
}

TEST(CustomerFile, MailGoesAsAMailtoUrlAndOnlyWebAddressesOpen) {
    struct Mail {
        QString address;
        QString url;
    };
    // Blanks at the ends are trimmed and one inside becomes %20; "ë" is escaped as its two UTF-8
    // bytes, %C3%AB. "?" must become %3F, because in a mailto URL it would end the address and
    // start header fields such as cc. "&" separates fields only after a "?", so it may stay.
    for (const Mail& m : QList<Mail>{{"pat@example.com", "mailto:pat@example.com"},
                                     {"  pat@example.com ", "mailto:pat@example.com"},
                                     {"pat smith@example.com", "mailto:pat%20smith@example.com"},
                                     {"a&b@example.com", "mailto:a&b@example.com"},
                                     {"zoë@example.com", "mailto:zo%C3%AB@example.com"},
                                     {"x@y.com?cc=evil@z.com", "mailto:x@y.com%3Fcc=evil@z.com"},
                                     {"", "mailto:"}})
        EXPECT_EQ(CustomerFile::mailtoUrl(m.address), m.url) << m.address.toStdString();
    // The argument list the desktop's mail program is started with: the URL alone, no shell.
    MailMessage msg;
    // Only the recipient is filled in, so the expected list has no entries for a subject or a
    // body.
    msg.to = CustomerFile::mailtoUrl("a&b c@example.com");
    EXPECT_EQ(XdgMail::arguments(msg), QStringList({"--utf8", "mailto:a&b%20c@example.com"}));

    struct Web {
        QString typed;
        QString url;  // empty: refused
    };
    // A missing scheme becomes https, a given http is kept, and scheme and host come back in lower
    // case. "example.com:8080/x" is the awkward one: by URL syntax the part before the colon could
    // be a scheme, so a host with a port has to be told apart from entries such as "mailto:",
    // which are refused.
    for (const Web& c : QList<Web>{{"example.com", "https://example.com"},
                                   {"www.example.com/shop?a=1&b=2", "https://www.example.com/shop?a=1&b=2"},
                                   {"http://example.com", "http://example.com"},
                                   {"HTTPS://Example.com/x", "https://example.com/x"},
                                   {"example.com:8080/x", "https://example.com:8080/x"},
                                   {"javascript:alert(1)", ""},
                                   {"file:///etc/passwd", ""},
                                   {"ftp://example.com", ""},
                                   {"mailto:pat@example.com", ""},
                                   {"", ""}}) {
        QString why;
        const QUrl u = CustomerFile::webAddress(c.typed, &why);
        EXPECT_EQ(u.toString(), c.url) << c.typed.toStdString();
        // Exactly one of the two results is filled: an address with no reason, or a reason with an
        // empty URL.
        EXPECT_EQ(why.isEmpty(), !c.url.isEmpty());
    }
    QString why;
    CustomerFile::webAddress("javascript:alert(1)", &why);
    EXPECT_EQ(why, "The web site \"javascript:alert(1)\" is not a web address (http or https), so it was not opened.");
    // A blank entry is no malformed address but a missing one, and gets a message of its own. It
    // replaces the text left in `why` by the call before.
    CustomerFile::webAddress(" ", &why);
    EXPECT_EQ(why, "This customer has no web site to visit.");
}

TEST(CustomerFile, SalesHistoryMatchesBuyerIdsTrimmedAndWithoutCaseAndPrints) {
    CustomerWorld w;
    ASSERT_TRUE(w.ok);
    WorkArea& sold = w.here.ws["disposed"];
    struct Sale {
        const char* buyer;
        const char* name;
        int cents;
        bool deleted;
    };
    // Two spellings of one buyer Id should match, "c0100 " and "C0100". The other rows each test a
    // reason to be left out: another buyer, a deleted sale and a sale without a buyer.
    for (const Sale& s : {Sale{"c0100 ", "Walnut Mantel Clock", 12500, false}, Sale{"C0100", "Brass Student Lamp", 8000, false},
                          Sale{"C0002", "Oak Washstand", 30000, false}, Sale{"C0100", "Gone Vase", 100, true},
                          Sale{"", "Cash Sale Jug", 900, false}}) {
        sold.appendBlank();
        sold.put("soldid", QString::fromLatin1(s.buyer));
        sold.put("name", QString::fromLatin1(s.name));
        sold.put("qty_sold", qint64(1));
        sold.put("soldfor", Money::fromCents(s.cents));
        // A tenth of the price as tax gives the report a total to check: 1250 + 800 cents is the
        // "$20.50" expected below. Counting the deleted sale would make it $20.60.
        sold.put("tax_collec", Money::fromCents(s.cents / 10));
        sold.put("dispdate", QDate(2024, 3, 5));
        if (s.deleted) sold.markDeleted();
    }
    const qint64 r = w.addCustomer("C0100", "Pat", "Sample", "Elm Street Interiors");
    const qint64 blank = w.addCustomer("", "Walk", "In");
    CustomerFile f(w.here.ws, w.here.st, w.here.ui);

    // salesHistory() takes no customer; it works for the row the customer table stands on, so go()
    // has to come first.
    w.customers().go(r);
    auto rows = f.salesHistory();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->count(), 2);

    report::ReportWriter writer;
    writer.setLayoutFolder(w.here.st.programdir + "layouts");
    const QString pdf = w.tmp.path("out/salecus1.pdf");
    EXPECT_EQ(writer.renderToPdf("salecus1", *rows, pdf, f.salesHistoryVars()).pages, 1);
    // The text is read back out of the finished PDF, so this covers the query, the heading
    // variables and the layout together.
    const QString text = test::pdfText(pdf);
    for (const char* expected : {"Customer Sales History", "C0100 - Pat Sample - Elm Street Interiors",
                                 "Collection: Sample", "Walnut Mantel Clock", "Brass Student Lamp", "$125.00",
                                 "$80.00", "$20.50", "Sales:"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    for (const char* absent : {"Oak Washstand", "Gone Vase", "Cash Sale Jug"}) EXPECT_FALSE(text.contains(absent));

    // A customer without an ID finds the sales recorded without a buyer ID.
    w.customers().go(blank);
    rows = f.salesHistory();
    // An empty Id has to match only empty buyer Ids. If it acted as a prefix or a wildcard, this
    // customer would be shown everyone's sales.
    ASSERT_EQ(rows->count(), 1);
    rows->goTop();
    EXPECT_EQ(rows->value("name").toText().trimmed(), "Cash Sale Jug");

    // No sale: the note, nothing printed, the customer table selected again.
    const qint64 none = w.addCustomer("C0009", "No", "Sales");
    w.customers().go(none);
    // False reports that nothing was printed. The query works in other tables, so the selected one
    // is checked afterwards as well.
    EXPECT_FALSE(f.printSalesHistory(writer));
    EXPECT_EQ(w.here.ui.last().text, "No sales history found for this customer");
    EXPECT_EQ(w.here.ui.last().timeoutMs, 3000);
    EXPECT_EQ(w.here.ws.selected(), "customer");
}

// `qury035d`: the pattern match of the query language on the trimmed buyer ID, case
// counting, deleted rows left out; the customer sales layout previewed; no row: the note.
TEST(CustomerFile, PatternQueryOnTheBuyerId) {
    // "C01*" leaves out the clock because its buyer is "c0100" in lower case. "C0?0?" fits C0001,
    // C0100 and C0002 alike, each "?" standing for one character. "*" also takes the empty Id,
    // while an empty pattern takes nothing else. "C0100*x" finds none, since the Id would have to
    // end in x.
    const struct {
        const char* pattern;
        QStringList names;
    } cases[] = {
        {"C01*", {"Brass Student Lamp"}},
        {"c0100", {"Walnut Mantel Clock"}},
        // The Sample collection's own sale (buyer C0001) comes first.
        {"C0?0?", {"Walnut Mantel Clock", "Brass Student Lamp", "Oak Washstand"}},
        {"*", {"Walnut Mantel Clock", "Walnut Mantel Clock", "Brass Student Lamp", "Oak Washstand", "Cash Sale Jug"}},
        {"", {"Cash Sale Jug"}},
        {"C0100*x", {}},
    };
    CustomerWorld w;
    ASSERT_TRUE(w.ok);
    WorkArea& sold = w.here.ws["disposed"];
    for (const auto& [buyer, name, deleted] : {std::tuple{"c0100 ", "Walnut Mantel Clock", false},
                                               std::tuple{"C0100", "Brass Student Lamp", false},
                                               std::tuple{"C0002", "Oak Washstand", false},
                                               std::tuple{"C0100", "Gone Vase", true},
                                               std::tuple{"", "Cash Sale Jug", false}}) {
        sold.appendBlank();
        sold.put("soldid", QString::fromLatin1(buyer));
        sold.put("name", QString::fromLatin1(name));
        sold.put("dispdate", QDate(2024, 3, 5));
        if (deleted) sold.markDeleted();
    }
    // Stands in for the preview window and the printer. It counts the previews and declines the
    // printer dialog, so the test opens no window and prints nothing.
    struct Previews : report::PrintHost {
        int shown = 0;
        void preview(const report::Document&) override { ++shown; }
        bool printerDialog(QPrinter&) override { return false; }
        bool print(const report::Document&, QPrinter&) override { return false; }
    } host;
    // The writer is given the host's address, so the host is declared first and outlives it.
    report::ReportWriter writer(&host);
    writer.setLayoutFolder(w.here.st.programdir + "layouts");
    for (const auto& c : cases) {
        // One world serves all the patterns; without clearing, last() could return the note of an
        // earlier one.
        w.here.ui.clear();
        // The pattern reaches the query through the shared sale state, not as an argument, so it
        // must be set before the call.
        w.here.st.sale.custid = QString::fromLatin1(c.pattern);
        const int before = host.shown;
        auto rows = qury035d(w.here.ws, w.here.st, w.here.ui, writer);
        // A pattern without matches still returns a result, only with no rows in it; a null
        // pointer would stop the test here.
        ASSERT_TRUE(rows) << c.pattern;
        QStringList names;
        for (rows->goTop(); !rows->eof(); rows->skip()) names << rows->value("name").toText().trimmed();
        // Joining the names makes their order count too, and a failure prints both lists as plain
        // text.
        EXPECT_EQ(names.join(", ").toStdString(), c.names.join(", ").toStdString()) << c.pattern;
        EXPECT_EQ(host.shown, before + (c.names.isEmpty() ? 0 : 1)) << c.pattern;
        if (c.names.isEmpty()) {
            EXPECT_EQ(w.here.ui.last().text, "No Items Meet the Selection Criteria");
            EXPECT_EQ(w.here.ui.last().timeoutMs, 3000);
        }
    }
    EXPECT_TRUE(matchesPattern("ABC", "A*C"));
    EXPECT_FALSE(matchesPattern("ABC", "a*c"));
    EXPECT_TRUE(matchesPattern("", "*"));
    // "?" needs exactly one character and cannot stand for nothing, so "AB" has none left for it
    // between A and B.
    EXPECT_FALSE(matchesPattern("AB", "A?B"));
}

// Desktop A adds a customer and types, unsaved; desktop B sees the new row but may not edit
// it; both customers end in the file as each desktop saved them.
TEST(CustomerFile, ACustomerBeingAddedIsNoOtherDesktopsToEdit) {
    CustomerWorld w(true);
    ASSERT_TRUE(w.ok);
    CustomerFile mine(w.here.ws, w.here.st, w.here.ui);
    CustomerFile theirs(w.there->ws, w.there->st, w.there->ui);
    // add() writes a blank row that the other desktop can see and holds it until this one saves;
    // the Id and name typed next stay in this desktop's buffer.
    mine.add();
    const qint64 r = mine.current();
    ASSERT_TRUE(mine.set("customerid", "A-100", "Customer ID"));
    ASSERT_TRUE(mine.set("firstname", "Ann", "First Name"));

    WorkArea& seen = w.there->ws["customer"];
    seen.goTop();
    ASSERT_EQ(seen.recno(), r);  // the blank row is in the file
    EXPECT_FALSE(theirs.edit());
    EXPECT_EQ(w.there->ui.last().text, "Customer is being edited by another user try later....");
    // The refusal may come while setting or while saving. What matters is that the two do not both
    // succeed.
    EXPECT_FALSE(theirs.set("city", "Albany", "City") && theirs.save());
    EXPECT_TRUE(w.there->ui.last().text.contains("being edited by another user"));
    // The buffer can hold changes to several customers, so the refused city has to be dropped;
    // left in, it would be part of the save of the customer added next.
    theirs.revert();
    theirs.add();
    const qint64 theirRow = theirs.current();
    ASSERT_TRUE(theirs.set("customerid", "B-200", "Customer ID"));
    ASSERT_TRUE(theirs.set("city", "Boston", "City"));
    // This goes through while the first desktop's customer is still unsaved: two customers can be
    // added side by side, each desktop holding its own row.
    ASSERT_TRUE(theirs.save());

    ASSERT_TRUE(mine.save());
    WorkArea& c = w.customers();
    EXPECT_EQ(stored(c, r, "customerid"), "A-100");
    EXPECT_EQ(stored(c, r, "firstname"), "Ann");
    // Still empty, so the "Albany" tried by the other desktop never reached this row.
    EXPECT_EQ(stored(c, r, "city"), "");
    EXPECT_EQ(stored(c, theirRow, "customerid"), "B-200");
    EXPECT_EQ(stored(c, theirRow, "city"), "Boston");
    // Saved, the customer is anyone's to edit.
    seen.go(r);
    EXPECT_TRUE(theirs.edit());
}

// A customer deleted on another desktop after this one showed it takes no save and no edit.
TEST(CustomerFile, ASaveIntoACustomerDeletedElsewhereIsRefused) {
    CustomerWorld w(true);
    ASSERT_TRUE(w.ok);
    const qint64 a = w.addCustomer("A1", "Ann", "Zeller");
    const qint64 b = w.addCustomer("B2", "Bob", "Young");
    CustomerFile mine(w.here.ws, w.here.st, w.here.ui);
    CustomerFile theirs(w.there->ws, w.there->st, w.there->ui);
    // The two ways in get a customer each, `a` for saving and `b` for editing, because the
    // deletion in the first round uses its row up.
    for (const bool editFirst : {false, true}) {
        SCOPED_TRACE(editFirst ? "Edit after the delete" : "Save after the delete");
        const qint64 r = editFirst ? b : a;
        w.customers().go(r);
        w.there->ws["customer"].go(r);
        // Only the save needs a pending change. Setting it does not hold the record, so the other
        // desktop's deletion below still succeeds.
        if (!editFirst) ASSERT_TRUE(mine.set("city", "Albany", "City"));
        w.there->ui.answerYes();
        ASSERT_TRUE(theirs.deleteCurrent());
        w.here.ui.clear();
        EXPECT_FALSE(editFirst ? mine.edit() : mine.save());
        EXPECT_EQ(w.here.ui.last().text, rowlocks::goneText);
        // Unlike a save refused because the record is held, this one gives up the pending change:
        // there is no customer left to try it on again.
        EXPECT_FALSE(mine.hasChanges());
        EXPECT_EQ(stored(w.customers(), r, "city"), "");
        EXPECT_FALSE(w.customers().eof() ? false : w.customers().isDeleted());
    }
}
