// Opcode 551's staged transitions: the QK caption row 18 and the VX rows of
// the transition table, their flag 35 and where each ends.
#include <gtest/gtest.h>

#include "game/app/sAppFlag.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/screen/sAppFade.h"
#include "game/script/commands/CommandTestSupport.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;

template <class Fixture>
u32 runToEnd(Fixture& f, u32 limit = 400) {
    u32 count = 0;
    while (f.waits() && count < limit) {
        f.mSystems.step();
        f.frames(1);
        ++count;
    }
    return count;
}

template <class Fixture>
bool masterMoving(Fixture& f) {
    const uMasterFader* master = f.mSystems.mpFade->getMasterFader();
    return master != nullptr && master->isMoving();
}

TEST_F(QKCommandTest, TheCaptionRowHoldsOrRunsItsTransition) {
    mSystems.mpGUI->open(42);
    mSystems.mpGUI->open(4);
    auto* caption = static_cast<uTogetherCaptionGUI*>(mSystems.mpGUI->peekGUI(42));
    auto* eventcut = static_cast<uEventcutGUI*>(mSystems.mpGUI->peekGUI(4));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(eventcut, nullptr);
    EXPECT_FALSE(run("S551", "18 1")) << "(18, 1) does not wait";
    EXPECT_EQ(caption->mHideWithText, 1);
    for (const char* words : {"17 0", "18 2", "-1 0"}) EXPECT_FALSE(run("S551", words)) << words;
    eventcut->setMainFrontMode(1);
    EXPECT_TRUE(run("S551", "18 0"));
    const u32 frames = runToEnd(*this);
    EXPECT_GE(frames, 16u) << "a pause of 15 frames first";
    EXPECT_LT(frames, 30u);
    EXPECT_EQ(mSystems.mpFade->getMasterFader()->getCurrent().w, 1.0f) << "white at once";
    EXPECT_FALSE(eventcut->isFrontMode()) << "the picture goes back behind the stage";
}

TEST_F(VXCommandTest, StagedTransitionsEndWhereTheirRowsSay) {
    EXPECT_TRUE(run("S551", "5 0"));
    runToEnd(*this);
    ASSERT_FALSE(waits());
    ASSERT_GT(mSystems.mpFade->getMasterFader()->getCurrent().w, 0.0f) << "faded out";
    EXPECT_TRUE(run("S551", "5 1"));
    mSystems.step();
    frames(1);
    EXPECT_FALSE(waits()) << "row 5 back in ends in its first frame";
    EXPECT_TRUE(masterMoving(*this)) << "while the fade back in runs";
    runToEnd(*this);
    mSystems.step(300);

    for (const char* words : {"3 2", "14 0", "-1 1", "2147483647 0"}) {
        EXPECT_TRUE(run("S551", words));
        frames(1);
        EXPECT_FALSE(waits()) << words << " ends at once";
    }
    EXPECT_FALSE(masterMoving(*this)) << "without a fade";

    sAppFlag& flags = *mSystems.mpFlag;
    flags.setFlag(0, 35, true);
    EXPECT_TRUE(run("S551", "7 0"));
    frames(1);
    EXPECT_FALSE(flags.getFlag(0, 35)) << "row 7 out clears flag 35 in its first frame";
    EXPECT_TRUE(waits());
    runToEnd(*this);

    EXPECT_TRUE(run("S551", "6 1"));
    u32 count = 0;
    while (waits() && count < 400) {
        EXPECT_FALSE(flags.getFlag(0, 35)) << "set only at the end, frame " << count;
        mSystems.step();
        frames(1);
        ++count;
    }
    EXPECT_FALSE(waits());
    EXPECT_TRUE(flags.getFlag(0, 35));
}

}  // namespace
