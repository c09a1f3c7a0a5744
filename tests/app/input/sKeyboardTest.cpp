#include "app/input/sKeyboard.h"

#include "app/input/InputFixture.h"
#include "core/property/KxPropertyList.h"
#include "platform/input/VirtualKeys.h"

namespace {

using namespace nInput;

struct KeyboardDeleter {
    void operator()(sKeyboard* keyboard) const { kxDelete(keyboard); }
};
using KeyboardPtr = std::unique_ptr<sKeyboard, KeyboardDeleter>;

class sKeyboardTest : public InputFixture {
protected:
    KeyboardPtr make() { return KeyboardPtr(kxNew<sKeyboard>()); }
    void press(u8 scan, bool down = true) {
        script().postKey(scan, down);
        pump();
    }
};

TEST_F(sKeyboardTest, TheScanCodeTableHoldsEveryPairAndBothEnterKeys) {
    KeyboardPtr keyboard = make();
    struct Case {
        u8 mScan;
        u8 mKey;
    };
    const Case cases[] = {{0x01, VK_ESCAPE}, {0x1C, VK_RETURN}, {0x9C, VK_RETURN}, {0x1E, 'A'},
                          {0x0B, '0'},       {0x44, VK_F10},    {0x57, VK_F11},    {0xB8, VK_RMENU},
                          {0xDB, VK_LWIN},   {0xDD, VK_APPS},   {0xDF, VK_SLEEP},  {0x2B, VK_OEM_102},
                          {0x56, VK_OEM_102}, {0x0D, 0},        {0x00, 0},         {0xFF, 0}};
    for (const Case& c : cases) EXPECT_EQ(keyboard->virtualKeyOf(c.mScan), c.mKey) << int(c.mScan);
    u32 mapped = 0;
    for (u32 scan = 0; scan < 256; ++scan) mapped += keyboard->virtualKeyOf(static_cast<u8>(scan)) != 0;
    EXPECT_EQ(mapped, SCAN_PAIR_COUNT) << "every pair has a scan code of its own";
}

TEST_F(sKeyboardTest, AHeldKeyRepeatsOnThePressAfter500MsThenEvery100Ms) {
    // Also from a clock reading 0, as right after a timer reset.
    for (u64 start : {u64{0}, u64{1000}}) {
        KeyboardPtr keyboard = make();
        setClock(start);
        press(0x1E);
        struct Step {
            u64 mAt;
            bool mRep;
        };
        const Step steps[] = {{0, true},    {16, false},  {499, false}, {500, true},  {550, false},
                              {599, false}, {600, true},  {650, false}, {700, true},  {800, true}};
        for (const Step& step : steps) {
            setClock(start + step.mAt);
            keyboard->update();
            EXPECT_EQ(keyboard->isRep('A'), step.mRep) << "start " << start << " at " << step.mAt;
            EXPECT_EQ(keyboard->isTrg('A'), step.mAt == 0) << step.mAt;
            EXPECT_TRUE(keyboard->isOn('A'));
        }
        press(0x1E, false);
        keyboard->update();
        EXPECT_TRUE(keyboard->isRel('A'));
        EXPECT_FALSE(keyboard->isOn('A'));
        press(0x1E);
        keyboard->update();
        EXPECT_TRUE(keyboard->isRep('A')) << "a new press pulses at once";
    }
}

TEST_F(sKeyboardTest, LeftAndRightKeysMergeIntoTheirCommonKey) {
    struct Case {
        u8 mScan;
        u8 mSide;
        u8 mCommon;
    };
    const Case cases[] = {{0xB8, VK_RMENU, VK_MENU},       {0x38, VK_LMENU, VK_MENU},
                          {0x9D, VK_RCONTROL, VK_CONTROL}, {0x1D, VK_LCONTROL, VK_CONTROL},
                          {0x36, VK_RSHIFT, VK_SHIFT},     {0x2A, VK_LSHIFT, VK_SHIFT}};
    KeyboardPtr keyboard = make();
    for (const Case& c : cases) {
        press(c.mScan);
        keyboard->update();
        EXPECT_TRUE(keyboard->isOn(c.mSide)) << int(c.mScan);
        EXPECT_TRUE(keyboard->isOn(c.mCommon)) << int(c.mScan);
        u32 held = 0;
        for (u32 key = 0; key < 256; ++key) held += keyboard->isOn(static_cast<u8>(key));
        EXPECT_EQ(held, 2u) << int(c.mScan);
        press(c.mScan, false);
        keyboard->update();
        EXPECT_FALSE(keyboard->isOn(c.mCommon));
    }
}

TEST_F(sKeyboardTest, AltEnterShowsAltHeldWithEnterPressed) {
    KeyboardPtr keyboard = make();
    press(0xB8);
    keyboard->update();
    press(0x9C);
    keyboard->update();
    EXPECT_TRUE(keyboard->isOn(VK_MENU));
    EXPECT_FALSE(keyboard->isTrg(VK_MENU));
    EXPECT_TRUE(keyboard->isTrg(VK_RETURN));
}

TEST_F(sKeyboardTest, MouseButtonsShowAsVirtualKeysBesideTheKeyboardDevice) {
    KeyboardPtr keyboard = make();
    ASSERT_TRUE(keyboard->hasDevice());
    script().postButton(0, true);
    script().postButton(4, true);
    pump();
    keyboard->update();
    EXPECT_TRUE(keyboard->isOn(VK_LBUTTON));
    EXPECT_TRUE(keyboard->isOn(VK_XBUTTON2));
    EXPECT_FALSE(keyboard->isOn(VK_RBUTTON));
}

TEST_F(sKeyboardTest, WithoutAKeyboardDeviceTheAsynchronousKeysAreRead) {
    mpSystem->input().refuseCreation(DeviceKind::Keyboard, true);
    KeyboardPtr keyboard = make();
    EXPECT_FALSE(keyboard->hasDevice());
    press(0xB8);
    press(0x1E);
    keyboard->update();
    EXPECT_TRUE(keyboard->isOn('A'));
    EXPECT_TRUE(keyboard->isOn(VK_RMENU));
    EXPECT_TRUE(keyboard->isOn(VK_MENU));
}

TEST_F(sKeyboardTest, ALostDeviceIsAcquiredAgainAndARefusedOneGivesNoKeysThatUpdate) {
    KeyboardPtr keyboard = make();
    press(0x1E);
    keyboard->update();
    ASSERT_TRUE(keyboard->isOn('A'));
    script().postFocusLost(mpWindow);
    pump();
    press(0x1E);
    keyboard->update();
    EXPECT_TRUE(keyboard->isOn('A')) << "acquired again after the loss";

    script().postFocusLost(mpWindow);
    pump();
    press(0x1E);
    mpSystem->input().forceAcquireResult(DeviceKind::Keyboard, Result::OtherAppHasPriority, 1);
    keyboard->update();
    EXPECT_FALSE(keyboard->isOn('A'));
    EXPECT_TRUE(keyboard->isRel('A'));
    keyboard->update();
    EXPECT_TRUE(keyboard->isOn('A'));
}

TEST_F(sKeyboardTest, ShortCutsGoOffUnlessTheUserSwitchedTheFeatureOnAndComeBackAtTheEnd) {
    nWin::SystemSettings& settings = mpSystem->settings();
    nWin::StickyKeys sticky;
    sticky.mFlags = nWin::kAccessOn | nWin::kAccessHotKeyActive | nWin::kAccessConfirmHotKey;  // user's choice
    nWin::ToggleKeys toggle;
    toggle.mFlags = nWin::kAccessHotKeyActive | nWin::kAccessConfirmHotKey | 0x40;
    nWin::FilterKeys filter;
    filter.mFlags = nWin::kAccessHotKeyActive | 0x20;
    filter.mDelayMs = 300;
    settings.setStickyKeys(sticky);
    settings.setToggleKeys(toggle);
    settings.setFilterKeys(filter);
    settings.setMouseTrails(7);
    const u32 writesBefore = settings.accessibilityWrites();
    {
        KeyboardPtr keyboard = make();
        EXPECT_EQ(settings.stickyKeys().mFlags, sticky.mFlags);
        EXPECT_EQ(settings.toggleKeys().mFlags, 0x40u);
        EXPECT_EQ(settings.filterKeys().mFlags, 0x20u);
        EXPECT_EQ(settings.filterKeys().mDelayMs, 300u);
        EXPECT_EQ(settings.mouseTrails(), 0);
        EXPECT_EQ(settings.accessibilityWrites() - writesBefore, 3u) << "sticky keys are not written";
        keyboard->setAccessibilityKeys(false);  // already off: nothing happens
        EXPECT_EQ(settings.accessibilityWrites() - writesBefore, 3u);
        keyboard->setAccessibilityKeys(true);
        EXPECT_EQ(settings.toggleKeys().mFlags, toggle.mFlags);
        EXPECT_EQ(settings.mouseTrails(), 7);
        keyboard->setAccessibilityKeys(false);
        EXPECT_EQ(settings.toggleKeys().mFlags, 0x40u);
    }
    EXPECT_EQ(settings.stickyKeys().mFlags, sticky.mFlags);
    EXPECT_EQ(settings.toggleKeys().mFlags, toggle.mFlags);
    EXPECT_EQ(settings.filterKeys().mFlags, filter.mFlags);
    EXPECT_EQ(settings.mouseTrails(), 7);
}

TEST_F(sKeyboardTest, PrintScreenHotKeysAreRegisteredOnceAndFreedAtTheEnd) {
    nWin::SystemSettings& settings = mpSystem->settings();
    {
        KeyboardPtr keyboard = make();
        EXPECT_TRUE(keyboard->getPrintScreen());
        keyboard->setPrintScreen(false);
        keyboard->setPrintScreen(false);
        EXPECT_EQ(settings.hotKeyRegistrations(), 2u);
        EXPECT_TRUE(settings.isHotKeyRegistered(sKeyboard::HOTKEY_PRINTSCREEN));
        EXPECT_TRUE(settings.isHotKeyRegistered(sKeyboard::HOTKEY_ALT_PRINTSCREEN));
        // Through the property as well.
        KxPropertyList list;
        keyboard->buildPropertyList(list);
        const KxProperty* property = list.findByName("PrintScreen");
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getU8(), 0);
    }
    EXPECT_FALSE(settings.isHotKeyRegistered(sKeyboard::HOTKEY_PRINTSCREEN));
    EXPECT_FALSE(settings.isHotKeyRegistered(sKeyboard::HOTKEY_ALT_PRINTSCREEN));
}

TEST_F(sKeyboardTest, AnInactiveKeyboardReadsNothing) {
    KeyboardPtr keyboard = make();
    press(0x1E);
    keyboard->mActive = false;
    keyboard->update();
    EXPECT_FALSE(keyboard->isOn('A'));
    keyboard->mActive = true;
    keyboard->update();
    EXPECT_TRUE(keyboard->isTrg('A'));
}

}  // namespace
