/*
 * Tests the help window and the help pages shipped with the program. The first test builds a small
 * help folder of its own to see which page a topic number leads to. The others work on a copy of
 * the program's files and hold the pages against the topic numbers, the screen captions and the
 * links of the contents page. Page and contents are checked in both directions: a topic must have
 * a linked page, and a page in the folder must be linked.
 */
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QWidget>
#include "platform/desktop/help.h"
#include "support/tempfolders.h"

class HelpTest : public QObject {
    Q_OBJECT
private slots:
    void opensTheTopicPageOrTheIndex() {
        hl::test::TempFolders t;
        for (const char* name : {"index.html", "4700.html"}) {
            // Both pages get the same text, since the checks go by the path of the page shown and
            // not by its content.
            QFile f(t.path(QStringLiteral("help/") + name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<html><body><h1>page</h1></body></html>");
        }
        hl::Help help(t.path("help"));
        QCOMPARE(help.pageFor(4700), t.path("help/4700.html"));
        // A number without a page and the number 0 both fall back to the contents page instead of
        // failing.
        QCOMPARE(help.pageFor(1234), t.path("help/index.html"));
        QCOMPARE(help.pageFor(0), t.path("help/index.html"));
        help.setTopic(4700);
        help.openCurrent();
        QVERIFY(help.window() && help.window()->isVisible());
        QCOMPARE(help.shownPage(), t.path("help/4700.html"));
        // The topic stays set until it is cleared; opening help again after that must move the
        // window from 4700.html back to the contents.
        help.clearTopic();
        help.openCurrent();
        QCOMPARE(help.shownPage(), t.path("help/index.html"));
    }

    // Every topic the screens open has its own page, linked from the contents, and names
    // the captions of its screen as the screen shows them.
    void everyTopicHasItsPageNamingItsScreen_data() {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QStringList>("captions");
        // The row is named after its topic, so a failure report shows the number, such as 4700.
        // The values must follow the order of the columns above.
        auto row = [](int topic, const QStringList& captions) { QTest::addRow("%d", topic) << topic << captions; };
        row(1000, {"Item Name", "ID#", "Category", "Add New Item", "Save", "Entry not saved"});
        row(1006, {"Start Sale", "Date Sold", "Seller", "How Sold", "Customers", "Quantity Sold", "Sold for Each",
                   "Tax Code 1", "Record Sale", "Cancel", "Sale Recorded........"});
        row(1007, {"Customer ID", "First Name", "Help me with this screen"});
        row(1008, {"Customer List"});
        row(1010, {"Old Field Title", "New Field Title", "Close"});
        row(1011, {"Company Name", "Enable Multi-User", "Multi-User already enabled", "Save & Close", "Set Location"});
        row(1012, {"Beginning Date", "Ending Date", "Continue", "Close"});
        row(1014, {"Export", "Close"});
        row(1015, {"Attach Media", "Detach Media", "Help me with this screen"});
        row(2000, {"Company Information", "Enable Multi-User", "Save & Close"});
        row(3000, {"First Item", "Last Item", "Next Item", "Previous Item", "Add New Item", "Edit Item", "Delete Item",
                   "Browse Items", "Search", "Print Labels Current Item", "Sell this Item",
                   "Create Quick Backup - Current Collection", "Restore Selected Backup", "No Items Found that Match........"});
        row(4000, {"First", "Edit", "Delete", "Search", "What are Item Images?", "Help me with this screen"});
        row(4200, {"Start Sale", "Record Sale"});
        row(4400, {"New Receipt", "Add to Receipt", "Print Receipt", "Void Receipt", "Close"});
        row(4500, {"What are Item Images?"});
        row(4600, {"Multimedia", "Help me with this screen"});
        row(4700, {"Open Collection", "Create Collection", "Collection Name", "Description", "Delete Collection Warning",
                   "Create a Transfer Set", "Retrieve Set", "Oops, name cannot be blank, try again"});
        row(4800, {"Help me with this screen"});
        row(4900, {"Click here for Report Descriptions"});
        row(5000, {"Select Report Format", "Preview Item Report", "Preview Sale Report", "Preview Item Labels",
                   "Select Label Format", "Current Printer:", "Preview Labels Before Printing",
                   "No Items Meet the Selection Criteria", "Help me with this screen"});
        // These five topics share one set of captions, yet each becomes a row and needs a page of
        // its own.
        for (int topic : {5100, 5200, 5300, 5400, 5500}) row(topic, {"Add New", "Save", "Delete", "Help me with this screen"});
        row(5800, {"Check for Items with category field blank", "Continue", "Close"});
        row(5900, {"First Item", "Close", "Help me with this screen"});
        row(6500, {"Create a Transfer Set", "Retrieve a Transfer Set", "Folder for the transfer set zip file",
                   "Include item images", "Create Set", "Locate File", "Retrieve Set"});
        row(6600, {"Close"});
    }
    void everyTopicHasItsPageNamingItsScreen() {
        QFETCH(int, topic);
        QFETCH(QStringList, captions);
        hl::test::TempFolders t;
        QVERIFY(t.copyProgramFiles());
        const QString folder = t.programDir() + "help";
        const hl::Help help(folder);
        const QString page = help.pageFor(topic);
        // Since pageFor falls back to the contents page, a missing page shows up here as
        // index.html in place of, say, 1008.html.
        QCOMPARE(QFileInfo(page).fileName(), QString("%1.html").arg(topic));
        QTextDocument doc;
        doc.setHtml(readAll(page));
        // Turning the page into plain text drops the tags and decodes entities, so "Save &amp;
        // Close" in the source matches the caption with a bare ampersand. Collapsing white space
        // lets a caption match even where the source breaks it over two lines.
        const QString text = doc.toPlainText().simplified();
        // The match is case-sensitive and takes the caption as one unbroken phrase, so a caption
        // renamed on a screen has to be changed in the page and in the row above.
        for (const QString& caption : captions) QVERIFY2(text.contains(caption), qPrintable(caption));
        // After the white space is collapsed, single blanks part the words, so the number of
        // pieces is the number of words.
        QVERIFY(text.split(' ').size() >= 60);  // a page that explains, not a line
        // This searches the raw source of the contents page, so the link must be written exactly
        // as href="4700.html", with double quotes and no folder before the name.
        QVERIFY(readAll(folder + "/index.html").contains(QString("href=\"%1.html\"").arg(topic)));
    }

    // Every page in the folder is reached from the contents page.
    void everyPageIsLinkedFromTheContents() {
        hl::test::TempFolders t;
        QVERIFY(t.copyProgramFiles());
        const QDir folder(t.programDir() + "help");
        const QString index = readAll(folder.filePath("index.html"));
        // Going from files to links finds a page that was added to the folder but not to the
        // contents, even if its number is not among the rows above. The contents page need not
        // link to itself.
        for (const QString& page : folder.entryList({"*.html"}, QDir::Files))
            if (page != "index.html") QVERIFY2(index.contains("href=\"" + page + "\""), qPrintable(page));
    }

private:
    // A file that cannot be opened reads as empty text, which then fails the caption and link
    // checks.
    static QString readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};


// The help window is a widget, so the tests need the full application object that this macro
// creates.
QTEST_MAIN(HelpTest)
#include "help_test.moc"
