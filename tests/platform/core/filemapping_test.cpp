// Copies into a file's mapping: seen by any reader at once, refused past what the file
// holds, and a file cut short under the mapping gives a plain no, never a crash.
#include <gtest/gtest.h>
#include "platform/core/filemapping.h"
#include "support/tempfolders.h"
#ifdef Q_OS_LINUX
#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

using hl::FileMapping;

namespace {

// A file of `pages` 4 KiB pages of zeros, open for reading and writing.
int makeFile(const QString& path, int pages) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    const QByteArray zeros(4096, '\0');
    for (int i = 0; i < pages; ++i) EXPECT_EQ(::write(fd, zeros.constData(), 4096), 4096);
    return fd;
}

QByteArray readBack(const QString& path, off_t at, int size) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QByteArray b(size, '\0');
    EXPECT_EQ(::pread(fd, b.data(), size_t(size), at), size);
    ::close(fd);
    return b;
}

} // namespace

TEST(FileMapping, ACopyIsReadAtOnceAndStaysWithinTheFile) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("f.bin");
    const int fd = makeFile(path, 3);
    FileMapping m;
    m.attach(fd, 3 * 4096);
    ASSERT_TRUE(m.inUse());  // the test folder lies on a local disk
    ASSERT_TRUE(m.copy(5000, "abcd", 4));
    EXPECT_EQ(readBack(path, 5000, 4), QByteArray("abcd"));
    // Past the file's end it says no, until the file holds those bytes.
    EXPECT_FALSE(m.copy(3 * 4096 - 2, "wxyz", 4));
    const QByteArray more(4096, 'm');
    ASSERT_EQ(::pwrite(fd, more.constData(), 4096, 3 * 4096), 4096);
    m.heldAtLeast(4 * 4096);
    ASSERT_TRUE(m.copy(3 * 4096 - 2, "wxyz", 4));
    EXPECT_EQ(readBack(path, 3 * 4096 - 2, 6), QByteArray("wxyzmm"));
    // A file grown past the mapping's room is mapped again, the copies going on.
    const QByteArray big(70 << 20, 'b');
    ASSERT_EQ(::pwrite(fd, big.constData(), size_t(big.size()), 4 * 4096), big.size());
    m.heldAtLeast(4 * 4096 + quint64(big.size()));
    ASSERT_TRUE(m.copy(4 * 4096 + quint64(big.size()) - 1, "e", 1));
    EXPECT_EQ(readBack(path, 4 * 4096 + big.size() - 2, 2), QByteArray("be"));
    EXPECT_FALSE(m.faulted());
    m.detach();
    ::close(fd);
}

TEST(FileMapping, AFileCutShortUnderTheMappingGivesANo) {
    hl::test::TempFolders tmp;
    const QString path = tmp.path("f.bin");
    const int fd = makeFile(path, 4);
    FileMapping m;
    m.attach(fd, 4 * 4096);
    ASSERT_TRUE(m.copy(100, "a", 1));
    // Another program cuts the file to one page.
    const int other = ::open(QFile::encodeName(path).constData(), O_RDWR);
    ASSERT_EQ(::ftruncate(other, 4096), 0);
    ::close(other);
    EXPECT_FALSE(m.copy(3 * 4096, "abcd", 4));
    EXPECT_TRUE(m.faulted());
    EXPECT_FALSE(m.inUse());
    EXPECT_FALSE(m.copy(100, "b", 1));  // given up: the caller writes from now on
    ::close(fd);
}

// A file of two pages, its bus errors looked at in a process of their own.
class FileMappingDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        fd = makeFile(path, 2);
    }
    void TearDown() override { ::close(fd); }
    // `m` maps the file and copies into it (which installs the guard): whether that went.
    bool mappedAndCopied(FileMapping& m) {
        m.attach(fd, 2 * 4096);
        return m.copy(0, "a", 1);
    }
    hl::test::TempFolders tmp;
    const QString path = tmp.path("f.bin");
    int fd = -1;
};

// The guard answers only for its own copies: any other bus error ends the process as it
// would have (not a loop, not a jump into a copy long done).
TEST_F(FileMappingDeathTest, ABusErrorOutsideACopyStillEndsTheProgram) {
    FileMapping m;
    ASSERT_TRUE(mappedAndCopied(m));  // the guard is installed
    EXPECT_EXIT(
        {
            char* p = static_cast<char*>(::mmap(nullptr, 2 * 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
            if (::ftruncate(fd, 0) != 0) std::_Exit(3);
            p[4096] = 'x';
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGBUS), "");
}

// A bus error that a program sends (kill) is no fault of a copy: it ends the program where
// nothing handled it before, and is ignored where it was ignored, the guard staying in place.
TEST_F(FileMappingDeathTest, ABusErrorSentByAProgramIsTakenAsWithoutTheGuard) {
    EXPECT_EXIT(
        {
            FileMapping m;
            if (!mappedAndCopied(m)) std::_Exit(3);
            ::kill(::getpid(), SIGBUS);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGBUS), "");
    EXPECT_EXIT(
        {
            // Ignored before the guard came (the flags saying the handler takes details).
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            ignore.sa_flags = SA_SIGINFO;
            ::sigaction(SIGBUS, &ignore, nullptr);
            FileMapping m;
            if (!mappedAndCopied(m)) std::_Exit(3);
            ::kill(::getpid(), SIGBUS);
            if (::ftruncate(fd, 0) != 0) std::_Exit(4);
            std::_Exit(!m.copy(4096, "b", 1) && m.faulted() ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

#endif
