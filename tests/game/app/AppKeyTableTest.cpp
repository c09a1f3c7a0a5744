// The key and button tables: key lookup and capture lists, icon cells of the
// pad and keyboard layouts, the icon of what a button is bound to, and the
// key-configuration rows as the pad applies them.
#include "game/app/AppKeyTable.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>

#include "app/input/sKeyboard.h"
#include "game/app/sAppPad.h"
#include "platform/win/WindowSystem.h"

namespace nAppKeyTableTest {

using namespace nAppKeyTable;

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

using Rect = std::array<f32, 4>;
Rect iconRect(s32 index, s32 layout) {
    Rect rect{-1, -1, -1, -1};
    getButtonIconRect(rect.data(), index, layout);
    return rect;
}
Rect cellRect(f32 column, f32 row) { return {64 * column, 64 * row, 64 * column + 64, 64 * row + 64}; }

TEST(AppKeyTable, KeysAreFoundByCodeAndTheUnassignableOnesAreNot) {
    const std::pair<u32, s32> cases[] = {
        {13, -1},  {27, -1}, {9, -1},   {16, -1}, {123, -1}, {186, -1}, {0, -1}, {0x10000 + 32, -1},  // not assignable
        {49, 0},   {48, 9},  {81, 10},  {77, 35}, {112, 36}, {122, 46}, {32, 47}, {8, 48},
        {38, 55},  {39, 58}, {96, 59},  {99, 62}, {100, 63}, {105, 68},
    };
    for (const auto& [code, index] : cases) EXPECT_EQ(findKeyIndex(code), index) << code;
}

TEST(AppKeyTable, TheScanListRisesAndHoldsEveryAssignableKey) {
    for (u32 i = 1; i < SCAN_KEY_NUM; ++i) EXPECT_LT(kScanKeys[i - 1], kScanKeys[i]) << i;
    EXPECT_EQ(kScanKeys.front(), 3);
    EXPECT_EQ(kScanKeys.back(), 226);
    const std::set<u32> scanned(kScanKeys.begin(), kScanKeys.end());
    EXPECT_TRUE(scanned.count(13) && scanned.count(27)) << "Enter and Escape are scanned, to be refused";
    for (const cAssignableKey& key : kKeys) EXPECT_TRUE(scanned.count(key.mCode)) << key.mName;
}

TEST(AppKeyTable, KeyRowsHaveDistinctAssignableDefaultsAndEachButtonOnce) {
    std::set<u32> defaults, buttons;
    for (const cKeyRow& row : kKeyRows) {
        EXPECT_GE(findKeyIndex(row.mDefaultKey), 0) << row.mButton;
        EXPECT_TRUE(defaults.insert(row.mDefaultKey).second) << row.mDefaultKey;
        EXPECT_TRUE(buttons.insert(row.mButton).second) << row.mButton;
        for (u32 i = 0; i < row.mFurtherNum; ++i) EXPECT_TRUE(buttons.insert(row.mFurther[i]).second) << row.mFurther[i];
    }
}

TEST(AppKeyTable, IconCellsOfTheKeyboardAndPadLayouts) {
    struct Case {
        s32 index, layout;
        Rect rect;
    };
    const Case cases[] = {
        {0, 4, cellRect(0, 0)},    {9, 4, cellRect(1, 1)},    {62, 4, {384, 448, 448, 512}},  // first sheet
        {63, 4, {0, 0, 64, 64}},   {68, 4, cellRect(5, 0)},                                   // second sheet
        {0, 0, cellRect(1, 2)},    {12, 2, cellRect(2, 0)},   {13, 0, cellRect(0, 0)},  {14, 3, cellRect(1, 0)},
        {13, 1, cellRect(1, 0)},   {14, 1, cellRect(0, 0)},   {15, 1, cellRect(3, 0)},  {23, 1, cellRect(6, 3)},
        {24, 0, cellRect(1, 2)},   {25, 0, cellRect(0, 0)},                              // the 26th cell
        // Outside the tables: the cell (0, 0).
        {69, 4, cellRect(0, 0)},   {-1, 4, cellRect(0, 0)},   {26, 0, cellRect(0, 0)},  {-1, 1, cellRect(0, 0)},
        {3, 5, cellRect(0, 0)},    {3, -1, cellRect(0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(iconRect(c.index, c.layout), c.rect) << c.index << " in layout " << c.layout;
    for (s32 bit = 0; bit < s32(PAD_CELL_NUM); ++bit) {
        if (bit == 13 || bit == 14) continue;
        EXPECT_EQ(iconRect(bit, 1), iconRect(bit, 0)) << bit;
    }
}

TEST(AppKeyTable, PadBitNamesAndTheirCopies) {
    EXPECT_STREQ(padBitName(0, 0), "VASK_PAD_SELECT");
    EXPECT_STREQ(padBitName(24, 1), "VASK_PAD_SELECT");
    EXPECT_STREQ(padBitName(13, 1), "VASK_PAD_RIGHT");
    const char* const third[] = {"VASK_PAD_LEFT", "VASK_PAD_RIGHT", "VASK_PAD_BOTTOM", "VASK_PAD_UP"};
    for (u32 bit = 12; bit <= 15; ++bit) EXPECT_STREQ(padBitName(bit, 2), third[bit - 12]) << bit;
    EXPECT_STREQ(padBitName(16, 2), "VASK_PAD_L_STICK_UP");
    EXPECT_EQ(padBitName(25, 0), nullptr);
    EXPECT_EQ(padBitName(0, 3), nullptr);
}

class AppKeyTableBindingTest : public ::testing::Test {
protected:
    AppKeyTableBindingTest() {
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        mKeyboard.reset(kxNew<sKeyboard>());
        mPads.reset(kxNew<sAppPad>());
        // No device: sPad's own step leaves the pad words to the test.
        for (sPad::Pad& pad : mPads->mPad) pad.Be_flag = 0;
        mPads->setup();
    }
    ~AppKeyTableBindingTest() override {
        mPads.reset();
        mKeyboard.reset();
    }
    void press(u8 key, bool trigger) {
        mKeyboard->On[key / 32] |= 1u << (key % 32);
        if (trigger) mKeyboard->Trg[key / 32] |= 1u << (key % 32);
    }
    void releaseKeys() {
        for (u32 i = 0; i < 8; ++i) mKeyboard->On[i] = mKeyboard->Trg[i] = 0;
    }

    std::unique_ptr<nWin::System> mWindows;
    Owned<sKeyboard> mKeyboard;
    Owned<sAppPad> mPads;
};

TEST_F(AppKeyTableBindingTest, ButtonIconsFollowTheBoundPadBitsAndKeys) {
    mPads->mPadMask[14] = 0;
    mPads->mPadMask[15] = 0x30000;
    struct Case {
        s32 button, layout, index;
    };
    const Case cases[] = {
        {0, 0, 14},  {1, 3, 13},  {15, 2, 16},                  // lowest bound bit
        {14, 0, 0},                                            // no pad bit: the select cell
        {0, 4, 47},  {1, 4, 29},                               // Space, Z
        {44, 4, 55}, {47, 4, 57},                              // one step: 44 shows 21's Up
        {21, 4, 11}, {24, 4, 20},                              // 21 shows 17's W, 24 shows 20's A
        {14, 4, 0},                                            // no key bound
        {61, 0, 0},  {-1, 4, 0},  {0, 5, 0},   {0, -1, 0},     // outside the pad and the layouts
    };
    for (const Case& c : cases) EXPECT_EQ(getButtonIconIndex(c.button, c.layout), c.index) << c.button << "/" << c.layout;

    mPads->assignKey(12, 'Q');  // row 12 binds button 21
    EXPECT_EQ(getButtonIconIndex(44, 4), 10);
    EXPECT_EQ(getButtonIconIndex(21, 4), 11) << "21 still shows the key of 17";
    mPads->mKey[1] = 123;  // F12 is not assignable
    EXPECT_EQ(getButtonIconIndex(1, 4), 0);
}

TEST_F(AppKeyTableBindingTest, OnlyAssignableKeysPressedThisFrameCountAsTriggered) {
    EXPECT_FALSE(isAnyKeyTriggered());
    for (u8 key : {u8(13), u8(27), u8(123), u8(16)}) {
        press(key, true);
        EXPECT_FALSE(isAnyKeyTriggered()) << int(key);
        releaseKeys();
    }
    press('Q', false);
    EXPECT_FALSE(isAnyKeyTriggered()) << "held from before";
    EXPECT_TRUE(isAnyKeyOn());
    press(105, true);
    EXPECT_TRUE(isAnyKeyTriggered());
}

TEST_F(AppKeyTableBindingTest, ARowsKeyReachesItsButtonAndItsFurtherButtons) {
    mPads->assignKey(0, 'K');
    for (u32 button : {0u, 3u, 27u, 29u, 31u, 50u, 51u}) EXPECT_EQ(mPads->getKey(button, 0), u32('K')) << button;
    EXPECT_EQ(mPads->getKey(0, 1), 13u) << "Enter stays on decide";
    EXPECT_EQ(mPads->getKey(4, 0), u32('Z')) << "a button of no row keeps its key";

    // Rows 8-11 are the keys of buttons 17-20, from which the menu directions
    // 10-13 read theirs.
    mPads->assignKey(8, 'I');
    press('I', true);
    mPads->update();
    EXPECT_TRUE(mPads->mReaders[0].isOn(10));
    EXPECT_TRUE(mPads->mReaders[0].isOn(39)) << "the further button of row 8";
    EXPECT_FALSE(mPads->mReaders[0].isOn(12));
}

}  // namespace nAppKeyTableTest
