#include <gtest/gtest.h>
#include <QFile>
#include "platform/desktop/desktop.h"
#include "support/tempfolders.h"

namespace {
struct RecordingDesktop : hl::Desktop {
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override { opened << url; return true; }
};
} // namespace

TEST(Desktop, StoredPathOpensOnlyAnExistingRegularFileAsFileUrl) {
    hl::test::TempFolders t;
    const QString file = t.path("pics/a b;rm -rf x.jpg");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    RecordingDesktop d;
    // Blanks at the end of a stored path are dropped before the file is looked up; the blanks and
    // semicolon inside it stay.
    EXPECT_TRUE(hl::openStoredFile(d, file + "  "));
    ASSERT_EQ(d.opened.size(), 1);
    EXPECT_TRUE(d.opened[0].isLocalFile());
    EXPECT_EQ(d.opened[0].toLocalFile(), file);
    EXPECT_FALSE(hl::openStoredFile(d, t.path("pics")));          // a folder
    EXPECT_FALSE(hl::openStoredFile(d, t.path("pics/missing.jpg")));
    EXPECT_FALSE(hl::openStoredFile(d, ""));
    // Still one: the three refusals never reached openUrl.
    EXPECT_EQ(d.opened.size(), 1);
}

TEST(Desktop, WebAddressOnlyHttp) {
    RecordingDesktop d;
    EXPECT_TRUE(hl::openWebAddress(d, "www.example.com"));
    EXPECT_TRUE(hl::openWebAddress(d, "https://example.com/x"));
    EXPECT_FALSE(hl::openWebAddress(d, "file:///etc/passwd"));
    EXPECT_FALSE(hl::openWebAddress(d, "javascript:alert(1)"));
    ASSERT_EQ(d.opened.size(), 2);
    // An address typed without a scheme is given http.
    EXPECT_EQ(d.opened[0].scheme(), "http");
}

TEST(Desktop, FolderMustExist) {
    hl::test::TempFolders t;
    RecordingDesktop d;
    EXPECT_TRUE(hl::openFolder(d, t.root()));
    EXPECT_FALSE(hl::openFolder(d, t.root() + "/nope"));
}

TEST(XdgMail, ArgumentListKeepsEachValueWhole) {
    hl::MailMessage m{"", "Error log from Ann O'Neil-\"Shop\" $(x)", "Error Log Attached",
                      {"/d/shared files/errorlog.dbf", "/d/shared files/errorlog.fpt"}};
    // Each value is one list element, so quotes, blanks and $(x) need no escaping. The empty first
    // member adds no argument, and --attach is repeated for each file.
    const QStringList args = hl::XdgMail::arguments(m);
    EXPECT_EQ(args, (QStringList{"--utf8", "--subject", "Error log from Ann O'Neil-\"Shop\" $(x)", "--body",
                                 "Error Log Attached", "--attach", "/d/shared files/errorlog.dbf", "--attach",
                                 "/d/shared files/errorlog.fpt"}));
}

TEST(XdgMail, FailureToStartIsNotSuccess) {
    hl::XdgMail mail("/nonexistent/xdg-email");
    EXPECT_FALSE(mail.send({"", "s", "b", {}}));
    // This command does start but exits with a non-zero code, which must count as failure as well.
    hl::XdgMail failing("false");
    EXPECT_FALSE(failing.send({"", "s", "b", {}}));
}
