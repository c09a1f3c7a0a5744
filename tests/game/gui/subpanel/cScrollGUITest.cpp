// The scroll bar over the sample back-log bar layout: the range and the
// mappings between knob and content positions (also with nothing to
// scroll), opening, the pointer drags with their snap, and the animated
// knob move.
#include "game/gui/subpanel/cScrollGUI.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/gui/front/FrontScrollGUIs.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "gui/object/cGUIObj2D.h"

// A plain sub-panel over the scroll bar layout.
class uScrollTestPanel : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uScrollTestPanel)

public:
    explicit uScrollTestPanel(uSubPanelCtrlGUI* owner = nullptr) : uSubPanelBaseGUI(owner, nSampleData::kBacklogScrollLayout) {}
};
KX_DEFINE_CLASS(uScrollTestPanel, uSubPanelBaseGUI, 0);

namespace {

using namespace nSubPanelTest;

class ScrollGUITest : public SubPanelFixture {
protected:
    void SetUp() override {
        SubPanelFixture::SetUp();
        mpPanel = makePanel<uScrollTestPanel>();
        cGUIInstance* instance = mpPanel->findInstanceByName("i_scroll");
        ASSERT_TRUE(instance != nullptr && instance->isKindOf(&cGUIInstAnimation::DTI));
        mScroll.bind(static_cast<cGUIInstAnimation*>(instance));
        mScroll.reset();
        mScroll.setDragCallbacks(this, &ScrollGUITest::started, &ScrollGUITest::ended, false);
        mScroll.hideBar();
    }
    static void started(void* user) { ++static_cast<ScrollGUITest*>(user)->mStarts; }
    static void ended(void* user) { ++static_cast<ScrollGUITest*>(user)->mEnds; }
    void frame(const Mouse& mouse) {
        input(mouse);
        mScroll.update();
        mpPanel->advanceFrame(1.0f);
        place(mpPanel);
    }

    uScrollTestPanel* mpPanel = nullptr;
    cOptionScroll mScroll;
    u32 mStarts = 0, mEnds = 0;
};

TEST_F(ScrollGUITest, TheRangeSetsKnobAndTravelAndTheMappingsMeetAtTheEnds) {
    ASSERT_NE(mScroll.mpKnob, nullptr);
    ASSERT_NE(mScroll.mpTrack, nullptr);
    ASSERT_NE(mScroll.mpBarRoot, nullptr);
    for (cGUIObjPolygon* hit : mScroll.mpHit) EXPECT_NE(hit, nullptr);
    mScroll.setRange(300, 900, 300);
    EXPECT_FLOAT_EQ(mScroll.getKnobLength(), 100.0f);
    EXPECT_FLOAT_EQ(mScroll.getRange(), 600.0f);
    EXPECT_FLOAT_EQ(mScroll.getHalfTravel(), 210.0f);
    EXPECT_FLOAT_EQ(mScroll.knobPosOf(600.0f), 210.0f);
    EXPECT_EQ(mScroll.positionOf(-210.0f), 0);
    EXPECT_EQ(mScroll.positionOf(0.0f), 300);
    mScroll.openAt(600.0f);
    EXPECT_TRUE(mScroll.isActive());
    EXPECT_TRUE(mScroll.mpBarRoot->getVisible());
    EXPECT_FLOAT_EQ(mScroll.getKnobPosY(), 210.0f);
    EXPECT_EQ(mScroll.getScrollPos(), 600);
    EXPECT_EQ(mScroll.mpInstance->getSequenceId(), u32(cScrollGUI::SEQ_SHOWN));
}

TEST_F(ScrollGUITest, WithNothingToScrollEveryMappingIsZero) {
    struct Case {
        f32 content;
        f32 knob;
    };
    for (Case c : {Case{300.0f, 310.0f}, Case{200.0f, 300.0f}}) {
        mScroll.setRange(300, c.content, 300);
        EXPECT_FLOAT_EQ(mScroll.getKnobLength(), c.knob);
        EXPECT_FLOAT_EQ(mScroll.getRange(), 0.0f);
        for (f32 value : {0.0f, 150.0f, -1.0e30f, INFINITY, NAN}) {
            EXPECT_EQ(mScroll.knobPosOf(value), 0.0f) << c.content << " " << value;
            EXPECT_EQ(mScroll.positionOf(value), 0) << c.content << " " << value;
        }
        mScroll.openAt(500.0f);
        EXPECT_EQ(mScroll.getKnobPosY(), 0.0f);
        mScroll.scrollToEnd(4.0f);
        for (u32 f = 0; f < 5; ++f) frame(noPointer());
        EXPECT_EQ(mScroll.getKnobPosY(), 0.0f) << "the knob cannot move";
    }
}

TEST_F(ScrollGUITest, DraggingTheKnobFollowsThePointerAndTheReleaseSnapsToAWholePosition) {
    mScroll.setRange(300, 900, 300);
    mScroll.openAt(0.0f);
    const f32 x = nSampleData::kHitSize / 2;
    frame(pointer(x, 10, true, true));
    frame(pointer(x, 11, true));
    EXPECT_TRUE(mScroll.isDragging());
    EXPECT_EQ(mStarts, 1u);
    EXPECT_FLOAT_EQ(mScroll.getKnobPosY(), -210.0f) << "the grab itself moves nothing";
    frame(pointer(x, 15, true));
    frame(pointer(x, 50, true));
    EXPECT_FLOAT_EQ(mScroll.getKnobPosY(), -210.0f + 39.0f);
    EXPECT_EQ(mScroll.getCurrentPos(), mScroll.positionOf(-171.0f));
    frame(pointer(x, 50, false));
    EXPECT_FALSE(mScroll.isDragging());
    EXPECT_EQ(mEnds, 1u);
    const s32 snapped = s32(std::lround(39.0f * 600.0f / 420.0f));
    EXPECT_EQ(mScroll.getScrollPos(), snapped);
    EXPECT_NEAR(mScroll.getKnobPosY(), f32(snapped) * 420.0f / 600.0f - 210.0f, 1e-3f);
    // A drag further than the travel stops at its end.
    frame(pointer(x, 20, true, true));
    frame(pointer(x, 21, true));
    frame(pointer(x, 2000, true));
    EXPECT_FLOAT_EQ(mScroll.getKnobPosY(), 210.0f);
    frame(pointer(x, 2000, false));
    EXPECT_EQ(mScroll.getScrollPos(), 600);
}

TEST_F(ScrollGUITest, APressOffThePolygonsDragsOnlyTheContentAndOnlyWhenAllowed) {
    mScroll.setRange(300, 900, 300);
    mScroll.openAt(300.0f);
    for (bool allowed : {false, true}) {
        mScroll.resetMotion();
        mScroll.setDragCallbacks(this, &ScrollGUITest::started, &ScrollGUITest::ended, allowed);
        frame(pointer(500, 300, true, true));
        frame(pointer(500, 301, true));
        frame(pointer(500, 341, true));
        EXPECT_EQ(mScroll.isDragging(), allowed);
        // Against the pointer at half speed.
        EXPECT_FLOAT_EQ(mScroll.getKnobPosY(), allowed ? -20.0f : 0.0f);
        frame(pointer(500, 341, false));
    }
    // A pointer that stays exactly at (0, 0) has no last position.
    frame(pointer(0, 0, true, true));
    frame(pointer(0, 0, true));
    frame(pointer(0, 0, true));
    EXPECT_FALSE(mScroll.isDragging());
}

TEST_F(ScrollGUITest, ScrollingToTheEndIsLinearAndReachesTheFarEnd) {
    mScroll.setRange(300, 900, 300);
    mScroll.openAt(0.0f);
    mScroll.scrollToEnd(4.0f);
    EXPECT_TRUE(mScroll.isScrolling());
    frame(noPointer());
    frame(noPointer());
    EXPECT_FLOAT_EQ(mScroll.getKnobPosY(), 0.0f) << "half-way after half the time";
    frame(noPointer());
    frame(noPointer());
    EXPECT_FLOAT_EQ(mScroll.getKnobPosY(), 210.0f);
    EXPECT_FALSE(mScroll.isScrolling());
    mScroll.scrollToStart(2.0f);
    frame(noPointer());
    frame(noPointer());
    EXPECT_FLOAT_EQ(mScroll.getKnobPosY(), -210.0f);
}

TEST_F(ScrollGUITest, OpeningAndClosingPlayTheirSequencesWithoutMovingTheKnob) {
    mScroll.setRange(300, 900, 300);
    mScroll.openAnimated(150.0f);
    EXPECT_TRUE(mScroll.isOpening());
    const f32 knob = mScroll.getKnobPosY();
    for (u32 f = 0; f < 6; ++f) frame(noPointer());
    EXPECT_EQ(mScroll.mpInstance->getSequenceId(), u32(cScrollGUI::SEQ_SHOWN));
    EXPECT_FLOAT_EQ(mScroll.getKnobPosY(), knob);
    EXPECT_FLOAT_EQ(mScroll.getTrackLength(), 300.0f);
    mScroll.closeAnimated();
    for (u32 f = 0; f < 6; ++f) frame(noPointer());
    EXPECT_EQ(mScroll.mpInstance->getSequenceId(), u32(cScrollGUI::SEQ_OFF));
    EXPECT_FALSE(mScroll.isActive());
    EXPECT_FLOAT_EQ(mScroll.getKnobPosY(), knob);
}

}  // namespace
