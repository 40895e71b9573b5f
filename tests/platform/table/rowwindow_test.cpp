// The rows in memory: a run of chunks read one after the other through a table larger than
// the window keeps only its last few chunks; any other reading keeps the window's worth.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "platform/table/rowwindow.h"

using hl::table::RowWindow;

namespace {

// Records of 10 bytes, 4 to a chunk, a window of 8 chunks: a run keeps half of them (a
// mebibyte would be more).
constexpr int kLen = 10, kPer = 4, kLimit = 8;

struct Reads {
    const char* what;
    qint64 tableRows;
    std::vector<qint64> chunks;     // read in this order
    std::vector<qint64> heldAfter;  // the chunks in memory after them
};

// Reads chunk c as the table would: every byte of each of its records says c.
void read(RowWindow& w, qint64 c, qint64 tableRows) {
    char* at = w.take(c, kPer, tableRows);
    std::memset(at, char('A' + c % 26), size_t(kPer * kLen));
}

} // namespace

TEST(RowWindow, ARunThroughABigTableKeepsItsLastChunksOnly) {
    const qint64 big = 100 * kPer, small = kLimit * kPer;
    const Reads cases[] = {
        {"a run through a big table", big, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {6, 7, 8, 9}},
        {"chunks read apart stay through a later run", big, {50, 70, 0, 1, 2, 3, 4, 5}, {50, 70, 2, 3, 4, 5}},
        {"a run backwards is no run", big, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {7, 6, 5, 4, 3, 2, 1, 0}},
        {"reads apart keep the window's worth", big, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90},
         {20, 30, 40, 50, 60, 70, 80, 90}},
        {"a table the window holds keeps every chunk", small, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Reads& c : cases) {
        SCOPED_TRACE(c.what);
        RowWindow w;
        w.reset(kLen, kPer, kLen * kPer * kLimit);
        for (qint64 chunk : c.chunks) read(w, chunk, c.tableRows);
        EXPECT_EQ(w.heldChunks(), c.heldAfter.size());
        for (qint64 chunk : c.heldAfter) {
            const qint64 first = w.firstOfChunk(chunk);
            ASSERT_TRUE(w.holds(first)) << "chunk " << chunk;
            ASSERT_TRUE(w.holds(first + kPer - 1)) << "chunk " << chunk;
            // Its rows are its own, not the bytes of the chunk whose memory it took.
            EXPECT_EQ(std::string(w.at(first + kPer - 1), kLen), std::string(kLen, char('A' + chunk % 26))) << "chunk " << chunk;
        }
        EXPECT_LE(w.heldChunks(), size_t(kLimit));
    }
}
