/*
 * Queues answers, asks the questions that use them up in the same order, and then reads back the
 * record of what was shown. Questions asked with an empty queue are recorded as well.
 */
#include <gtest/gtest.h>
#include "platform/ui/scriptedui.h"

using hl::ScriptedUi;

TEST(ScriptedUi, AnswersInOrderAndRecordsEverything) {
    ScriptedUi ui;
    ui.answerYes();
    ui.answer(2);
    ui.answer(QStringLiteral("/tmp/pictures"));
    EXPECT_TRUE(ui.yesNo("Delete this item?", "Delete", hl::Icon::Question, 0));
    EXPECT_EQ(ui.choose("Print the sale report?", "Print", {"Yes", "Reprint", "No"}, hl::Icon::Question), 2);
    // The answer was queued without a slash at the end, and the folder comes back with one.
    EXPECT_EQ(ui.pickFolder("Pick a folder", "/", true), "/tmp/pictures/");
    ui.note("Item Saved.........", 2000, false);
    ui.message("Sale Recorded........", "Sale", hl::Icon::Information, 3000);
    // Nothing queued: answers as a cancel would.
    EXPECT_FALSE(ui.yesNo("Again?", "Again", hl::Icon::Question, 0));
    EXPECT_EQ(ui.choose("Which?", "Which", {"A"}, hl::Icon::None), -1);
    EXPECT_EQ(ui.pickFile("File", "/", {}, false), "");
    EXPECT_EQ(ui.pickFolder("Folder", "/", true), "");

    // Five calls with the queue filled and four without. Notes and messages take no answer from
    // the queue but do take a place in the record, so the note is entry 3.
    ASSERT_EQ(ui.shown().size(), 9);
    EXPECT_EQ(ui.shown()[0].title, "Delete");
    EXPECT_EQ(ui.shown()[0].kind, ScriptedUi::Kind::YesNo);
    EXPECT_EQ(ui.shown()[1].buttons, QStringList({"Yes", "Reprint", "No"}));
    EXPECT_EQ(ui.shown()[3].timeoutMs, 2000);
    EXPECT_EQ(ui.shown()[3].kind, ScriptedUi::Kind::Note);
    EXPECT_EQ(ui.shown()[4].icon, hl::Icon::Information);
    EXPECT_EQ(ui.shown()[4].timeoutMs, 3000);
    EXPECT_EQ(ui.texts().at(3), "Item Saved.........");
}
