/*
 * Checks that a collection name can lead only to a real folder directly inside the data folder,
 * first by the name's spelling and then by what is on disk.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include "support/tempfolders.h"
#include "tables/state.h"

using namespace hl;

TEST(CollectionNames, OnlyPlainLettersBecomePaths) {
    // The limit is 30 unaccented letters, matching the width of the database and lastdb fields;
    // the 31-letter name fails.
    struct { const char* name; bool ok; } cases[] = {
        {"Sample", true}, {"sample", true}, {"ANTIQUES", true}, {"abcdefghijklmnopqrstuvwxyzabcd", true},
        {"abcdefghijklmnopqrstuvwxyzabcde", false}, {"", false}, {"My Shop", false}, {"Shop2", false},
        {"..", false}, {"../etc", false}, {"a/b", false}, {"a\\b", false}, {"Caf\u00e9", false}, {" Sample", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isCollectionName(QString::fromUtf8(c.name)), c.ok) << c.name;
}

TEST(CollectionFolder, FoundIgnoringCaseDirectlyInsideTheDataFolder) {
    test::TempFolders tmp;
    const QString data = tmp.path("data/");
    QDir().mkpath(data + "sample");
    QDir().mkpath(data + "Antiques");
    QDir().mkpath(data + "ROAD");
    QDir().mkpath(tmp.path("outside/elsewhere"));
    // The link leads to an existing folder outside the data folder, and the lookup must refuse it.
    QFile::link(tmp.path("outside/elsewhere"), data + "linked");
    QFile(data + "plainfile").open(QIODevice::WriteOnly);

    struct { const char* name; QString folder; } cases[] = {
        {"Sample", data + "sample/"}, {"SAMPLE", data + "sample/"}, {"sample", data + "sample/"},
        {"ANTIQUES", data + "Antiques/"}, {"road", data + "ROAD/"}, {"Nope", {}}, {"linked", {}},
        {"plainfile", {}}, {"..", {}}, {"Sample/..", {}},
    };
    State st;
    st.datafolder = data;
    for (const auto& c : cases) {
        st.global = c.name;
        // The answer carries the spelling on disk, so SAMPLE gives sample/. cleanPath drops the
        // closing slash, which is added back unless no folder is expected.
        EXPECT_EQ(st.collectionFolder(), QDir::cleanPath(c.folder) + (c.folder.isEmpty() ? "" : "/")) << c.name;
    }
    EXPECT_EQ(findCollectionFolder(data + "missing/", "Sample"), QString());
}
