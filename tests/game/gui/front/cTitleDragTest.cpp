// The title lists' drags as arithmetic: the carousel committing a step at
// half a slot (once per slot, not once per frame), flicks limited by the
// unlocked episodes, the offset easing back to rest and the step settling
// there; the chapter list moving by whole rows in each layout's direction
// and stopping at its first and last windows.
#include "game/gui/front/cTitleDrag.h"

#include <gtest/gtest.h>

namespace {

constexpr f32 kSlots[cCarouselDrag::RECORD_NUM] = {-2132.0f, -1066.0f, 0.0f, 1066.0f, 2132.0f};

cCarouselDrag::Input pointerAt(f32 x, f32 scale = 1.0f) {
    cCarouselDrag::Input input;
    input.mOn = true;
    input.mX = x;
    input.mScale = scale;
    return input;
}

cCarouselDrag::Input released() { return cCarouselDrag::Input{}; }

// Steps without the pointer until the drag has come to rest.
cCarouselDrag::Result settle(cCarouselDrag& drag) {
    cCarouselDrag::Result result;
    for (s32 frame = 0; frame < 32 && drag.isDragging(); ++frame) result = drag.step(released());
    return result;
}

TEST(cCarouselDragTest, OffsetFollowsThePointerScaledWithADeadZone) {
    struct Case {
        f32 pointerX;
        f32 scale;
        s32 offset;
    };
    const Case cases[] = {
        {90.0f, 1.0f, 0},       // inside the dead zone
        {84.0f, 1.0f, 0},       // exactly 16 still counts as rest
        {83.0f, 1.0f, 17},      // just past it
        {-100.0f, 2.0f, 100},   // pixels over the screen scale
        {300.0f, 1.0f, -200},   // the other way
        {-433.0f, 1.0f, 533},   // half a slot is not yet a step
    };
    for (const Case& c : cases) {
        cCarouselDrag drag;
        drag.begin(100.0f, kSlots);
        const cCarouselDrag::Result result = drag.step(pointerAt(c.pointerX, c.scale));
        EXPECT_EQ(drag.getOffset(), c.offset) << c.pointerX;
        EXPECT_EQ(result.mCommitted, 0) << c.pointerX;
        EXPECT_FLOAT_EQ(drag.recordX(2), f32(-c.offset)) << c.pointerX;
    }
}

TEST(cCarouselDragTest, HalfASlotCommitsOneStepThatHoldsWhileThePointerStays) {
    cCarouselDrag drag;
    drag.begin(0.0f, kSlots);
    // Dragged 600 units to the right of the start: a left step.
    EXPECT_EQ(drag.step(pointerAt(600.0f)).mCommitted, -1);
    EXPECT_EQ(drag.getOffset(), -600 + 1066);
    // The records have not jumped: their stored places moved with the offset.
    EXPECT_FLOAT_EQ(drag.recordX(2), 600.0f);
    // The pointer held there commits nothing more.
    for (s32 frame = 0; frame < 3; ++frame) EXPECT_EQ(drag.step(pointerAt(600.0f)).mCommitted, 0);
    EXPECT_EQ(drag.getOffset(), 466);
    EXPECT_FLOAT_EQ(drag.recordX(2), 600.0f);
    // Back past the start by more than half a slot again: a right step.
    EXPECT_EQ(drag.step(pointerAt(-10.0f)).mCommitted, 1);
    EXPECT_EQ(drag.getDirection(), cCarouselDrag::RIGHT);
    EXPECT_FALSE(drag.step(released()).mSettled);
    const cCarouselDrag::Result rest = settle(drag);
    EXPECT_TRUE(rest.mSettled);
    EXPECT_FALSE(drag.isDragging());
    EXPECT_EQ(drag.getOffset(), 0);
}

TEST(cCarouselDragTest, ACommitHoldsUnderAScaledPointerToo) {
    cCarouselDrag drag;
    drag.begin(0.0f, kSlots);
    EXPECT_EQ(drag.step(pointerAt(-1100.0f, 2.0f)).mCommitted, 1);
    EXPECT_EQ(drag.step(pointerAt(-1100.0f, 2.0f)).mCommitted, 0);
    EXPECT_EQ(drag.getOffset(), 550 - 1066);
}

TEST(cCarouselDragTest, AFlickAtReleaseStepsOnlyTowardsOfferedEpisodes) {
    struct Case {
        bool flickRight;
        bool mayStepLeft;
        bool mayStepRight;
        s32 committed;
    };
    const Case cases[] = {
        {true, true, true, -1},
        {true, false, true, 0},   // cursor at the highest unlocked episode
        {false, true, true, 1},
        {false, true, false, 0},  // cursor at episode 0
    };
    for (const Case& c : cases) {
        cCarouselDrag drag;
        drag.begin(0.0f, kSlots);
        drag.step(pointerAt(0.0f));
        cCarouselDrag::Input input;
        input.mFlickRight = c.flickRight;
        input.mFlickLeft = !c.flickRight;
        input.mMayStepLeft = c.mayStepLeft;
        input.mMayStepRight = c.mayStepRight;
        EXPECT_EQ(drag.step(input).mCommitted, c.committed);
        EXPECT_FALSE(drag.isHeld());
        EXPECT_EQ(settle(drag).mSettled, c.committed != 0);
    }
}

TEST(cCarouselDragTest, TheOffsetHalvesToRestAndAPressThenBeginsAgain) {
    cCarouselDrag drag;
    drag.begin(0.0f, kSlots);
    drag.step(pointerAt(-400.0f));
    drag.step(released());
    const s32 offsets[] = {200, 100, 50, 25};
    for (s32 offset : offsets) {
        drag.step(released());
        EXPECT_EQ(drag.getOffset(), offset);
    }
    cCarouselDrag::Input press;
    press.mTrigger = true;
    const cCarouselDrag::Result result = drag.step(press);
    EXPECT_EQ(drag.getOffset(), 0);
    EXPECT_TRUE(result.mPressedAgain);
    EXPECT_FALSE(result.mSettled);
    EXPECT_FALSE(drag.isDragging());
}

TEST(cCarouselDragTest, ShadesDimTheRecordLeavingTheMiddle) {
    cCarouselDrag drag;
    drag.begin(0.0f, kSlots);
    EXPECT_FLOAT_EQ(drag.cursorShade(), 1.0f);
    EXPECT_FLOAT_EQ(drag.neighbourShade(), 0.7f);
    drag.step(pointerAt(-533.0f));
    EXPECT_NEAR(drag.cursorShade(), 0.85f, 1e-4f);
    EXPECT_NEAR(drag.neighbourShade(), 0.85f, 1e-4f);
    EXPECT_FLOAT_EQ(drag.recordX(-1), 0.0f);
    EXPECT_FLOAT_EQ(drag.recordX(5), 0.0f);
}

TEST(cCarouselDragTest, NothingHappensWithoutADrag) {
    cCarouselDrag drag;
    const cCarouselDrag::Result result = drag.step(pointerAt(-2000.0f));
    EXPECT_EQ(result.mCommitted, 0);
    EXPECT_EQ(drag.getOffset(), 0);
}

// ---- chapter list ----

cChapterListDrag::Shape shapeOf(bool japanese, s32 last) {
    cChapterListDrag::Shape shape;
    shape.mJapanese = japanese;
    shape.mLast = last;
    return shape;
}

TEST(cChapterListDragTest, WholeRowsMoveTheFirstChapterInEachLayoutsDirection) {
    struct Case {
        bool japanese;
        s32 last;
        s32 first;
        f32 coord;
        s32 moved;
        s32 firstAfter;
        f32 offsetAfter;
    };
    const Case cases[] = {
        {true, 16, 0, 10.0f, 0, 0, 0.0f},        // not yet a drag
        {true, 16, 0, 100.0f, 0, 0, 100.0f},     // later chapters come in from the right
        {true, 16, 0, 330.0f, 2, 2, 10.0f},      // two rows of 160
        {true, 16, 3, -170.0f, 1, 2, -10.0f},
        {true, 16, 0, -100.0f, 0, 0, 0.0f},      // nothing before the first chapter
        {true, 16, 10, 100.0f, 0, 10, 0.0f},     // the last window already shows
        {true, 16, 8, 500.0f, 2, 10, 0.0f},      // stops at the last window
        {false, 10, 0, -310.0f, 2, 2, -10.0f},   // English: later chapters from below
        {false, 10, 2, 160.0f, 1, 1, 10.0f},
        {false, 10, 0, 100.0f, 0, 0, 0.0f},
        {false, 10, 5, -800.0f, 1, 6, 0.0f},     // stops at first 6 (chapters 6-10)
    };
    for (const Case& c : cases) {
        cChapterListDrag drag;
        s32 first = c.first;
        drag.begin(0.0f);
        EXPECT_EQ(drag.step(shapeOf(c.japanese, c.last), c.coord, first), c.moved) << c.coord;
        EXPECT_EQ(first, c.firstAfter) << c.coord;
        EXPECT_FLOAT_EQ(drag.getOffset(), c.offsetAfter) << c.coord;
    }
}

TEST(cChapterListDragTest, AListThatFitsNeverDrags) {
    const cChapterListDrag::Shape shapes[] = {shapeOf(true, 6), shapeOf(false, 4), shapeOf(true, -1)};
    for (const cChapterListDrag::Shape& shape : shapes) {
        cChapterListDrag drag;
        s32 first = 0;
        drag.begin(0.0f);
        EXPECT_EQ(drag.step(shape, 900.0f, first), 0);
        EXPECT_EQ(drag.step(shape, -900.0f, first), 0);
        EXPECT_EQ(first, 0);
        EXPECT_FALSE(drag.isDragging());
    }
}

TEST(cChapterListDragTest, AtAStopThePointerCarriesOnFromWhereItIs) {
    cChapterListDrag drag;
    const cChapterListDrag::Shape shape = shapeOf(true, 8);  // last window from first 2
    s32 first = 0;
    drag.begin(0.0f);
    EXPECT_EQ(drag.step(shape, 700.0f, first), 2);
    EXPECT_EQ(first, 2);
    // Turning back moves rows back at once instead of from the old start.
    EXPECT_EQ(drag.step(shape, 520.0f, first), 1);
    EXPECT_EQ(first, 1);
}

TEST(cChapterListDragTest, AReleasedDragEasesOffAndEnds) {
    cChapterListDrag drag;
    const cChapterListDrag::Shape shape = shapeOf(true, 16);
    s32 first = 0;
    drag.begin(0.0f);
    drag.step(shape, 100.0f, first);
    EXPECT_TRUE(drag.isDragging());
    drag.release();
    const f32 offsets[] = {50.0f, 25.0f, 12.5f, 6.25f, 3.125f, 1.5625f};
    for (f32 offset : offsets) {
        drag.step(shape, 0.0f, first);
        EXPECT_FLOAT_EQ(drag.getOffset(), offset);
        EXPECT_FALSE(drag.hasEnded());
    }
    drag.step(shape, 0.0f, first);
    EXPECT_FLOAT_EQ(drag.getOffset(), 0.0f);
    EXPECT_FALSE(drag.isDragging());
    EXPECT_TRUE(drag.hasEnded());
    EXPECT_EQ(first, 0);
}

}  // namespace
