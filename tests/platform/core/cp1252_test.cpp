/*
 * Checks that text survives the trip to Windows-1252 bytes and back, and that characters outside
 * that set are refused rather than replaced.
 */
#include <gtest/gtest.h>
#include "platform/core/cp1252.h"

namespace cp = hl::cp1252;

TEST(Cp1252, EveryByteRoundTrips) {
    QByteArray all;
    // This includes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which Windows-1252 leaves unassigned; they
    // too must come back unchanged.
    for (int b = 0; b < 256; ++b) all.append(char(b));
    EXPECT_EQ(cp::encode(cp::decode(all)), all);
}

TEST(Cp1252, MapsTheWindowsCharacters) {
    const QString s = QString::fromUtf8("€ “Tiffany” lamp — café, £5, Œuvre");
    const QByteArray b = cp::encode(s);
    EXPECT_EQ(uchar(b[0]), 0x80);
    EXPECT_EQ(uchar(b[2]), 0x93);
    EXPECT_EQ(cp::decode(b), s);
}

TEST(Cp1252, RefusesWhatItCannotHold) {
    for (const char* text : {"Ming vase \xe4\xb8\xad", "\xf0\x9f\x8f\xba amphora", "\xce\xa9 ohm"}) {
        const QString s = QString::fromUtf8(text);
        EXPECT_FALSE(cp::canEncode(s)) << text;
        try {
            cp::encode(s, "name");
            ADD_FAILURE() << "accepted " << text;
        } catch (const cp::Unrepresentable& e) {
            EXPECT_TRUE(e.message().contains("name")) << e.message().toStdString();
        }
    }
}
