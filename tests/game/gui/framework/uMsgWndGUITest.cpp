// The message window without a layout: its fade in and out frame by frame
// with its open test, the routines that return to idle on their own, the
// settled-state queries of both sets and the 80-byte record with its
// children and its bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/gui/message/uNextIconGUI.h"

namespace {

template <class T, class... Args>
T* makeUnit(Args... args) {
    void* block = kxAllocatorOf(&T::DTI)->allocTagged(sizeof(T), 32, T::DTI.getId());
    return ::new (block) T(args...);
}

void putWord(u8* record, u32 at, u32 value) { std::memcpy(record + at, &value, sizeof value); }
void putFloat(u8* record, u32 at, f32 value) { std::memcpy(record + at, &value, sizeof value); }
u32 wordAt(const u8* record, u32 at) {
    u32 value = 0;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

class MsgWndGUITest : public ::testing::Test {
protected:
    void TearDown() override {
        kxDelete(mpCaption);
        kxDelete(mpIcon);
        kxDelete(mpTag);
        kxDelete(mpWindow);
        kxDelete(mpLauncher);
    }
    void attach() { mpWindow->attachChildren(mpTag, mpIcon, mpCaption); }

    sLauncher* mpLauncher = kxNew<sLauncher>();
    uMsgWndGUI* mpWindow = kxNew<uMsgWndGUI>();
    uNameTagGUI* mpTag = makeUnit<uNameTagGUI>(mpWindow, 0);
    uNextIconGUI* mpIcon = makeUnit<uNextIconGUI>(0);
    uMsgCaptionGUI* mpCaption = makeUnit<uMsgCaptionGUI>(mpWindow);
};

TEST_F(MsgWndGUITest, OpeningAtDeltaOneShowsTextInTheThirdFrameAndSettlesInTheFifth) {
    attach();
    mpCaption->setShown(true);  // so that open leaves the text byte alone
    mpWindow->setStyle(uMsgWndGUI::STYLE_FOLLOW);
    EXPECT_TRUE(mpWindow->isVivible());
    EXPECT_FALSE(mpWindow->isOpen()) << "made, never opened";
    mpWindow->open(false);
    EXPECT_TRUE(mpWindow->isOpen()) << "opening from nothing";
    EXPECT_EQ(mpWindow->mTextShown, 0);
    const struct {
        f32 alpha;
        u8 text;
        u8 routine;
    } frames[] = {{0.25f, 0, 1}, {0.5f, 0, 1}, {0.75f, 1, 1}, {1.0f, 1, 1}, {1.0f, 1, 5}};
    for (u32 i = 0; i < std::size(frames); ++i) {
        mpWindow->move();
        EXPECT_FLOAT_EQ(mpWindow->mAlphaScale, frames[i].alpha) << "frame " << i + 1;
        EXPECT_EQ(mpWindow->mTextShown, frames[i].text) << "frame " << i + 1;
        EXPECT_EQ(mpWindow->getRoutine(), frames[i].routine) << "frame " << i + 1;
        EXPECT_EQ(mpIcon->mAlpha, mpWindow->mAlphaScale) << "the next icon follows the opacity";
    }
    EXPECT_TRUE(mpWindow->isSteady());
}

TEST_F(MsgWndGUITest, ClosingClearsTheTextBelowHalfAndEndsAtZero) {
    mpWindow->open(true);
    mpWindow->mTextShown = 1;
    EXPECT_FLOAT_EQ(mpWindow->mAlphaScale, 1.0f);
    mpWindow->close(false);
    const struct {
        f32 alpha;
        u8 text;
        u8 routine;
    } frames[] = {{0.75f, 1, 2}, {0.5f, 1, 2}, {0.25f, 0, 2}, {0.0f, 0, 2}, {0.0f, 0, 5}};
    for (u32 i = 0; i < std::size(frames); ++i) {
        mpWindow->move();
        EXPECT_FLOAT_EQ(mpWindow->mAlphaScale, frames[i].alpha) << "frame " << i + 1;
        EXPECT_EQ(mpWindow->mTextShown, frames[i].text) << "frame " << i + 1;
        EXPECT_EQ(mpWindow->getRoutine(), frames[i].routine) << "frame " << i + 1;
        EXPECT_EQ(mpWindow->isOpen(), frames[i].alpha > 0.0f) << "open until faded out, frame " << i + 1;
    }
    mpWindow->open(true);
    EXPECT_TRUE(mpWindow->isOpen());
    mpWindow->close(true);
    EXPECT_EQ(mpWindow->mAlphaScale, 0.0f);
    EXPECT_EQ(mpWindow->getRoutine(), uMsgWndGUI::RNO_IDLE);
    EXPECT_FALSE(mpWindow->isOpen()) << "closed at once";
}

TEST_F(MsgWndGUITest, OpenMarksTheTextShownOnlyWhileTheCaptionIsHidden) {
    mpWindow->open(false);
    EXPECT_EQ(mpWindow->mTextShown, 0) << "no caption";
    attach();
    mpWindow->open(false);
    EXPECT_EQ(mpWindow->mTextShown, 1) << "caption hidden";
}

TEST_F(MsgWndGUITest, RoutinesAndSubStatesReturnOnTheirOwn) {
    const struct {
        u8 routine, style;
        u8 routineAfter, styleAfter;
    } rows[] = {
        {0, 0, 5, 3},  // new
        {3, 3, 5, 3},  // caption effect
        {4, 3, 5, 3},  // window effect
        {6, 3, 5, 3},  // a flash without its instance has nothing to wait for
        {5, 1, 5, 4},  // the picture sequence, then held
        {5, 2, 5, 3},  // restyled
        {5, 5, 5, 7},  // closing sequence, waited for in the same frame
        {1, 5, 1, 5},  // the closing sequence waits while the window opens
        {5, 7, 5, 7},
    };
    for (const auto& row : rows) {
        mpWindow->mRno = row.routine | u32(row.style) << 8;
        mpWindow->mAlphaScale = 0.5f;
        mpWindow->mBaseCoord[1] = 7.0f;
        mpWindow->move();
        EXPECT_EQ(mpWindow->getRoutine(), row.routineAfter) << int(row.routine) << "/" << int(row.style);
        EXPECT_EQ(mpWindow->getStyle(), row.styleAfter) << int(row.routine) << "/" << int(row.style);
        if (row.routine == 3 || row.routine == 4) {
            EXPECT_EQ(mpWindow->mBaseCoord[1], 0.0f) << "the effects reset the base";
        }
    }
}

TEST_F(MsgWndGUITest, SettledQueriesFollowTheSet) {
    attach();
    mpTag->setStyleState(uNameTagGUI::STYLE_IDLE);
    const struct {
        s32 set;
        u8 routine, style;
        f32 alpha;
        bool steady, changing, closing;
    } rows[] = {
        {1, 5, 3, 1.0f, true, false, false},  {1, 5, 4, 1.0f, true, false, false},
        {1, 5, 7, 1.0f, true, true, true},    {2, 5, 7, 1.0f, true, false, true},
        {2, 5, 5, 1.0f, false, true, true},   {2, 5, 6, 1.0f, false, true, true},
        {1, 1, 3, 1.0f, false, true, false},  {1, 2, 3, 1.0f, false, true, false},
        {1, 0, 3, 1.0f, false, true, false},  {1, 6, 3, 0.75f, false, true, false},
        {3, 1, 0, 0.0f, false, false, false},
    };
    for (const auto& row : rows) {
        mpLauncher->changeEpisodeSet(row.set);
        mpWindow->mRno = row.routine | u32(row.style) << 8;
        mpWindow->mAlphaScale = row.alpha;
        EXPECT_EQ(mpWindow->isSteady(), row.steady) << row.set << " " << int(row.routine) << "/" << int(row.style);
        EXPECT_EQ(mpWindow->isChanging(), row.changing) << row.set << " " << int(row.routine) << "/" << int(row.style);
        EXPECT_EQ(mpWindow->isClosing(), row.closing) << int(row.style);
    }
    mpLauncher->changeEpisodeSet(1);
    mpWindow->mRno = 5 | 3u << 8;
    mpTag->setStyleState(uNameTagGUI::STYLE_RESTYLING);
    EXPECT_TRUE(mpWindow->isChanging()) << "the name tag still changes";
}

TEST_F(MsgWndGUITest, RecordPlacesEveryPartAtItsOffsetAndRestoresItself) {
    attach();
    mpWindow->mRno = 5 | 4u << 8;
    mpWindow->mAlphaScale = 0.5f;
    mpWindow->mBaseCoord[0] = 1.5f;
    mpWindow->mBaseCoord[1] = -2.0f;
    mpWindow->mBaseCoord[2] = 3.0f;
    mpWindow->mMarkerShown = 1;
    mpWindow->mTextShown = 1;
    mpTag->mPendingID = 7;
    mpIcon->mAlpha = 0.25f;
    mpIcon->mMode = uNextIconGUI::MODE_DEMO;
    mpCaption->mShown = 1;
    u8 record[uMsgWndGUI::RECORD_BYTES];
    std::memset(record, 0xEE, sizeof record);
    mpWindow->storeState(record);
    EXPECT_EQ(wordAt(record, 0), 5u);
    EXPECT_EQ(wordAt(record, 4), 4u);
    u8 expected[16];
    mpTag->storeState(expected);
    EXPECT_EQ(std::memcmp(record + 12, expected, 16), 0);
    mpIcon->storeState(expected);
    EXPECT_EQ(std::memcmp(record + 28, expected, 8), 0);
    mpCaption->storeState(expected);
    EXPECT_EQ(std::memcmp(record + 36, expected, 8), 0);
    EXPECT_EQ(wordAt(record, 60), 0u);
    EXPECT_EQ(record[64], 1);
    EXPECT_EQ(record[65], 1);
    for (u32 at : {44u, 45u, 46u, 47u, 66u, 79u}) EXPECT_EQ(record[at], 0xEE) << "byte " << at << " is not written";

    uMsgWndGUI* other = kxNew<uMsgWndGUI>();
    uNameTagGUI* tag = makeUnit<uNameTagGUI>(other, 0);
    uNextIconGUI* icon = makeUnit<uNextIconGUI>(0);
    uMsgCaptionGUI* caption = makeUnit<uMsgCaptionGUI>(other);
    other->attachChildren(tag, icon, caption);
    other->restoreState(record);
    u8 again[uMsgWndGUI::RECORD_BYTES];
    std::memset(again, 0xEE, sizeof again);
    other->storeState(again);
    EXPECT_EQ(std::memcmp(record, again, sizeof record), 0) << "a stored record restores byte for byte";
    EXPECT_EQ(tag->mPendingID, 7);
    EXPECT_EQ(icon->mMode, uNextIconGUI::MODE_DEMO);
    EXPECT_TRUE(caption->isShownFlag());
    kxDelete(caption);
    kxDelete(icon);
    kxDelete(tag);
    kxDelete(other);
}

TEST_F(MsgWndGUITest, RestoreKeepsRoutinesFloatsAndBytesInRange) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    const struct {
        u32 routine, style;
        f32 alpha, base;
        u8 flag;
        u8 routineAfter, styleAfter;
        f32 alphaAfter, baseAfter;
    } rows[] = {
        {6, 7, 0.5f, 4.0f, 1, 6, 7, 0.5f, 4.0f},        // in range: kept
        {7, 8, 0.5f, 4.0f, 1, 5, 3, 0.5f, 4.0f},        // just outside the tables: idle
        {0x103, 0xFFFFFF02, 2.0f, -inf, 9, 3, 2, 1.0f, 0.0f},  // low bytes only; opacity clamped
        {0xFF, 0xFF, -1.0f, nan, 0, 5, 3, 0.0f, 0.0f},
        {5, 3, nan, inf, 0, 5, 3, 0.0f, 0.0f},
    };
    for (const auto& row : rows) {
        u8 record[uMsgWndGUI::RECORD_BYTES] = {};
        putWord(record, 0, row.routine);
        putWord(record, 4, row.style);
        putFloat(record, 8, row.alpha);
        for (u32 i = 0; i < 3; ++i) putFloat(record, 48 + 4 * i, row.base);
        record[64] = record[65] = row.flag;
        mpWindow->restoreState(record);
        EXPECT_EQ(mpWindow->getRoutine(), row.routineAfter) << row.routine;
        EXPECT_EQ(mpWindow->getStyle(), row.styleAfter) << row.style;
        EXPECT_EQ(mpWindow->mAlphaScale, row.alphaAfter) << row.alpha;
        for (u32 i = 0; i < 3; ++i) EXPECT_EQ(mpWindow->mBaseCoord[i], row.baseAfter) << row.base;
        EXPECT_EQ(mpWindow->mBaseCoord[3], 0.0f) << "the vector's fourth word";
        EXPECT_EQ(mpWindow->mMarkerShown, row.flag != 0 ? 1 : 0);
        EXPECT_EQ(mpWindow->mTextShown, row.flag != 0 ? 1 : 0);
    }
}

}  // namespace
