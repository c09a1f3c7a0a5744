// The page end of both script players: a page typed to its page break
// waits in the step machine of its page-end command, reads the message
// input, the sub-panel and its buttons, and ends by clearing the page,
// which writes its back-log line and lets the text type on.
#include <gtest/gtest.h>

#include <cstring>

#include "game/support/BackLogLines.h"

#include <memory>
#include <new>
#include <string>

#include "game/app/sAppFlag.h"
#include "game/app/sAppPad.h"
#include "game/gui/pairreasoning/uSpotLightGUI.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/story/uBattleHitDemoGUI.h"
#include "game/sound/SteppedSoundFront.h"
#include "game/sound/sAppSound.h"
#include "platform/win/WindowSystem.h"
#include "game/script/ScriptPlayerFixture.h"
#include "game/support/SubPanelPhases.h"
#include "game/script/SampleCutIn.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setvx/character/uCharacter.h"
#include "game/unit/AppStageUnits.h"
#include "game/support/CourtRecordSelection.h"

// The jury panel of the tests: its seats are set by hand.
class uPageEndJuryPanel : public uSubPanelBattleGUI {
    KX_DECLARE_CLASS(uPageEndJuryPanel)
};
KX_DEFINE_CLASS(uPageEndJuryPanel, uSubPanelBattleGUI, 0);
class uPageEndMultiPanel : public uSubPanelExamMultiGUI {
    KX_DECLARE_CLASS(uPageEndMultiPanel)
};
KX_DEFINE_CLASS(uPageEndMultiPanel, uSubPanelExamMultiGUI, 0);

namespace {

using M = nGUI::MessageText;
using nScriptTest::QKPlayerTest;
using nScriptTest::VXPlayerTest;
using namespace nScriptBits;

constexpr u32 kSubPanel = 33, kBackLog = 2, kCutIn = 1, kGauge = 16, kCourtRecord = 34;
constexpr u32 kExamination = 1u << 24, kMultiWitness = 1u << 22;

// The pad system reads the window system's input: a scripted one.
std::unique_ptr<nWin::System> scriptedWindows() {
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Scripted;
    return nWin::System::create(config);
}

template <class T>
T* openGUI(sAppGUI& gui, u32 id) {
    cUnit* unit = gui.getGUI(id);
    return kxCast<T>(unit);
}

// The sub-panel in state 1 with its button and page-clear panels, the
// message input and the back log, for either set's fixture; player 3 runs.
template <class Fixture>
class PageEndFixture : public Fixture {
protected:
    void SetUp() override {
        // A tag pool for pages: the area systems' pool of 16 tags holds no
        // text with a page break.
        this->mSystems.mpGUI->setFontSlot(nullptr, 0);
        this->mSystems.mpGUI.reset();
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        this->mSystems.mpGUI.reset(::new (block) sAppGUI(sGUI::Settings{256, 1024, 1024, 0}));
        this->mSystems.mpGUI->setFontSlot(this->mFont.resource, 0);
        Fixture::SetUp();
        sAppGUI& gui = *this->mSystems.mpGUI;
        mpPanel = openGUI<uSubPanelCtrlGUI>(gui, kSubPanel);
        ASSERT_NE(mpPanel, nullptr);
        mpPanel->mState = mpPanel->mStateNext = 1;
        mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(mpButtons);
        mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(mpPageClear);
        // A page-clear panel that was never set up plays its first
        // transition; the pages start with it at rest in kind 0.
        mpPageClear->mResType = 0;
        mpPageClear->setPanelState(0);
        mpLog = openGUI<uBackLogGUI>(gui, kBackLog);
        ASSERT_NE(mpLog, nullptr);
        mpCutIn = std::make_unique<nScriptTest::SampleCutIn>(gui);
        ASSERT_TRUE(mpCutIn->isReady());
        this->player(3).mFlag[0] = 1;
    }
    void TearDown() override {
        mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(nullptr);
        mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(nullptr);
        kxDelete(mpButtons);
        kxDelete(mpPageClear);
        kxDelete(mpInput);
        kxDelete(mpPad);
        Fixture::TearDown();
    }
    // Types page "A" ended by page-end command `type` and a page break with
    // `input` in every frame; the frame that reaches the break is the page
    // end's first.
    void typePage(u32 type, u32 input = 0) {
        this->text(3).setText(("<SPD 0>A<S" + std::to_string(type) + "><PAGE>B").c_str());
        mpInput->mFlags = input;
        for (u32 f = 0; f < 10 && this->text(3).getTypingState() != M::WAIT_PAGE; ++f) textFrame();
        ASSERT_EQ(this->text(3).getTypingState(), u32(M::WAIT_PAGE));
        ASSERT_EQ(this->player(3).mPageClearType, type);
    }
    void frameWith(u32 input, u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            if (mpInput != nullptr) mpInput->mFlags = input;
            textFrame();
        }
    }
    // A frame of the text object, as the GUI system steps it, then of the player.
    // The panel is not moved here: a state change it is asked for ends at once.
    void textFrame() {
        this->text(3).update(1.0f);
        this->frame(3);
        nSubPanelTest::endStateChange(*mpPanel);
    }
    bool waiting() { return this->text(3).getTypingState() == M::WAIT_PAGE; }
    size_t lines() const { return nBackLogTest::loggedLines(*mpLog).size(); }
    nBackLogTest::LoggedLine lastLine() const { return nBackLogTest::loggedLines(*mpLog).back(); }
    cSubPanelButton& button(s32 kind) { return *mpButtons->getButtonOfKind(kind); }
    // The player presses the shown, idle button of `kind` with game button
    // `key` (held down until release).
    void press(s32 kind, u32 key) {
        mpButtons->setKindOf(kind);
        button(kind).mProc = cSubPanelButton::PROC_IDLE;
        mpPad->mReaders[0].mTrigger[key] = true;
    }
    void release(u32 key) { mpPad->mReaders[0].mTrigger[key] = false; }
    // Game button `key` pressed, without a button of the panel.
    void trigger(u32 key) { mpPad->mReaders[0].mTrigger[key] = true; }

    // Set nQK's page end of 590 fades a shown spotlight out of its lit form
    // with a shrink (mode 15); a hidden light, and set nVX, stay as they are.
    void expectTogetherPageSpotlight(bool qk) {
        auto* spot = openGUI<uSpotLightGUI>(*this->mSystems.mpGUI, 40);
        ASSERT_NE(spot, nullptr);
        for (s32 state : {2, 0}) {
            SCOPED_TRACE(state);
            const f32 record[7] = {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 0.1f};
            u8 bytes[uSpotLightGUI::RECORD_BYTES] = {};
            std::memcpy(bytes, record, sizeof record);
            std::memcpy(bytes + sizeof record, &state, sizeof state);
            spot->restore(bytes);
            typePage(590);
            const bool fades = qk && state != 0;
            EXPECT_EQ(spot->mLightState, fades ? 0 : state);
            EXPECT_EQ(spot->mSclMove.mDuration, fades ? 70.0f : 0.0f);
            frameWith(0);
        }
    }

    // Back from a press: in a multi-witness testimony (status bit 22) the
    // sub-panel goes to state 7 and the multi-witness panel is unlocked;
    // else to state 1 with the panel left as it was.
    void expectPressReturnsToTheStatementPanel() {
        auto& s = this->scenario();
        auto& p = this->player(3);
        nAreaTest::Owned<uPageEndMultiPanel> multi{kxNew<uPageEndMultiPanel>()};
        mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(multi.get());
        s.addStatement(0, 0, 0x11, 0x21, 0, 0);
        for (const bool multiWitness : {true, false}) {
            SCOPED_TRACE(multiWitness ? "multi-witness" : "one witness");
            s.mStatus = multiWitness ? s.mStatus | kMultiWitness : s.mStatus & ~kMultiWitness;
            multi->mDisableFlag_script = true;
            typePage(23);
            p.mRoutineNo = 5;
            button(0).mProc = 9;
            frameWith(0);
            EXPECT_EQ(p.mRoutineNo, 6u);
            EXPECT_EQ(mpPanel->mStateNext, multiWitness ? 7 : 1);
            EXPECT_EQ(multi->isScriptDisabled(), !multiWitness);
            p.mRoutineNo = 0;
            p.mPageClearType = 0;
            this->text(3).raiseTypingFlags(M::TYPING_NEXT_PAGE);
            frameWith(0);
        }
        mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(nullptr);
    }

    // The frame of a statement's page end, counting the one that reached the
    // page break, in which it takes bit 3 and starts waiting for the player;
    // with `readAdvance` the page is read (bit 1) and the input holds 0x20.
    u32 statementWaitFrame(bool readAdvance) {
        auto& p = this->player(3);
        const u32 input = readAdvance ? 0x20u : 0u;
        p.mRoutineNo = 0;
        p.mPageClearType = 0;
        p.setBit(PAGE_END, false);
        typePage(23, input);
        EXPECT_EQ(p.testBit(PAGE_READ), readAdvance);
        EXPECT_FALSE(p.testBit(PAGE_END));
        u32 frame = 1;
        for (; frame < 20 && p.mRoutineNo == 0; ++frame) {
            EXPECT_FALSE(p.testBit(PAGE_END)) << frame;
            frameWith(input);
        }
        EXPECT_TRUE(p.testBit(PAGE_END));
        return frame;
    }

    uSubPanelCtrlGUI* mpPanel = nullptr;
    uSubPanelButtonGUI* mpButtons = kxNew<uSubPanelButtonGUI>();
    uSubPanelPageClearGUI* mpPageClear = kxNew<uSubPanelPageClearGUI>();
    uMsgInput* mpInput = kxNew<uMsgInput>();
    std::unique_ptr<nWin::System> mWindows = scriptedWindows();
    sAppPad* mpPad = kxNew<sAppPad>();
    uBackLogGUI* mpLog = nullptr;
    // The cut-in over the sample layout, whose routines the page ends wait for.
    std::unique_ptr<nScriptTest::SampleCutIn> mpCutIn;
};

using QKPageEndTest = PageEndFixture<QKPlayerTest>;
using VXPageEndTest = PageEndFixture<VXPlayerTest>;

// The four jury panels attached to the sub-panel while they live.
struct JuryPanels {
    explicit JuryPanels(uSubPanelCtrlGUI& panel) : mPanel(panel) {
        panel.mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE].set(mJury.get());
        panel.mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE_HIT].set(mHit.get());
        panel.mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE_WINDOW].set(mWindow.get());
        panel.mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE_LIGHT].set(mLight.get());
        mHit->mpCtrl = &panel;
    }
    // The stage camera (a scene without layout: camera 0) shows seat `seat`,
    // whose witness `id` is a juror in state 0: the hit panel takes a hit.
    static void juryInView(nQK::sScenario& s, cUnit* scene, u32 seat, s32 id) {
        s.setScene(scene);
        s.setStand(seat, 0, id);
        s.setWitness(seat, id, 0);
    }
    ~JuryPanels() {
        for (cUnitRef* ref : {&mPanel.mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE], &mPanel.mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE_HIT], &mPanel.mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE_WINDOW], &mPanel.mUnitRef[uSubPanelCtrlGUI::UNIT_BATTLE_LIGHT]}) ref->set(nullptr);
    }
    uSubPanelCtrlGUI& mPanel;
    nAreaTest::Owned<uPageEndJuryPanel> mJury{kxNew<uPageEndJuryPanel>()};
    nAreaTest::Owned<uSubPanelBattleHitGUI> mHit{kxNew<uSubPanelBattleHitGUI>()};
    nAreaTest::Owned<uSubPanelBattleWindowGUI> mWindow{kxNew<uSubPanelBattleWindowGUI>()};
    nAreaTest::Owned<uSubPanelBattleLightGUI> mLight{kxNew<uSubPanelBattleLightGUI>()};
};

// An ordinary page: the input of the frame that reaches the page end is not
// read; from the next frame on the advance writes the page line under the
// fixed name, clears the page and types on.
TEST_F(QKPageEndTest, AnOrdinaryPageAdvancesFromTheFrameAfterItsEnd) {
    nQK::uScriptPlayer& p = player(3);
    p.setBit(OVERLAY_ACCEPTS, true);
    p.setBit(NO_TYPING_SE, true);
    p.mMotionCursor = 2;
    // The GUI of the page-end slot hears of the page end in its mode 1.
    sAppGUI& gui = *mSystems.mpGUI;
    gui.setPageEndGUI(mpPanel, 1);
    typePage(196, 0x2);
    EXPECT_TRUE(waiting()) << "the input of the first frame is not read";
    EXPECT_TRUE(p.testBit(PAGE_END));
    EXPECT_EQ(p.mRoutineNo, 1u);
    EXPECT_FALSE(p.testBit(OVERLAY_ACCEPTS));
    EXPECT_FALSE(p.testBit(NO_TYPING_SE)) << "the page's bits last until its page end";
    EXPECT_EQ(p.mMotionCursor, -1);
    EXPECT_EQ(lines(), 0u);
    const u32 read = p.mReadFlgPageNo;
    ASSERT_GT(p.getRingCount(), 0u);

    frameWith(0x2);
    ASSERT_EQ(lines(), 1u);
    const nBackLogTest::LoggedLine line = lastLine();
    EXPECT_EQ(line.set, 2);
    EXPECT_EQ(line.script, p.mMessageFileNo);
    EXPECT_EQ(line.message, s32(p.mLabelNo));
    EXPECT_EQ(line.name, 49) << "the fixed name of the set";
    EXPECT_EQ(line.kind, 0);
    EXPECT_EQ(p.mPageClearType, 0u);
    EXPECT_FALSE(p.testBit(PAGE_END));
    EXPECT_EQ(p.getRingCount(), 0u);
    EXPECT_EQ(p.mDrawCharNum, 0u);
    if (read != cScriptPlayerCore::READ_FLAG_NONE && read != cScriptPlayerCore::READ_FLAG_UNSET) {
        EXPECT_EQ(p.mReadFlgPageNo, read + 1);
    }
    EXPECT_EQ(gui.mPageEndsTold, 1u);
    frameWith(0);
    EXPECT_FALSE(waiting()) << "the next page types";
    gui.setPageEndGUI(mpPanel, 2);
    p.clearPage(2);
    EXPECT_EQ(gui.mPageEndsTold, 1u) << "not in another mode";
    gui.setPageEndGUI(nullptr, 0);
}

// Outside the sub-panel's state 1, auto-play presses button 1 of an
// ordinary page once its second wait has run out, in every full auto mode
// ("オートモード" 2 and above), not in the assisted one.
TEST_F(VXPageEndTest, AutoPlayPressesButtonOneInEveryFullAutoMode) {
    nAreaTest::Owned<sOption> options{kxNew<sOption>()};
    nAreaTest::Owned<sAutoPlay> autoPlay{kxNew<sAutoPlay>()};
    autoPlay->mActive = true;
    mpPanel->mState = mpPanel->mStateNext = 5;
    // The pad's readers take forced presses once it is set up.
    for (sPad::Pad& pad : mpPad->mPad) pad.Be_flag = 0;
    mpPad->setup();
    for (const u8 mode : {1, 2, 3}) {
        SCOPED_TRACE(int(mode));
        options->mAutoMode = mode;
        sAppPad::cPad* reader = sAppPad::getReader();
        ASSERT_NE(reader, nullptr);
        reader->clearForced();
        typePage(196);
        autoPlay->mWait = -1.0f;
        frameWith(0);
        EXPECT_EQ((reader->mPendingForceTrigger & mpPad->mPadMask[1]) != 0, mode >= 2);
        player(3).mRoutineNo = 0;
        player(3).mPageClearType = 0;
        player(3).setBit(PAGE_END, false);
        text(3).raiseTypingFlags(M::TYPING_NEXT_PAGE);
        frameWith(0);
    }
}

// What keeps an ordinary page waiting though the advance input comes.
TEST_F(VXPageEndTest, TheAdvanceWaitsForTheSubPanelAndThePointer) {
    struct Case {
        const char* what;
        u32 type;
        s32 state;
        u8 hold;
        bool onGuide;
        bool advances;
    } cases[] = {
        {"state 1", 196, 1, 0, false, true},
        {"state 31 on 196", 196, 31, 0, false, true},
        {"state 31 on 206", 206, 31, 0, false, false},
        {"state 32 on 206", 206, 32, 0, false, true},
        {"state 5", 196, 5, 0, false, false},
        {"the hold byte", 196, 1, 1, false, false},
        {"the pointer on a button guide", 206, 1, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mpPanel->mState = mpPanel->mStateNext = c.state;
        mpPanel->mHold = c.hold;
        mSystems.mpGUI->mPointerOnGuide = c.onGuide;
        typePage(c.type);
        const size_t before = lines();
        frameWith(0x1, 3);
        EXPECT_EQ(player(3).mPageClearType == 0, c.advances);
        if (c.advances) {
            EXPECT_EQ(lines(), before + 1);
            EXPECT_EQ(lastLine().name, 68);
        } else {
            EXPECT_TRUE(waiting());
        }
        mpPanel->mHold = 0;
        mSystems.mpGUI->mPointerOnGuide = false;
        player(3).mPageClearType = 0;
    }
}

// A page-end value that is no page-end command of the set keeps the page
// waiting under every input; 48 is one only in the QK set.
TEST_F(VXPageEndTest, APageWithoutItsCommandNeverAdvances) {
    for (u32 type : {48u, 27u, 0u}) {
        SCOPED_TRACE(type);
        player(3).mPageClearType = 0;
        text(3).setText(type == 0 ? "<SPD 0>A<PAGE>B" : ("<SPD 0>A<S" + std::to_string(type) + "><PAGE>B").c_str());
        frameWith(0, 5);
        ASSERT_TRUE(waiting());
        frameWith(0xFFFF, 40);
        EXPECT_TRUE(waiting());
        EXPECT_EQ(lines(), 0u);
    }
}

// A statement's page end waits for the player from its 6th frame, from its
// 3rd when the page was read and the input holds 0x20 (scenarios 8 and 9 of
// set nQK and 6 of set nVX count every page as read).
TEST_F(QKPageEndTest, AStatementWaitsForThePlayerFromItsSixthFrame) {
    EXPECT_EQ(statementWaitFrame(false), 6u);
    scenario().mScenarioNo = 8;
    EXPECT_EQ(statementWaitFrame(true), 3u);
}
TEST_F(VXPageEndTest, AStatementWaitsForThePlayerFromItsSixthFrame) {
    EXPECT_EQ(statementWaitFrame(false), 6u);
    scenario().mScenarioNo = 6;
    EXPECT_EQ(statementWaitFrame(true), 3u);
}

TEST_F(QKPageEndTest, Type48IsAStatementInTheQKSet) {
    typePage(48);
    frameWith(0, 10);
    EXPECT_EQ(player(3).mRoutineNo, 1u) << "the statement's wait is over";
    frameWith(0x2);
    EXPECT_FALSE(player(3).testBit(PAGE_END));
    EXPECT_EQ(lines(), 1u);
}

// Without the message input the page end does nothing.
TEST_F(QKPageEndTest, WithoutTheMessageInputThePageWaits) {
    kxDelete(mpInput);
    mpInput = nullptr;
    text(3).setText("<SPD 0>A<S196><PAGE>B");
    frameWith(0, 10);
    EXPECT_TRUE(waiting());
    EXPECT_FALSE(player(3).testBit(PAGE_END));
    mpInput = kxNew<uMsgInput>();
}

// A plain statement ends on the held advance once the page end has lasted
// more than 30 frames: the VX set counts from the page end's start, the QK
// set from the step that waits for the player.
TEST_F(VXPageEndTest, APlainStatementEndsOnTheHeldAdvanceByThePageEndsTimer) {
    nVX::uScriptPlayer& p = player(3);
    typePage(68);
    p.mRoutineTimer = 29.0f;
    frameWith(0);
    ASSERT_EQ(p.mRoutineNo, 1u);
    frameWith(0x4);
    EXPECT_EQ(p.mPageClearType, 0u) << "31 frames since the page end began";
    EXPECT_EQ(lines(), 1u);
}

TEST_F(QKPageEndTest, APlainStatementEndsOnTheHeldAdvanceByThePageEndsTimer) {
    nQK::uScriptPlayer& p = player(3);
    typePage(68);
    p.mRoutineTimer = 29.0f;
    frameWith(0);
    ASSERT_EQ(p.mRoutineNo, 1u);
    frameWith(0x4, 30);
    EXPECT_EQ(p.mPageClearType, 68u) << "the step change started the timer again";
    frameWith(0x4);
    EXPECT_EQ(p.mPageClearType, 0u);
}

// A plain statement with the multi-witness panel up: while the panel claims
// the input, or auto-play's multi-witness step holds the page, nothing ends
// it.
TEST_F(VXPageEndTest, TheMultiWitnessPanelAndAutoPlayHoldAPlainStatement) {
    nVX::uScriptPlayer& p = player(3);
    nAreaTest::Owned<uPageEndMultiPanel> multi{kxNew<uPageEndMultiPanel>()};
    mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(multi.get());
    struct Case {
        const char* name;
        bool claiming, autoPlayHolds;
        u32 input;
        bool ends;
    } cases[] = {
        {"decide ends it", false, false, 0x2, true},
        {"the panel claims the input", true, false, 0x2, false},
        {"auto-play's step holds it", false, true, 0x2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        multi->mIsCursorMoving = c.claiming;
        typePage(68);
        frameWith(0, 6);
        ASSERT_EQ(p.mRoutineNo, 1u);
        // Auto-play comes on with its page timer still running.
        std::unique_ptr<sAutoPlay, void (*)(sAutoPlay*)> autoPlay{nullptr, [](sAutoPlay* a) { kxDelete(a); }};
        if (c.autoPlayHolds) {
            autoPlay.reset(kxNew<sAutoPlay>());
            autoPlay->mActive = true;
            autoPlay->mPageTimer = 10.0f;
        }
        frameWith(c.input);
        EXPECT_EQ(p.mPageClearType == 0u, c.ends);
        p.mRoutineNo = 0;
        p.setBit(PAGE_END, false);
    }
    mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(nullptr);
}

TEST_F(QKPageEndTest, APressReturnsToTheMultiWitnessPanelUnlocked) { expectPressReturnsToTheStatementPanel(); }
TEST_F(VXPageEndTest, APressReturnsToTheMultiWitnessPanelUnlocked) { expectPressReturnsToTheStatementPanel(); }

// Cross-examination: next and previous move between the statements and ask
// for their labels; the last one ends the testimony; a press shouts, logs
// and asks for the press label.
TEST_F(QKPageEndTest, CrossExaminationMovesPressesAndEndsAtTheLastStatement) {
    nQK::uScriptPlayer& p = player(3);
    nQK::sScenario& s = scenario();
    s.addStatement(0, 0, 0x10101, 0x20, 0, 0);
    s.addStatement(0, 0, 0x10102, 0x21, 0, 0);
    s.addStatement(0, 0, 0x10103, 0x22, 0, 0);
    s.mStatus |= 1u << 0;
    s.setStatementIndex(0);
    auto enterChoice = [&] {
        typePage(23);
        frameWith(0, 6);
        ASSERT_EQ(p.mRoutineNo, 1u);
        p.setBit(REQ_LABEL, false);
    };

    enterChoice();
    frameWith(0x410);
    EXPECT_EQ(p.mPageClearType, 23u) << "previous at the first statement does nothing";
    EXPECT_FALSE(p.testBit(REQ_LABEL));
    frameWith(0x2);
    EXPECT_EQ(s.getStatementIndex(), 1u);
    EXPECT_EQ(p.mPageClearType, 0u);
    EXPECT_EQ(p.mReqLabelNo, 0x0102u) << "the QK labels are 16-bit";

    // The press: button kind 0 decided.
    enterChoice();
    press(0, 6);
    frameWith(0);
    EXPECT_EQ(button(0).mProc, 7);
    EXPECT_EQ(p.mRoutineNo, 3u);
    release(6);
    const size_t before = lines();
    frameWith(0, 2);
    EXPECT_EQ(lines(), before + 2) << "the page line and the press's common line";
    EXPECT_EQ(lastLine().message, 7);
    EXPECT_EQ(lastLine().kind, 2);
    uObjectionGUI* cutIn = openGUI<uObjectionGUI>(*mSystems.mpGUI, kCutIn);
    ASSERT_NE(cutIn, nullptr);
    EXPECT_EQ(cutIn->mKind, 2);
    EXPECT_EQ(cutIn->mNameId, 49);
    EXPECT_EQ(mpPageClear->mState, 9) << "the statement page closed";
    EXPECT_EQ(s.mStatus & 1u, 0u);
    EXPECT_EQ(p.mRoutineNo, 5u);
    frameWith(0, 3);
    EXPECT_EQ(p.mRoutineNo, 5u) << "waits for the press button's play";
    button(0).mProc = 9;
    frameWith(0);
    EXPECT_EQ(mpPanel->mState, 1);
    frameWith(0);
    EXPECT_NE(p.mReqLabelNo, 0x21u) << "the cut-in is busy";
    EXPECT_GT(mpCutIn->playOut(), 0u);
    frameWith(0);
    EXPECT_EQ(p.mReqLabelNo, 0x21u) << "word 1: the press label";
    EXPECT_EQ(s.getSavedStatement(), 1u);
    EXPECT_EQ(s.getStatementIndex(), 2u);

    // Next from the second-to-last statement reaches the last: the
    // testimony ends with that statement's label and the first statement
    // becomes the current one.
    s.mStatus |= 1u << 0;
    s.setStatementIndex(1);
    enterChoice();
    frameWith(0x200);
    EXPECT_EQ(p.mRoutineNo, 2u);
    frameWith(0);
    EXPECT_EQ(p.mReqLabelNo, 0x0103u);
    EXPECT_EQ(s.getStatementIndex(), 0u);
    EXPECT_EQ(s.mStatus & (1u << 0 | 1u << 24), 0u);
    EXPECT_EQ(p.mPageClearType, 0u);
}

// The shout page: the sub-panel's shout point starts the cut-in with its
// own line, the screen goes black and the page types on with its type kept.
TEST_F(VXPageEndTest, TheShoutPageWaitsForTheSubPanelAndTheCutIn) {
    nVX::uScriptPlayer& p = player(3);
    p.mTalkNameTagID = 7;
    typePage(212);
    EXPECT_EQ(mpPanel->mState, 33);
    EXPECT_TRUE(scenario().mStatus >> 21 & 1u);
    frameWith(0x2, 3);
    EXPECT_EQ(p.mRoutineNo, 1u) << "waits for the shout point";
    uObjectionGUI* cutIn = openGUI<uObjectionGUI>(*mSystems.mpGUI, kCutIn);
    ASSERT_NE(cutIn, nullptr);
    mpPanel->mEventFlagVX[0] = 0x10000;
    frameWith(0);
    ASSERT_EQ(lines(), 1u);
    EXPECT_EQ(lastLine().name, 7) << "the speaker's name";
    EXPECT_TRUE(cutIn->mLogged);
    EXPECT_EQ(cutIn->mNameId, 68);
    EXPECT_EQ(mpPanel->mState, 1);
    EXPECT_EQ(p.mRoutineNo, 2u);
    frameWith(0);
    EXPECT_TRUE(waiting()) << "the cut-in is busy";
    EXPECT_TRUE(cutIn->isBusy());
    EXPECT_GT(mpCutIn->playOut(), nSampleData::kMsgWndSequenceFrames) << "its sequence, then the reset";
    frameWith(0);
    EXPECT_FALSE(scenario().mStatus >> 21 & 1u);
    EXPECT_EQ(p.mPageClearType, 212u);
    EXPECT_EQ(p.mRoutineNo, 0u);
    frameWith(0);
    EXPECT_FALSE(waiting());
}

// The court-record page: the advance opens the record; once it has opened
// the sub-panel takes the state the game flag chooses and the page clears.
TEST_F(QKPageEndTest, TheCourtRecordPageOpensTheRecordAndClears) {
    nQK::uScriptPlayer& p = player(3);
    uCourtRecordGUI* record = openGUI<uCourtRecordGUI>(*mSystems.mpGUI, kCourtRecord);
    ASSERT_NE(record, nullptr);
    ASSERT_FALSE(record->isBusy());
    mSystems.mpFlag->setFlag(0, 8, true);
    p.setBit(ITEM_NOTICE_0, true);
    typePage(104);
    frameWith(0);
    EXPECT_EQ(p.mRoutineNo, 2u);
    EXPECT_TRUE(p.testBit(PAGE_END));
    frameWith(0x4, 3);
    EXPECT_EQ(p.mRoutineNo, 2u) << "the held advance needs 30 frames";
    frameWith(0x20);
    EXPECT_EQ(record->mPendingOpen, 1u);
    EXPECT_EQ(p.mRoutineNo, 3u);
    frameWith(0);
    EXPECT_EQ(mpPanel->mState, 2) << "game flag (0, 8)";
    EXPECT_FALSE(p.testBit(PAGE_END));
    frameWith(0);
    EXPECT_EQ(p.mPageClearType, 0u);
    EXPECT_FALSE(p.testBit(ITEM_NOTICE_0));
    ASSERT_EQ(lines(), 1u);
    EXPECT_EQ(lastLine().name, 49);
}

// Missing gauges and cut-ins: the life gauge hides on a press only when
// it exists, and the press still goes on.
TEST_F(VXPageEndTest, APressWithoutTheLifeGaugeGoesOn) {
    nVX::uScriptPlayer& p = player(3);
    scenario().addStatement(0, 0, 5, 6, 0, 0);
    scenario().addStatement(0, 0, 7, 8, 0, 0);
    scenario().mStatus |= 1u << 0;
    typePage(23);
    frameWith(0, 6);
    ASSERT_EQ(p.mRoutineNo, 1u);
    press(0, 6);
    frameWith(0, 3);
    EXPECT_EQ(p.mRoutineNo, 5u);
    EXPECT_EQ(mSystems.mpGUI->peekGUI(kGauge), nullptr);
}

// The together page clears without a sound; its page line is written unless
// the page asked for none, and that request lasts one page.
TEST_F(VXPageEndTest, TheTogetherPageLogsUnlessItsLineIsSuppressed) {
    nVX::uScriptPlayer& p = player(3);
    for (bool suppressed : {true, false}) {
        SCOPED_TRACE(suppressed);
        const size_t before = lines();
        p.setBit(NO_BACKLOG_LINE, suppressed);
        typePage(24);
        EXPECT_FALSE(p.testBit(NO_BACKLOG_LINE));
        EXPECT_EQ(lines(), before + (suppressed ? 0 : 1));
        frameWith(0);
        EXPECT_EQ(p.mPageClearType, 0u);
        EXPECT_EQ(p.mRoutineNo, 0u);
    }
}

TEST_F(QKPageEndTest, TheTogetherPageOf590FadesAShownSpotlight) { expectTogetherPageSpotlight(true); }
TEST_F(VXPageEndTest, TheVXTogetherPageOf590LeavesTheSpotlight) { expectTogetherPageSpotlight(false); }

// An item presented on a statement: it becomes the scenario's presented
// item with its lines; a right one silences the scene's characters and
// ends flags (0, 44) and (0, 38); after the shout the statement's label
// for a right or a wrong item is asked for, and a wrong one shows the life
// gauge again.
TEST_F(QKPageEndTest, APresentedItemTakesTheRightOrTheWrongItemsLabel) {
    nQK::uScriptPlayer& p = player(3);
    nQK::sScenario& s = scenario();
    nAreaTest::Owned<nQK::uScene> scene{kxNew<nQK::uScene>()};
    nAreaTest::Owned<nQK::uCharacter> witness{kxNew<nQK::uCharacter>()};
    scene->setCharacter(3, witness.get());
    s.setScene(scene.get());
    s.addStatement(0, 0, 0x11, 0x21, 77, 0);
    s.getStatement(0)->mPressAnswer = 0x31;
    s.getStatement(0)->mExtra = 0x41;
    s.addPresentEntry(77, 0, 5);
    uCourtRecordGUI* record = openGUI<uCourtRecordGUI>(*mSystems.mpGUI, kCourtRecord);
    uMentalGaugeGUI* gauge = openGUI<uMentalGaugeGUI>(*mSystems.mpGUI, kGauge);
    ASSERT_TRUE(record != nullptr && gauge != nullptr);
    struct Case {
        u8 tab, id;
        bool right;
        u32 label;
    } cases[] = {{0, 5, true, 0x31}, {0, 6, false, 0x41}, {1, 5, false, 0x41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << int(c.tab) << " id " << int(c.id));
        witness->mSeCtrl.setPlayFlag(true);
        mSystems.mpFlag->setFlag(0, 44, true);
        mSystems.mpFlag->setFlag(0, 38, true);
        s.mStatus |= 1u << 0;
        s.setStatementIndex(0);
        typePage(23);
        frameWith(0, 6);
        ASSERT_EQ(p.mRoutineNo, 1u);
        p.setBit(REQ_LABEL, false);
        p.mRoutineNo = 9;
        frameWith(0);
        EXPECT_EQ(p.mRoutineNo, 9u) << "waits for the sub-panel's present events";

        selectInCourtRecord(*record, c.tab, c.id);
        mpPanel->mEventFlagQK[0] = 0x8;
        const size_t before = lines();
        frameWith(0);
        mpPanel->mEventFlagQK[0] = 0;
        EXPECT_EQ(p.mRoutineNo, 10u);
        EXPECT_EQ(s.isCorrectPresent(), c.right);
        ASSERT_EQ(lines(), before + 2) << "the page line and the present's common line";
        EXPECT_EQ(lastLine().message, 9);
        EXPECT_EQ(lastLine().kind, 4);
        EXPECT_EQ(lastLine().param0, c.tab);
        EXPECT_EQ(lastLine().param1, c.id);
        EXPECT_EQ(witness->mSeCtrl.mPlayFlag, !c.right);
        EXPECT_EQ(mSystems.mpFlag->getFlag(0, 44), !c.right);
        EXPECT_EQ(mSystems.mpFlag->getFlag(0, 38), !c.right);

        mpPanel->mState = 5;
        frameWith(0);
        uObjectionGUI* cutIn = openGUI<uObjectionGUI>(*mSystems.mpGUI, kCutIn);
        ASSERT_NE(cutIn, nullptr);
        EXPECT_EQ(cutIn->mKind, 0) << "the presenting shout";
        EXPECT_EQ(mpPanel->mState, 1);
        EXPECT_EQ(mpPageClear->mState, 9) << "the statement page closed";
        EXPECT_EQ(p.mRoutineNo, 11u);
        frameWith(0);
        EXPECT_FALSE(p.testBit(REQ_LABEL)) << "the cut-in is busy";
        EXPECT_GT(mpCutIn->playOut(), 0u);
        gauge->hide(1);
        frameWith(0);
        EXPECT_TRUE(p.testBit(REQ_LABEL));
        EXPECT_EQ(p.mReqLabelNo, c.label);
        EXPECT_EQ(gauge->isShown(), !c.right) << "the gauge comes back after a wrong item";
        p.mRoutineNo = 0;
        p.setBit(PAGE_END, false);
    }
    s.setScene(nullptr);
}

// In set nVX too a right item silences the scene's characters; a wrong one
// leaves them their sounds.
TEST_F(VXPageEndTest, ARightItemSilencesTheScenesCharacters) {
    nVX::uScriptPlayer& p = player(3);
    nVX::sScenario& s = scenario();
    nAreaTest::Owned<nVX::uScene> scene{kxNew<nVX::uScene>()};
    nAreaTest::Owned<nVX::uCharacter> witness{kxNew<nVX::uCharacter>()};
    scene->setCharacter(3, witness.get());
    s.setScene(scene.get());
    s.addStatement(0, 0, 0x11, 0x21, 77, 0);
    s.addPresentEntry(77, 0, 5);
    uCourtRecordGUI* record = openGUI<uCourtRecordGUI>(*mSystems.mpGUI, kCourtRecord);
    ASSERT_NE(record, nullptr);
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "right item" : "wrong item");
        witness->mSeCtrl.setPlayFlag(true);
        s.mStatus |= 1u << 0;
        s.setStatementIndex(0);
        typePage(23);
        frameWith(0, 6);
        ASSERT_EQ(p.mRoutineNo, 1u);
        p.mRoutineNo = 9;
        selectInCourtRecord(*record, 0, right ? 5 : 6);
        mpPanel->mEventFlagVX[0] = 0x8;
        frameWith(0);
        mpPanel->mEventFlagVX[0] = 0;
        EXPECT_EQ(p.mRoutineNo, 10u);
        EXPECT_EQ(s.isCorrectPresent(), right);
        EXPECT_EQ(witness->mSeCtrl.mPlayFlag, !right);
        p.mRoutineNo = 0;
        p.setBit(PAGE_END, false);
    }
    s.setScene(nullptr);
}

// A page passed by a failed speaker condition takes its typed characters
// with it, and the rest of it is not typed: the next page counts its own
// from the first.
TEST_F(QKPageEndTest, APassedPageLeavesNoTypedCharacters) {
    nQK::uScriptPlayer& p = player(3);
    text(3).setText("<SPD 0>AB<S521 0 5 1 3 4>AAAA<PAGE>C");
    for (u32 f = 0; f < 4; ++f) textFrame();
    EXPECT_EQ(p.mPageNo, 1u);
    EXPECT_EQ(p.getRingCount(), 1u) << "only the next page's C";
}


// A hit on the jury: the hit press of the examination starts the hit panel
// and, once it is idle, the jury panels; the second press shouts, logs the
// two seats' witnesses in seat order, closes the statement and plays the
// hit demo for the hit seat; once the cut-in and the demo are over, the
// jury's label for the other seat goes to the running player.
TEST_F(QKPageEndTest, AJuryHitPlaysTheDemoAndAsksForTheJurysLabel) {
    nQK::uScriptPlayer& p = player(3);
    nQK::sScenario& s = scenario();
    JuryPanels jury(*mpPanel);
    s.addStatement(0, 0, 0x11, 0x21, 0, 0);
    nAreaTest::Owned<nQK::uScene> scene{kxNew<nQK::uScene>()};
    JuryPanels::juryInView(s, scene.get(), 1, 30);
    s.setWitness(4, 40, 0);
    // Seat 0 in state 1: the battle view starts its cursor on seat 1.
    s.setWitness(0, 20, 1);
    // The pursuit label of seat 1's stand (key 30) is the jury's label for it.
    s.addPressLabel(30, 0x55);
    jury.mJury->mSelectJurorIdx = 4;
    jury.mJury->mCursorPos = 1;
    s.mStatus |= kExamination;
    ASSERT_NE(window(0), nullptr);
    typePage(23);
    frameWith(0, 6);
    ASSERT_EQ(p.mRoutineNo, 1u);

    // The hit panel appears; its animation ends when the panel moves.
    jury.mHit->enterExam();
    trigger(uSubPanelBattleHitGUI::HIT_BUTTON);
    frameWith(0);
    release(uSubPanelBattleHitGUI::HIT_BUTTON);
    ASSERT_EQ(p.mRoutineNo, 12u) << "the hit press of the examination";
    frameWith(0);
    EXPECT_EQ(p.mRoutineNo, 12u) << "waits while the hit panel animates";
    jury.mHit->move();
    ASSERT_NE(window(0)->getCaption(), nullptr);
    window(0)->getCaption()->setShown(true);
    frameWith(0);
    EXPECT_EQ(p.mRoutineNo, 13u);
    EXPECT_EQ(mpPanel->mState, 10);
    EXPECT_TRUE(jury.mJury->isRunning());
    EXPECT_TRUE(jury.mWindow->isShown() && jury.mWindow->isAnimating()) << "the window appears";
    EXPECT_TRUE(jury.mLight->isShown() && jury.mLight->isAnimating()) << "the light appears";
    jury.mWindow->move();
    jury.mLight->move();
    EXPECT_FALSE(jury.mLight->isAnimating()) << "without its parts its appearance ends at once";
    EXPECT_FALSE(window(0)->getCaption()->isShownFlag()) << "speaker 2 hides the window's caption";
    EXPECT_FALSE(s.mStatus & kExamination);
    frameWith(0);
    EXPECT_EQ(p.mRoutineNo, 14u);

    frameWith(0);
    EXPECT_EQ(p.mRoutineNo, 14u) << "waits for the hit";
    trigger(uSubPanelBattleHitGUI::HIT_BUTTON);
    mpPanel->mHold = 1;
    frameWith(0);
    EXPECT_EQ(p.mRoutineNo, 14u) << "the hold byte keeps the hit back";
    mpPanel->mHold = 0;
    const size_t before = lines();
    const u32 choiceEnds = window(0)->mChoiceEnds;
    frameWith(0);
    release(uSubPanelBattleHitGUI::HIT_BUTTON);
    ASSERT_EQ(p.mRoutineNo, 15u);
    EXPECT_TRUE(jury.mHit->isAnimating()) << "the hit is confirmed on the panel";
    EXPECT_EQ(jury.mHit->mPanelSequence, u32(uSubPanelBattleHitGUI::SEQ_DECIDE));
    uObjectionGUI* cutIn = openGUI<uObjectionGUI>(*mSystems.mpGUI, kCutIn);
    ASSERT_NE(cutIn, nullptr);
    EXPECT_EQ(cutIn->mKind, 0);
    EXPECT_EQ(cutIn->mNameId, 49);
    ASSERT_EQ(lines(), before + 1);
    EXPECT_EQ(lastLine().message, 12);
    EXPECT_EQ(lastLine().kind, 9);
    EXPECT_EQ(lastLine().param0, 30) << "the lower seat's witness first";
    EXPECT_EQ(lastLine().param1, 40);
    EXPECT_FALSE(p.testBit(PAGE_END));
    EXPECT_EQ(p.getRingCount(), 0u);
    EXPECT_EQ(window(0)->mChoiceEnds, choiceEnds + 1);
    EXPECT_TRUE(jury.mWindow->isShown() && jury.mWindow->isAnimating()) << "the window leaves";
    EXPECT_TRUE(jury.mLight->isShown() && jury.mLight->isAnimating()) << "the light leaves after the hit";
    EXPECT_TRUE(jury.mJury->getDisableFlag());
    EXPECT_EQ(mpPanel->mState, 1);
    uBattleHitDemoGUI* demo = openGUI<uBattleHitDemoGUI>(*mSystems.mpGUI, 13);
    ASSERT_NE(demo, nullptr);
    EXPECT_TRUE(demo->isBusy());
    EXPECT_EQ(demo->getRoutineNo(), 2u) << "prepared for the hit seat and run";

    frameWith(0);
    EXPECT_EQ(p.mRoutineNo, 15u) << "the cut-in is busy";
    EXPECT_GT(mpCutIn->playOut(), 0u);
    frameWith(0);
    EXPECT_EQ(p.mRoutineNo, 16u);
    EXPECT_FALSE(jury.mJury->isRunning());
    p.mReqLabelNo = 0;
    frameWith(0);
    EXPECT_EQ(p.mReqLabelNo, 0u) << "the demo is still active";
    // Its routine 2 takes one step, then finds the dropped demo played.
    demo->move();
    demo->move();
    frameWith(0);
    EXPECT_EQ(p.mReqLabelNo, 0x55u) << "the jury's label for the other seat";
    s.setScene(nullptr);
}

// The hit's sub-panel state: set nVX goes to state 7 when the jury's test
// for the other seat holds in a multi-witness testimony, and stops the
// streams whenever the test holds; set nQK always goes to state 1. A seat
// without a jury label asks for nothing.
TEST_F(VXPageEndTest, AJuryHitsStateFollowsTheJurysTest) {
    nVX::uScriptPlayer& p = player(3);
    nVX::sScenario& s = scenario();
    JuryPanels jury(*mpPanel);
    SteppedSoundFront sound;
    ASSERT_NE(sound.mpSound, nullptr);
    nAreaTest::Owned<uPageEndMultiPanel> multi{kxNew<uPageEndMultiPanel>()};
    mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(multi.get());
    s.addStatement(0, 0, 0x11, 0x21, 0, 0);
    nAreaTest::Owned<nVX::uScene> scene{kxNew<nVX::uScene>()};
    JuryPanels::juryInView(s, scene.get(), 0, 20);
    jury.mJury->mSelectJurorIdx = 0;
    // Seat 2's stand; its key as the answered override entry passes the test.
    constexpr s32 kOtherSeatKey = 22;
    constexpr u32 kOverrideLabel = 0x66;
    s.setStand(2, 0, kOtherSeatKey);
    const struct {
        s32 other;
        bool passed, multi;
        s32 state;
    } cases[] = {{2, true, true, 7}, {2, true, false, 1}, {2, false, true, 1}, {-1, true, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "seat " << c.other << " passed " << c.passed << " multi " << c.multi);
        jury.mJury->mCursorPos = c.other;
        s.clearPressResult();
        if (c.passed) {
            s.setAnswered();
            s.setPressResult(kOtherSeatKey, kOverrideLabel);
        }
        s.mStatus = c.multi ? s.mStatus | kMultiWitness : s.mStatus & ~kMultiWitness;
        sound.mpSound->mCurrentBgmNo = 3;
        multi->mDisableFlag_script = true;
        typePage(23);
        p.mRoutineNo = 14;
        p.setBit(PAGE_END, true);  // the hit counts only while the page end waits
        trigger(uSubPanelBattleHitGUI::HIT_BUTTON);
        frameWith(0);
        release(uSubPanelBattleHitGUI::HIT_BUTTON);
        ASSERT_EQ(p.mRoutineNo, 15u);
        EXPECT_EQ(mpPanel->mState, c.state);
        EXPECT_EQ(multi->isScriptDisabled(), c.state != 7) << "the multi-witness panel unlocked with state 7";
        EXPECT_EQ(sound.mpSound->mCurrentBgmNo, 3) << "only set nQK forgets its stream request";
        EXPECT_GT(mpCutIn->playOut(), 0u);
        frameWith(0);
        ASSERT_EQ(p.mRoutineNo, 16u);
        p.mReqLabelNo = 0;
        // The hit demo's routine 2 takes one step, then finds its dropped demo played.
        uBattleHitDemoGUI* demo = openGUI<uBattleHitDemoGUI>(*mSystems.mpGUI, 13);
        ASSERT_NE(demo, nullptr);
        demo->move();
        demo->move();
        frameWith(0);
        EXPECT_EQ(p.mReqLabelNo, c.passed && c.other == 2 ? kOverrideLabel : 0u) << "the override's label, else none";
        p.mRoutineNo = 0;
        p.mPageClearType = 0;
        text(3).raiseTypingFlags(M::TYPING_NEXT_PAGE);
        frameWith(0);
    }
    mpPanel->mUnitRef[uSubPanelCtrlGUI::UNIT_EXAM_MULTI].set(nullptr);
    s.setScene(nullptr);
}

// The jury button in the hit step: SE, the button's press, then once its
// press has played the examination comes back, the jury panels close and
// the running player asks for the current statement's label.
TEST_F(VXPageEndTest, TheJuryButtonReturnsToTheStatement) {
    nVX::uScriptPlayer& p = player(3);
    nVX::sScenario& s = scenario();
    JuryPanels jury(*mpPanel);
    s.addStatement(0, 0, 0x11, 0x21, 0, 0);
    s.addStatement(0, 0, 0x12, 0x22, 0, 0);
    s.setStatementIndex(1);
    ASSERT_NE(window(0), nullptr);
    typePage(23);
    p.mRoutineNo = 14;
    jury.mWindow->appear();
    jury.mWindow->move();
    jury.mLight->appear();
    jury.mLight->move();
    jury.mJury->beginView();
    press(28, 1);
    mpPanel->mHold = 1;
    frameWith(0);
    EXPECT_EQ(p.mRoutineNo, 14u) << "the hold byte";
    mpPanel->mHold = 0;
    frameWith(0);
    ASSERT_EQ(p.mRoutineNo, 17u);
    EXPECT_EQ(button(28).mProc, 7);
    frameWith(0);
    EXPECT_EQ(p.mRoutineNo, 17u) << "waits for the button's press to play";
    button(28).mProc = 9;
    const u32 choiceEnds = window(0)->mChoiceEnds;
    frameWith(0);
    ASSERT_EQ(p.mRoutineNo, 18u);
    EXPECT_TRUE(s.mStatus & kExamination);
    EXPECT_EQ(window(0)->mChoiceEnds, choiceEnds + 1);
    EXPECT_TRUE(jury.mWindow->isShown() && jury.mWindow->isAnimating()) << "the window leaves";
    EXPECT_TRUE(jury.mLight->isShown() && jury.mLight->isAnimating()) << "the light leaves";
    EXPECT_EQ(mpPanel->mState, 9);
    p.mReqLabelNo = 0;
    frameWith(0);
    EXPECT_FALSE(jury.mJury->isRunning());
    EXPECT_EQ(p.mReqLabelNo, 0x12u) << "the current statement's label";
}

// A right item in set nQK also forgets the sound front's current stream
// request; a wrong one keeps it.
TEST_F(QKPageEndTest, ARightItemForgetsTheCurrentStreamRequest) {
    nQK::uScriptPlayer& p = player(3);
    nQK::sScenario& s = scenario();
    SteppedSoundFront sound;
    ASSERT_NE(sound.mpSound, nullptr);
    s.addStatement(0, 0, 0x11, 0x21, 77, 0);
    s.addPresentEntry(77, 0, 5);
    uCourtRecordGUI* record = openGUI<uCourtRecordGUI>(*mSystems.mpGUI, kCourtRecord);
    ASSERT_NE(record, nullptr);
    for (const auto& [id, right] : {std::pair<u8, bool>{6, false}, {5, true}}) {
        SCOPED_TRACE(int(id));
        sound.mpSound->mCurrentBgmNo = 3;
        s.mStatus |= 1u << 0;
        typePage(23);
        p.mRoutineNo = 9;
        selectInCourtRecord(*record, 0, id);
        mpPanel->mEventFlagQK[0] = 0x8;
        frameWith(0);
        mpPanel->mEventFlagQK[0] = 0;
        ASSERT_EQ(p.mRoutineNo, 10u);
        EXPECT_EQ(s.isCorrectPresent(), right);
        EXPECT_EQ(sound.mpSound->mCurrentBgmNo, right ? -1 : 3);
        p.mRoutineNo = 0;
        p.mPageClearType = 0;
        text(3).raiseTypingFlags(M::TYPING_NEXT_PAGE);
        frameWith(0);
    }
}

// Running auto-play is given the page's label (its low byte) in step 1 of
// a cross-examination and of an examination statement, and in the jury's
// hit step; switched off it is given nothing.
TEST_F(QKPageEndTest, RunningAutoPlayIsGivenTheStatementsLabel) {
    nQK::uScriptPlayer& p = player(3);
    nAreaTest::Owned<sAutoPlay> autoPlay{kxNew<sAutoPlay>()};
    ASSERT_NE(autoPlay.get(), nullptr);
    scenario().addStatement(0, 0, 0x11, 0x21, 0, 0);
    const struct {
        u32 status, step;
        bool active;
        u8 label;
    } cases[] = {{1u << 0, 1, true, 0x34}, {kExamination, 1, true, 0x34}, {0, 14, true, 0x34}, {1u << 0, 1, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " step " << c.step << " active " << c.active);
        scenario().mStatus = c.status;
        autoPlay->mActive = c.active;
        autoPlay->mStatementLabel = 0;
        typePage(23);
        p.mLabelNo = 0x1234;
        p.mRoutineNo = c.step;
        frameWith(0);
        EXPECT_EQ(autoPlay->mStatementLabel, c.label);
        autoPlay->mActive = false;
        p.mRoutineNo = 0;
        p.mPageClearType = 0;
        text(3).raiseTypingFlags(M::TYPING_NEXT_PAGE);
        frameWith(0);
    }
}
}  // namespace
