// The examine cursor over the generated "invest_cursor" layout: showing it
// again while shown keeps its place, sequence and bounds and only ends a
// finished decide; positions clamp onto the bounds' edges in screen units;
// without its anchor it answers 0 and takes no position.
#include <gtest/gtest.h>

#include "game/support/CursorTestSupport.h"
#include "gui/instance/cGUIInstNull.h"
#include "game/support/ScreenTestSupport.h"
#include "render/camera/sCamera.h"

namespace {

using nCursorTest::LaidOutCursor;

TEST(CursorGUI, ShowingWhileShownMovesAndRestartsNothingButEndsAFinishedDecide) {
    LaidOutCursor cursor;
    ASSERT_TRUE(cursor->hasAnchor());
    ASSERT_NE(cursor->mpPointer, nullptr);
    EXPECT_NE(cursor->mpArea, nullptr);
    EXPECT_NE(cursor->mpEviArea, nullptr);

    cursor->setBounds({20, -50, 200, 50});
    cursor->setScreenX(150.0f);
    cursor->show(true);
    EXPECT_TRUE(cursor->isShown());
    EXPECT_EQ(cursor->getScreenX(), 20.0f) << "re-centred, then clamped into the bounds";
    EXPECT_EQ(cursor->getScreenY(), 0.0f);
    EXPECT_EQ(cursor->getSequence(), uCursorGUI::SEQ_APPEAR);
    EXPECT_TRUE(cursor->isAnimating());

    cursor->setBounds({-300, -300, 300, 300});
    cursor->setScreenX(120.0f);
    cursor.mCursor.advanceFrame(1.0f);
    cursor->show(true);
    EXPECT_EQ(cursor->getScreenX(), 120.0f) << "shown already: not re-centred";
    EXPECT_EQ(cursor->getSequence(), uCursorGUI::SEQ_APPEAR);
    EXPECT_TRUE(cursor->isAnimating()) << "the appear sequence was not restarted to its end";
    EXPECT_EQ(cursor->getBounds(), (KxRect{-300, -300, 300, 300})) << "nor the bounds reset";

    cursor->playDecide();
    cursor->show(true);
    EXPECT_EQ(cursor->getSequence(), uCursorGUI::SEQ_DECIDE) << "a decide still playing goes on";
    cursor.finishSequence();
    EXPECT_FALSE(cursor->isAnimating());
    EXPECT_TRUE(cursor->isSequenceFinished());
    cursor->show(true);
    EXPECT_EQ(cursor->getSequence(), uCursorGUI::SEQ_NORMAL) << "a finished decide ends";

    cursor->hide();
    cursor->show(false);
    EXPECT_EQ(cursor->getSequence(), uCursorGUI::SEQ_NORMAL);
    EXPECT_EQ(cursor->getScreenX(), 120.0f) << "shown where it was";
}

TEST(CursorGUI, ShowingTakesTheBoundsFromTheScreenRectangle) {
    nScreenTest::Owned<sCamera> cameras{kxNew<sCamera>()};
    cameras->mScreenRect = KxRect{0, 0, 1280, 720};
    LaidOutCursor cursor;
    cursor->show(false);
    EXPECT_EQ(cursor->getBounds(), (KxRect{-640, -360, 640, 360}));
    cursor->setScreenX(5000.0f);
    EXPECT_EQ(cursor->getScreenX(), 640.0f);
}

TEST(CursorGUI, PositionsClampOntoTheEdgesInScreenUnits) {
    LaidOutCursor cursor;
    cursor->setBounds({-400, -240, 400, 240});
    struct Case {
        f32 in, x, y;
    };
    for (const Case& c : {Case{-1000.0f, -400.0f, -240.0f}, Case{1000.0f, 400.0f, 240.0f}, Case{-400.0f, -400.0f, -240.0f},
                          Case{37.5f, 37.5f, 37.5f}}) {
        cursor->setScreenX(c.in);
        cursor->setScreenY(c.in);
        EXPECT_EQ(cursor->getScreenX(), c.x) << c.in;
        EXPECT_EQ(cursor->getScreenY(), c.y) << c.in;
    }
    // Half-size screen: the anchor holds layout units, the getters screen units.
    cursor.mCursor.setResolutionAdjustFactors(1920, 1080, 960, 540);
    cursor->setScreenX(100.0f);
    EXPECT_EQ(cursor->mpAnchor->getPosX(), 200.0f);
    EXPECT_EQ(cursor->getScreenX(), 100.0f);
}

TEST(CursorGUI, OnASpotTheStateFollowsTheLookWhileShown) {
    LaidOutCursor cursor;
    struct Case {
        bool onSpot, variant;
        u32 sequence;
        bool state;
    };
    cursor->show(false);
    for (const Case& c : {Case{true, false, uCursorGUI::SEQ_SPOT, true}, Case{true, true, uCursorGUI::SEQ_SPOT_ALT, true},
                          Case{false, true, uCursorGUI::SEQ_NORMAL, false}}) {
        cursor->setOnSpot(c.onSpot, c.variant);
        EXPECT_EQ(cursor->getSequence(), c.sequence) << c.onSpot << c.variant;
        EXPECT_EQ(cursor->getState(), c.state) << c.onSpot << c.variant;
    }
    cursor->setOnSpot(true, false);
    cursor->hide();
    EXPECT_FALSE(cursor->getState()) << "hidden";
}

TEST(CursorGUI, WithoutItsAnchorTheGettersAnswerZeroAndTheSettersDoNothing) {
    uCursorGUI cursor;
    EXPECT_FALSE(cursor.hasAnchor());
    cursor.setBounds({-400, -240, 400, 240});
    cursor.setScreenX(30.0f);
    cursor.setScreenY(-30.0f);
    EXPECT_EQ(cursor.getScreenX(), 0.0f);
    EXPECT_EQ(cursor.getScreenY(), 0.0f);
    EXPECT_FALSE(cursor.isSequenceFinished()) << "no mark";
    EXPECT_FALSE(cursor.isAnimating());
    cursor.show(true);
    EXPECT_TRUE(cursor.isShown());
    EXPECT_FALSE(cursor.getState());
}

}  // namespace
