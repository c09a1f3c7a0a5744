// The next-page icon: the demo icon's place after the last typed character
// on one or two lines, its bounds, and the icon's record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "game/gui/message/uNextIconGUI.h"

namespace {

using Demo = uNextIconGUI::DemoText;

// Character n of line 0 stands at 10 n, of line 1 at 7 n.
constexpr f32 kLine0[16] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150};
constexpr f32 kLine1[16] = {0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 98, 105};

Demo demo(u32 line0, u32 line1, u32 shown) {
    Demo d;
    d.mLineCount[0] = line0;
    d.mLineCount[1] = line1;
    d.mLineX[0] = kLine0;
    d.mLineX[1] = kLine1;
    d.mShown = shown;
    d.mPosX = 100.0f;
    d.mPosY = 500.0f;
    d.mCharWidth = 20.0f;
    d.mCharHeight = 30.0f;
    d.mViewWidth = 1920.0f;
    d.mViewHeight = 1080.0f;
    d.mRubyRatio = 0.5f;
    d.mRubyLineSpace = 4.0f;
    return d;
}

TEST(NextIconDemoTest, TheIconFollowsTheLastTypedCharacter) {
    struct Case {
        const char* name;
        Demo text;
        f32 x;
        f32 y;
        bool twoLines;
    };
    const Case cases[] = {
        // 100 + x of character 3, + 2 x 20; 500 - 0.3 x 30.
        {"one line", demo(10, 0, 4), 100 + 30 + 40, 500 - 9, false},
        // The farther of character 9 of line 0 (90) and character 2 of line 1 (14).
        {"two lines, line 0 farther", demo(10, 5, 13), 100 + 90 + 40, 500 + 30 * 1.2f + 4, true},
        // Line 1's character 14 at 98 beyond line 0's character 5 at 50.
        {"two lines, line 1 farther", demo(6, 16, 21), 100 + 98 + 40, 500 + 30 * 1.2f + 4, true},
        // Nothing typed: character -1 gives no position.
        {"nothing shown", demo(10, 0, 0), 100 + 40, 500 - 9, false},
        // Line 1 shorter than the shown count: only line 0's term counts.
        {"past line 1", demo(10, 2, 15), 100 + 90 + 40, 500 + 30 * 1.2f + 4, true},
    };
    for (const Case& c : cases) {
        f32 x = 0, y = 0;
        bool twoLines = false;
        uNextIconGUI::demoPosition(c.text, x, y, twoLines);
        EXPECT_FLOAT_EQ(x, c.x) << c.name;
        EXPECT_FLOAT_EQ(y, c.y) << c.name;
        EXPECT_EQ(twoLines, c.twoLines) << c.name;
    }
}

TEST(NextIconDemoTest, TheViewportScalesThePlaceAndAZeroSizeScalesByOne) {
    Demo half = demo(10, 0, 1);
    half.mViewWidth = 960.0f;
    half.mViewHeight = 540.0f;
    f32 x = 0, y = 0;
    bool twoLines = false;
    uNextIconGUI::demoPosition(half, x, y, twoLines);
    EXPECT_FLOAT_EQ(x, 200 + 0 + 40);
    EXPECT_FLOAT_EQ(y, 1000 - 9);
    Demo zero = demo(10, 0, 1);
    zero.mViewWidth = zero.mViewHeight = 0.0f;
    uNextIconGUI::demoPosition(zero, x, y, twoLines);
    EXPECT_FLOAT_EQ(x, 100 + 40);
    EXPECT_FLOAT_EQ(y, 500 - 9);
}

TEST(NextIconRecordTest, TheRecordKeepsAlphaAndModeWithinBounds) {
    uNextIconGUI icon;
    icon.mAlpha = 0.5f;
    icon.mMode = uNextIconGUI::MODE_DEMO;
    u8 record[uNextIconGUI::RECORD_BYTES] = {};
    icon.storeState(record);
    uNextIconGUI other;
    other.restoreState(record);
    EXPECT_EQ(other.mAlpha, 0.5f);
    EXPECT_EQ(other.mMode, uNextIconGUI::MODE_DEMO);
    struct Case {
        f32 alpha;
        u32 mode;
        f32 restoredAlpha;
        s32 restoredMode;
    };
    const Case cases[] = {{std::numeric_limits<f32>::quiet_NaN(), 3, 0.0f, 0},
                          {std::numeric_limits<f32>::infinity(), 0xFFFFFFFFu, 0.0f, 0},
                          {7.0f, 1, 1.0f, 1},
                          {-2.0f, 2, 0.0f, 2}};
    for (const Case& c : cases) {
        std::memcpy(record, &c.alpha, 4);
        std::memcpy(record + 4, &c.mode, 4);
        other.restoreState(record);
        EXPECT_EQ(other.mAlpha, c.restoredAlpha) << c.alpha;
        EXPECT_EQ(other.mMode, c.restoredMode) << c.mode;
    }
}

}  // namespace
