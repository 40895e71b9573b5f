// Copying a folder with everything in it into another one.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "platform/core/error.h"
#include "support/tempfolders.h"
#include "transfer/foldercopy.h"
#include "transfer/progress.h"

using namespace hl;
using namespace hl::transfer;

namespace {
// QFile::open does not make missing parent folders, so the path is made first. The file closes
// when `f` goes out of scope, which puts the bytes on disk before copyFolder runs.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}
QByteArray read(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(FolderCopy, CopiesEveryFileAtAnyDepthReplacingOnlyFilesOfTheSameName) {
    test::TempFolders t;
    const QString src = t.path("Pictures"), dst = t.path("Backup");
    write(src + "/a.jpg", "new a");
    write(src + "/2019/b.jpg", "b");
    write(src + "/2019/deep/c.jpg", "c");
    QDir().mkpath(src + "/empty");
    write(dst + "/a.jpg", "old a");
    write(dst + "/mine.txt", "kept");
    // Followed, the link would bring b.jpg and c.jpg in a second time and the count would be 5
    // instead of 3.
    QFile::link(src + "/2019", src + "/loop");  // a link back into the source is not followed
    NoProgress progress;
    const FolderCopyResult r = copyFolder(src, dst, progress);
    EXPECT_EQ(r.copied, 3);
    EXPECT_EQ(read(dst + "/a.jpg"), "new a");
    EXPECT_EQ(read(dst + "/2019/b.jpg"), "b");
    EXPECT_EQ(read(dst + "/2019/deep/c.jpg"), "c");
    EXPECT_EQ(read(dst + "/mine.txt"), "kept");
    EXPECT_TRUE(QFileInfo(dst + "/empty").isDir());
    // The link is reported as a failure beside the three copied files, so one entry that is not
    // copied does not stop the rest.
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_TRUE(r.failures[0].contains("a link to a folder, not followed"));

    // A target that does not exist yet is made.
    EXPECT_EQ(copyFolder(src, t.root() + "/New/Place", progress).copied, 3);
    EXPECT_EQ(read(t.root() + "/New/Place/2019/deep/c.jpg"), "c");
}

TEST(FolderCopy, RefusesTheSourceItselfAFolderInsideItAndAMissingSource) {
    test::TempFolders t;
    const QString src = t.path("Pictures");
    QDir().mkpath(src + "/sub");
    // Through this link "alias/sub" is the folder Pictures/sub, which shows once the link is
    // resolved and not from the path's text.
    QFile::link(src, t.root() + "/alias");
    const std::pair<QString, QString> refused[] = {
        {src, src},
        {src, src + "/"},
        {src, src + "/sub"},
        {src, src + "/sub/not yet"},
        {src, t.root() + "/alias/sub"},
        {t.root() + "/missing", t.root() + "/x"},
    };
    NoProgress progress;
    for (const auto& [from, to] : refused) {
        // The question asked beforehand and the copy itself must agree on each pair.
        EXPECT_FALSE(folderCopyRefusal(from, to).isEmpty()) << from.toStdString() << " -> " << to.toStdString();
        EXPECT_THROW(copyFolder(from, to, progress), Error);
    }
    // "Pictures2" begins with the text "Pictures" but is a sibling, so a bare comparison of
    // beginnings would refuse it wrongly.
    EXPECT_TRUE(folderCopyRefusal(src, t.root() + "/Pictures2").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(src + "/sub/not yet"));
}
