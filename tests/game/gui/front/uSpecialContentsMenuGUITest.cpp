// The extras menu without its layout: the cursor's moves over the two rows
// of three, moveTo's answer, the description line's message and a cursor
// that survives closing and reopening.
#include "game/gui/front/uSpecialContentsMenuGUI.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Menu = uSpecialContentsMenuGUI;

TEST(SpecialContentsMenuTest, EveryMoveLandsOnItsItemAndSaysItMoved) {
    using Move = bool (Menu::*)();
    const struct {
        const char* name;
        Move move;
        s32 from;
        s32 to;
    } cases[] = {
        {"left", &Menu::moveLeft, 0, 2},  {"left", &Menu::moveLeft, 3, 5},   {"left", &Menu::moveLeft, 4, 3},
        {"right", &Menu::moveRight, 2, 0}, {"right", &Menu::moveRight, 5, 3}, {"right", &Menu::moveRight, 1, 2},
        {"up", &Menu::moveUp, 1, 4},       {"up", &Menu::moveUp, 4, 1},       {"down", &Menu::moveDown, 1, 4},
        {"down", &Menu::moveDown, 4, 1},   {"down", &Menu::moveDown, 5, 2},   {"prev", &Menu::movePrev, 0, 5},
        {"prev", &Menu::movePrev, 3, 2},   {"next", &Menu::moveNext, 5, 0},   {"next", &Menu::moveNext, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(c.from));
        Menu menu;
        menu.mCursor = c.from;
        EXPECT_TRUE((menu.*c.move)());
        EXPECT_EQ(menu.mCursor, c.to);
    }
}

TEST(SpecialContentsMenuTest, MoveToAnswersTrueOnlyWhenTheCursorIsThereAlready) {
    Menu menu;
    menu.mCursor = 3;
    EXPECT_TRUE(menu.moveTo(3));
    EXPECT_EQ(menu.mCursor, 3);
    EXPECT_FALSE(menu.moveTo(1));
    EXPECT_EQ(menu.mCursor, 1);
    // Outside the six items there is nothing to move to.
    EXPECT_TRUE(menu.moveTo(6));
    EXPECT_TRUE(menu.moveTo(-1));
    EXPECT_EQ(menu.mCursor, 1);
}

TEST(SpecialContentsMenuTest, RefreshDescribesTheCursorItemWithMessageOneAfterIt) {
    Menu menu;
    EXPECT_EQ(menu.getDescriptionMessage(), -1);
    for (s32 item = 0; item < Menu::ITEM_NUM; ++item) {
        menu.mCursor = item;
        menu.refresh();
        EXPECT_EQ(menu.getDescriptionMessage(), item + 1);
    }
}

TEST(SpecialContentsMenuTest, TheCursorSurvivesCloseAndReopen) {
    Menu menu;
    menu.open(true);
    EXPECT_EQ(menu.getFlowId(), Menu::FLOW_OPEN_INTRO);
    EXPECT_TRUE(menu.isOpen());
    menu.moveRight();
    menu.moveDown();
    menu.decide();
    EXPECT_TRUE(menu.isIdle()) << "no item instance is present to animate";
    menu.close();
    EXPECT_EQ(menu.getFlowId(), Menu::FLOW_CLOSE);
    EXPECT_FALSE(menu.isOpen());
    menu.open(false);
    EXPECT_EQ(menu.getFlowId(), Menu::FLOW_OPEN);
    EXPECT_EQ(menu.mCursor, 4);
}

}  // namespace
