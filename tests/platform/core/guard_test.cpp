/*
 * Checks that an exception thrown inside guarded code ends that code, reaches the one installed
 * handler with its message and the name of the guard, and goes no further.
 */
#include <gtest/gtest.h>
#include <QList>
#include "platform/core/guard.h"
#include "platform/core/error.h"

TEST(ErrorTrap, AbandonsTheCommandAndReachesOneHandler) {
    QList<hl::TrappedError> seen;
    hl::ErrorTrap::setHandler([&](const hl::TrappedError& e) { seen << e; });
    bool after = false;
    EXPECT_FALSE(hl::ErrorTrap::guard("cmdSave", [&] {
        throw hl::Error("Field name is too long");
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_TRUE(hl::ErrorTrap::guard("cmdNext", [] {}));
    auto slot = hl::guarded("timer", [](int x) { if (x) throw std::runtime_error("boom"); });
    slot(1);
    // The clean cmdNext run adds nothing, so the two entries come from cmdSave and the timer slot;
    // the lines below index both.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].message, "Field name is too long");
    EXPECT_EQ(seen[0].program, "cmdSave");
    EXPECT_EQ(seen[1].message, "boom");

    // An error inside the handler does not loop back into it.
    int calls = 0;
    hl::ErrorTrap::setHandler([&](const hl::TrappedError&) {
        ++calls;
        hl::ErrorTrap::guard("inner", [] { throw hl::Error("again"); });
    });
    hl::ErrorTrap::guard("outer", [] { throw hl::Error("first"); });
    EXPECT_EQ(calls, 1);
    // The handler captures calls, a local of this test, by reference, so it must not stay
    // installed.
    hl::ErrorTrap::setHandler({});
}
