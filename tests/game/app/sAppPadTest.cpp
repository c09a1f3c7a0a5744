// The game buttons of the app pad: the tables, the readers' frame (pad,
// presses by program, the button guide's pointer, the wheel, the hold time),
// the full, pad-only and key-only queries, the input lock and any trigger.
#include "game/app/sAppPad.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/input/sKeyboard.h"
#include "app/input/cInputRepeat.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSystems.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "game/scenario/QKScenario.h"
#include "game/unit/sAppUnit.h"
#include "game/unit/uAppUnit.h"
#include "platform/win/WindowSystem.h"

// A GUI system whose button-guide bar reports one button under a released
// pointer, as the bar will.
class sGuidePointerGUI : public sAppGUI {
    KX_DECLARE_CLASS(sGuidePointerGUI)

public:
    using sAppGUI::sAppGUI;
    s32 takeButtonGuideButton() override { return std::exchange(mGuideButton, -1); }
    s32 mGuideButton = -1;
};
KX_DEFINE_CLASS(sGuidePointerGUI, sAppGUI, 0);

// Stands in for the GUIs the input lock reads.
class uLockProbeGUI : public uAppUnit {
    KX_DECLARE_CLASS(uLockProbeGUI)
};
KX_DEFINE_CLASS(uLockProbeGUI, uAppUnit, 0);

namespace {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

constexpr u8 KEY_ENTER = 0x0D, KEY_SPACE = 0x20, KEY_W = 'W', KEY_UP = 0x26;

class AppPadTest : public ::testing::Test {
public:
    AppPadTest() {
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        void* block = kxAllocatorOf(&sGuidePointerGUI::DTI)->allocTagged(sizeof(sGuidePointerGUI), 16,
                                                                          sGuidePointerGUI::DTI.getId());
        mGUI.reset(::new (block) sGuidePointerGUI(sGUI::Settings{16, 1024, 1024, 0}));
        mKeyboard.reset(kxNew<sKeyboard>());
        mInput.reset(kxNew<sInputAction>());
        mOption.reset(kxNew<sOption>());
        mOption->mAssist = 0;  // the assist setting off; a first start has it on
        mAutoPlay.reset(kxNew<sAutoPlay>());
        mLauncher.reset(kxNew<sLauncher>());
        mScenario.reset(kxNew<nQK::sScenario>());
        mPads.reset(kxNew<sAppPad>());
        // No device: sPad's own step leaves the pad words to the test.
        for (sPad::Pad& pad : mPads->mPad) pad.Be_flag = 0;
        mPads->setup();
    }
    ~AppPadTest() override {
        mPads.reset();
        mScenario.reset();
        mLauncher.reset();
        mAutoPlay.reset();
        mOption.reset();
        mInput.reset();
        mKeyboard.reset();
        mGUI.reset();
        mUnits.reset();
    }

    sAppPad::cPad& reader() { return mPads->mReaders[0]; }
    // One frame with pad 0 holding `on` (pressed this frame where `trigger`).
    void frame(u32 on = 0, u32 trigger = 0) {
        mPads->mPad[0].On = on;
        mPads->mPad[0].Trg = trigger;
        mPads->update();
    }
    void holdKey(u8 key, bool pressed = true) {
        setBit(mKeyboard->On, key);
        if (pressed) setBit(mKeyboard->Trg, key);
    }
    // The pointer of this frame: the mouse's words captured, then stepped in.
    void pointer(u32 trigger, u32 release, s32 wheel = 0) {
        sInputAction::MouseFrame mouse;
        mouse.mTrigger = trigger;
        mouse.mRelease = release;
        mouse.mWheel = wheel;
        mInput->captureMouse(mouse);
        mInput->step(mouse, false, false);
    }
    void releaseKeys() {
        for (u32 i = 0; i < 8; ++i) mKeyboard->On[i] = mKeyboard->Trg[i] = 0;
    }
    std::vector<u32> held(bool viaPadOnly = false) {
        std::vector<u32> out;
        for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b)
            if (viaPadOnly ? reader().isPadOn(b) : reader().isOn(b)) out.push_back(b);
        return out;
    }
    std::vector<u32> triggered() {
        std::vector<u32> out;
        for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b)
            if (reader().isTrigger(b)) out.push_back(b);
        return out;
    }
    // Auto-play running in a QK scene with a busy game-over GUI: the lock holds.
    void lockInput() {
        mGUI->setGUI(20, fileProbe());
        mGUI->setGUI(54, fileProbe());
        cUnit* gameOver = fileProbe();
        gameOver->mRno = 1;
        mGUI->setGUI(39, gameOver);
        mAutoPlay->mActive = true;
        mOption->mAutoMode = 2;
        mLauncher->changeEpisodeSet(2);
        mScenario->setScene(fileProbe());
    }
    cUnit* fileProbe() {
        auto* probe = kxNew<uLockProbeGUI>();
        EXPECT_TRUE(mUnits->addUnit(15, probe, nullptr));
        return probe;
    }

    std::unique_ptr<nWin::System> mWindows;
    Owned<sAppUnit> mUnits{kxNew<sAppUnit>()};
    Owned<sGuidePointerGUI> mGUI;
    Owned<sKeyboard> mKeyboard;
    Owned<sInputAction> mInput;
    Owned<sOption> mOption;
    Owned<sAutoPlay> mAutoPlay;
    Owned<sLauncher> mLauncher;
    Owned<nQK::sScenario> mScenario;
    Owned<sAppPad> mPads;
};

TEST_F(AppPadTest, TheTablesExchangeDecideAndCancelAndKeepKeysInRange) {
    EXPECT_EQ(mPads->mPadMask[0], 0x4000u);
    EXPECT_EQ(mPads->mPadMask[1], 0x2000u);
    EXPECT_EQ(mPads->mPadMask[15], 0x4000u);
    EXPECT_EQ(mPads->mPadMask[16], 0x5008u) << "a mask with both bits and more stays";
    EXPECT_EQ(mPads->mPadMask[49], 0x1000000u);
    EXPECT_EQ(mPads->getKey(1, 0), u32('Z'));
    EXPECT_EQ(mPads->getKey(1, 1), 0x1Bu);
    EXPECT_EQ(mPads->getKey(1, 2), 0x02u);
    EXPECT_EQ(mPads->getKey(10, 0), u32(KEY_UP));
    // Keys from data outside 1-255 are no keys; other buttons answer none.
    mPads->mKey[2] = 256;
    EXPECT_EQ(mPads->getKey(2, 0), 0u);
    mPads->mKey[2] = 0xFFFFFFFFu;
    EXPECT_EQ(mPads->getKey(2, 0), 0u);
    EXPECT_EQ(mPads->getKey(61, 0), 0u);
    EXPECT_EQ(mPads->getKey(0, 3), 0u);
    for (sAppPad::cPad& r : mPads->mReaders) EXPECT_EQ(r.mpOwner, mPads.get());
    EXPECT_EQ(mPads->mSysRepeadNxDefault, 80u);
}

TEST_F(AppPadTest, EnterHoldsTheButtonsThatListItAndDirectionsUseTheirStickKeys) {
    holdKey(KEY_ENTER);
    frame();
    EXPECT_EQ(held(), (std::vector<u32>{0, 27, 29, 31, 50, 51}));
    EXPECT_EQ(triggered(), (std::vector<u32>{0, 27, 29, 31, 50, 51}));
    EXPECT_FALSE(reader().isOn(3));
    EXPECT_TRUE(held(true).empty()) << "the pad-only view has no keys";
    releaseKeys();
    // W stands for 10 (through 17), 17 and 39 in the full view; the key-only
    // view of 10 wants its own arrow key.
    holdKey(KEY_W);
    frame();
    EXPECT_EQ(held(), (std::vector<u32>{10, 17, 39}));
    EXPECT_EQ(reader().isKeyOn(10), 0u);
    EXPECT_EQ(reader().isKeyOn(17), 1u);
    releaseKeys();
    holdKey(KEY_UP);
    frame();
    EXPECT_EQ(reader().isKeyOn(10), 1u);
    EXPECT_EQ(reader().isKeyTrigger(21), 1u);
    EXPECT_FALSE(reader().isOn(10)) << "the full view of 10 reads W, not Up";
    // Buttons outside 0-60 answer nothing.
    holdKey(KEY_SPACE);
    for (u32 button : {61u, 100u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(reader().isOn(button));
        EXPECT_FALSE(reader().isTrigger(button));
        EXPECT_FALSE(reader().isPadOn(button));
        EXPECT_EQ(reader().isKeyOn(button), 0u);
        EXPECT_FALSE(reader().wasOn(button));
        reader().pressButton(button, 2.0f);
    }
    EXPECT_EQ(reader().mPendingForceOn, 0u);
}

TEST_F(AppPadTest, PadBitsHoldEveryButtonTheyOverlapAndReleaseAndRepeat) {
    frame(0x10, 0x10);
    EXPECT_EQ(held(), (std::vector<u32>{10, 17, 32, 52}));
    EXPECT_EQ(held(true), (std::vector<u32>{10, 17, 32, 52}));
    EXPECT_TRUE(reader().isPadTrigger(52));
    EXPECT_TRUE(reader().isRepeat(52)) << "a press starts the repeat";
    frame(0x10010, 0x10000);
    EXPECT_EQ(held(), (std::vector<u32>{10, 17, 21, 25, 32, 37, 52}));
    EXPECT_EQ(triggered(), (std::vector<u32>{10, 21, 25, 37}));
    EXPECT_FALSE(reader().isRepeat(17)) << "no pulse of the bit that started it";
    mPads->mPad[0].Rep = 0x10;
    frame(0x10010, 0);
    EXPECT_TRUE(reader().isRepeat(17));
    mPads->mPad[0].Rep = 0;
    frame(0x10000, 0);
    EXPECT_TRUE(reader().isRelease(17));
    EXPECT_TRUE(reader().wasOn(17));
    EXPECT_FALSE(reader().isRelease(21));
    frame(0x10, 0x10);
    EXPECT_FALSE(reader().isRelease(17)) << "pressed again, no longer released";
    EXPECT_TRUE(reader().isRelease(21));
    // A disabled reader takes nothing from the pad.
    reader().mEnable = false;
    frame(0x10, 0x10);
    EXPECT_TRUE(held().empty());
}

TEST_F(AppPadTest, APressByProgramHoldsEveryCoveredButtonForOneFrame) {
    reader().pressButton(0, 2.0f);
    EXPECT_EQ(reader().mPendingForceOn, 0x4000u);
    frame();
    const std::vector<u32> pressed = {0, 3, 15, 27, 29, 31, 50, 51};
    EXPECT_EQ(held(), pressed);
    EXPECT_EQ(triggered(), pressed);
    EXPECT_TRUE(reader().isPadOn(15));
    EXPECT_FALSE(reader().isOn(16)) << "0x5008 is not covered by 0x4000";
    EXPECT_EQ(reader().mPendingForceOn, 0u);
    frame();
    EXPECT_TRUE(held().empty());
    for (u32 b : pressed) EXPECT_TRUE(reader().isRelease(b)) << b;
    // The time has run out: the release lasted one frame.
    frame();
    EXPECT_FALSE(reader().isRelease(0));
    // A press of one frame is released in the next one all the same.
    reader().pressButton(0, 1.0f);
    frame();
    EXPECT_TRUE(reader().isOn(0));
    frame();
    EXPECT_FALSE(reader().isOn(0));
    EXPECT_TRUE(reader().isRelease(0));
    frame();
    EXPECT_FALSE(reader().isRelease(0));
    reader().pressButton(0, 5.0f);
    reader().clearForced();
    frame();
    EXPECT_FALSE(reader().isOn(0));
    // A press by program is not taken while the reader is disabled.
    reader().mEnable = false;
    reader().pressButton(5, 2.0f);
    frame();
    EXPECT_FALSE(reader().isOn(5));
}

TEST_F(AppPadTest, TheWheelTriggersTheButtonsOfItsDirectionInTheNextFrame) {
    struct Case {
        bool vertical;
        s32 wheel;
        u32 button;
    };
    for (Case c : {Case{false, 1, 13}, Case{true, 1, 10}, Case{false, -1, 11}, Case{true, -1, 12}}) {
        frame();
        // A GUI's step of this frame asks for the vertical mapping.
        reader().mWheelVertical = c.vertical;
        pointer(0, 0, c.wheel);
        frame();
        EXPECT_EQ(triggered(), std::vector<u32>{c.button}) << c.vertical << " " << c.wheel;
        EXPECT_TRUE(reader().mPointerTriggerUsed);
        EXPECT_FALSE(reader().mWheelVertical) << "reset after every update";
        pointer(0, 0);
    }
    // A GUI that keeps the wheel for itself.
    frame();
    reader().mWheelEnabled = false;
    pointer(0, 0, 1);
    frame();
    EXPECT_TRUE(triggered().empty());
}

TEST_F(AppPadTest, APointerReleaseOverAGuideIconPressesItsButton) {
    pointer(1, 1);
    mGUI->mGuideButton = 56;
    frame();
    EXPECT_TRUE(reader().isTrigger(56));
    EXPECT_TRUE(reader().isOn(8)) << "56 also presses the auto-play button";
    EXPECT_FALSE(reader().isTrigger(49)) << "the guide took the pointer";
    EXPECT_TRUE(reader().isRelease(49));
    // Without a guide icon the pointer is button 49.
    frame();
    EXPECT_TRUE(reader().isTrigger(49));
    EXPECT_FALSE(reader().isOn(56));
    // An icon of a button out of range presses nothing.
    mGUI->mGuideButton = 70;
    frame();
    EXPECT_TRUE(reader().isTrigger(49));
}

TEST_F(AppPadTest, TheHoldTimeOfButton49MakesATap) {
    reader().mTouchThreashold = 3.0f;
    frame(0x1000000, 0x1000000);
    EXPECT_FLOAT_EQ(reader().mHoldTime, 0.0f);
    frame(0x1000000);
    frame(0x1000000);
    EXPECT_FLOAT_EQ(reader().mHoldTime, 2.0f);
    frame();
    EXPECT_FLOAT_EQ(reader().mHoldTime, 3.0f);
    EXPECT_FALSE(reader().isTap()) << "held as long as the threshold";
    frame(0x1000000, 0x1000000);
    frame();
    EXPECT_TRUE(reader().isTap());
    KxPropertyList list;
    reader().buildPropertyList(list);
    // "タップ?" in Shift-JIS.
    const KxProperty* tap = list.findByName("\x83\x5e\x83\x62\x83\x76\x3f");
    ASSERT_NE(tap, nullptr);
    frame();
    EXPECT_FALSE(reader().isTap());
}

TEST_F(AppPadTest, TheInputLockHoldsKeysButNotPressesByProgramUnderFullAutoPlay) {
    lockInput();
    holdKey(KEY_ENTER);
    frame();
    EXPECT_FALSE(reader().isTrigger(0));
    EXPECT_FALSE(reader().isOn(0));
    reader().pressButton(0, 2.0f);
    frame();
    EXPECT_TRUE(reader().isTrigger(0));
    EXPECT_TRUE(reader().isPadTrigger(0));
    // The auto-play button and the two that stop it stay free.
    mKeyboard->Trg[0] = 0;
    holdKey('F');
    frame();
    EXPECT_TRUE(reader().isTrigger(8));
    EXPECT_TRUE(reader().isTrigger(48));
    EXPECT_FALSE(reader().isTrigger(9));
    // The key-only view is closed under auto-play unless the assist
    // setting is on, except for 48 and 56.
    EXPECT_EQ(reader().isKeyOn(0), 0u);
    EXPECT_EQ(reader().isKeyOn(48), 1u);
    mOption->mAssist = true;
    EXPECT_EQ(reader().isKeyOn(0), 1u);
}

TEST_F(AppPadTest, EachReasonOfTheInputLockLetsTheButtonThrough) {
    struct Reason {
        const char* name;
        void (*apply)(AppPadTest&);
    };
    const Reason reasons[] = {
        {"options open", [](AppPadTest& t) { t.mOption->mOptionOpen = true; }},
        {"no save/load GUI", [](AppPadTest& t) { t.mGUI->setGUI(54, nullptr); }},
        {"dialog busy", [](AppPadTest& t) { t.mGUI->peekGUI(20)->mRno = 2; }},
        {"auto-play off", [](AppPadTest& t) { t.mAutoPlay->mActive = false; }},
        {"assisted auto mode", [](AppPadTest& t) { t.mOption->mAutoMode = 1; }},
        {"collection level", [](AppPadTest& t) { t.mLauncher->changeEpisodeSet(3); }},
        {"no scene", [](AppPadTest& t) { t.mScenario->setScene(nullptr); }},
        {"game-over GUI idle", [](AppPadTest& t) { t.mGUI->peekGUI(39)->mRno = 0; }},
        {"no game-over GUI", [](AppPadTest& t) { t.mGUI->setGUI(39, nullptr); }},
        {"movie running",
         [](AppPadTest& t) {
             cUnit* movie = t.fileProbe();
             movie->mRno = 1;
             t.mGUI->setGUI(6, movie);
         }},
        {"input free", [](AppPadTest& t) { t.mScenario->mStatusEx |= 1u << 11; }},
        {"scene routine 3", [](AppPadTest& t) { t.mScenario->getScene()->mRno = 3; }},
        {"scene routine 4", [](AppPadTest& t) { t.mScenario->getScene()->mRno = 4; }},
        {"a script handed control back", [](AppPadTest& t) { t.mAutoPlay->mPlayerInput = true; }},
    };
    for (const Reason& reason : reasons) {
        lockInput();
        ASSERT_TRUE(mPads->isLocked(0)) << reason.name;
        reason.apply(*this);
        EXPECT_FALSE(mPads->isLocked(0)) << reason.name;
        mOption->mOptionOpen = false;
        mAutoPlay->mPlayerInput = false;
        mScenario->mStatusEx = 0;
        mGUI->setGUI(6, nullptr);
    }
}

TEST_F(AppPadTest, AnyTriggerSkipsDirectionsUnlessAllAreAsked) {
    frame(0x10000, 0x10000);
    EXPECT_FALSE(reader().isAnyTrigger(false, false));
    EXPECT_TRUE(reader().isAnyTrigger(true, false));
    EXPECT_TRUE(reader().isAnyTrigger(true, true));
    frame();
    holdKey('Q');
    EXPECT_TRUE(reader().isAnyTrigger(false, false));
    EXPECT_FALSE(reader().isAnyTrigger(false, true)) << "keys are not the pad";
    releaseKeys();
    pointer(1, 0);
    EXPECT_TRUE(reader().isAnyTrigger(false, false)) << "the pointer is button 49";
    reader().mPointerTriggerUsed = true;
    EXPECT_FALSE(reader().isAnyTrigger(false, false));
}

}  // namespace
