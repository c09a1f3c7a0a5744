// A saved game of each set through the whole way: the manager, the flags
// and every owner's record stored into a slot over the platform's local
// storage, the manager replaced, and the game continued with start kind 1;
// the same continue from a game block that the save-image writer of tools/
// builds on its own.
#include <gtest/gtest.h>

#include <array>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/support/TestedMain.h"
#include "game/app/SaveBlocks.h"
#include "game/support/PairCaptureSupport.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFade.h"
#include "game/app/SaveScenarioView.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/message/uNextIconGUI.h"
#include "game/gui/subpanel/cSubPanelSaveData.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/uThumbnailGUI.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/gui/investigation/uInvestigationGUI.h"
#include "game/gui/story/StoryRecordGUIs.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/story/uTextcutGUI.h"
#include "game/gui/story/uTopViewGUI.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AreaTestSupport.h"
#include "game/unit/AppBalanceDemoCtrls.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "platform/ScratchDir.h"
#include "platform/online/Online.h"
#include "platform/online/Storage.h"
#include "tools/save_image/SaveBlockWriter.h"

namespace {

using nAreaTest::Owned;
using nSaveBlock::readU32;

constexpr u32 KIND_CONTINUE = 0xF0000001u;
constexpr u32 SLOT = 4;

// Every byte of a record a value of its own, from a seed.
template <class Record>
void fill(Record& record, u32 seed) {
    for (u32 i = 0; i < Record::BYTES; ++i) record.mBytes[i] = u8(seed + i * 7);
}
template <class Record>
bool filledWith(const Record& record, u32 seed) {
    for (u32 i = 0; i < Record::BYTES; ++i) {
        if (record.mBytes[i] != u8(seed + i * 7)) return false;
    }
    return true;
}
// The sub-panel controller's words that travel in its record, from a seed:
// return states and the court record's place, the saved characters.
void fillSubPanel(uSubPanelCtrlGUI& panel, u32 seed) {
    panel.mStateCFilePrev = s32(seed % 40) + 1;
    panel.mCourtOpenList = s32(seed % 3);
    panel.mCourtOpenIndex = s32(seed % 11);
    panel.setSavedChrEntry(0, s32(seed % 50), 2, 3);
    panel.mSavedCameraState = u8(seed % 5);
}
bool subPanelFilledWith(const uSubPanelCtrlGUI& panel, u32 seed) {
    return panel.mStateCFilePrev == s32(seed % 40) + 1 && panel.mCourtOpenList == s32(seed % 3) &&
           panel.mCourtOpenIndex == s32(seed % 11) && panel.mSavedChrCount == 1 && panel.mSavedChr[0] == s32(seed % 50) &&
           panel.mSavedChrAction[0] == 2 && panel.mSavedChrPoint[0] == 3 && panel.mSavedCameraState == u8(seed % 5);
}
void wipeSubPanel(uSubPanelCtrlGUI& panel) {
    panel.mStateCFilePrev = 0;
    panel.mCourtOpenList = 0;
    panel.mCourtOpenIndex = -1;
    panel.clearSavedChr();
    panel.mSavedCameraState = 0;
}
// The event pictures' pan/zoom state from a seed: no picture, a finished
// pan/zoom whose rectangles, curve and base the save carries.
void fillEventcut(uEventcutGUI& cut, u32 seed) {
    const s32 v = s32(seed);
    cut.mPanZoom.mKind = v % 4;
    cut.mPanZoom.mStart = KxRect{v, v + 1, v + 300, v + 200};
    cut.mPanZoom.mEnd = KxRect{v + 2, v + 3, v + 302, v + 203};
    cut.mPanZoom.mDuration = f32(v % 50 + 7);
    cut.mPanZoom.mTime = cut.mPanZoom.mDuration;
    cut.mBaseRect = KxRect{0, 0, v + 400, v + 256};
    cut.mPanZoomActive = 1;
}

bool eventcutFilledWith(const uEventcutGUI& cut, u32 seed) {
    const s32 v = s32(seed);
    const KxRect& s = cut.mPanZoom.mStart;
    const KxRect& e = cut.mPanZoom.mEnd;
    return cut.mPanZoom.mKind == v % 4 && s.left == v && s.bottom == v + 200 && e.top == v + 3 && e.right == v + 302 &&
           cut.mPanZoom.mDuration == f32(v % 50 + 7) && cut.mPanZoom.mTime == cut.mPanZoom.mDuration &&
           cut.mBaseRect.right == v + 400 && cut.mBaseRect.bottom == v + 256 && cut.mPanZoomActive == 1;
}

void wipeEventcut(uEventcutGUI& cut) {
    cut.mPanZoom = cInterpolator<KxRect>{};
    cut.mBaseRect = KxRect{};
    cut.mPanZoomActive = 0;
}

template <class Record>
void wipe(Record& record) {
    std::memset(record.mBytes, 0, Record::BYTES);
}

// Three back-log lines from the seed, in the running set's name column.
void fillBackLog(uBackLogGUI& log, u32 seed) {
    log.resetLog();
    for (s32 i = 0; i < 3; ++i) log.addLineQK(s32(seed) + i, 30 + i, i, 10 + i, i, 0, s32(seed % 7) + i, i);
}
bool backLogFilledWith(const uBackLogGUI& log, u32 seed) {
    if (log.getLogNum() != 3) return false;
    for (s32 i = 0; i < 3; ++i) {
        const cBackLogLine& line = *log.getLine(u32(2 - i));
        if (line.mMsgFileNo != s32(seed) + i || line.mLabelNo != 30 + i || line.mPageNo != i || line.mKind != i ||
            line.mParam0 != u16(seed % 7 + u32(i)) || line.mParam1 != u16(i))
            return false;
    }
    return true;
}

// A window state that stays as it is over the frames of a continue: idle,
// following the speaker, opacity, base coordinate and bytes from the seed.
void fillWindow(uMsgWndGUI& window, u32 seed) {
    window.setRoutine(uMsgWndGUI::RNO_IDLE);
    window.setStyle(uMsgWndGUI::STYLE_FOLLOW);
    window.mAlphaScale = f32(seed % 4 + 1) * 0.25f;
    for (u32 i = 0; i < 3; ++i) window.mBaseCoord[i] = f32(seed + i);
    window.mMarkerShown = u8(seed % 2);
    window.mTextShown = u8(1 - seed % 2);
    // The next icon follows the window's opacity every frame.
    if (uNextIconGUI* icon = window.getNextIcon()) icon->mAlpha = window.mAlphaScale;
}
bool filledWindow(const uMsgWndGUI& window, u32 seed) {
    return window.getRoutine() == uMsgWndGUI::RNO_IDLE && window.getStyle() == uMsgWndGUI::STYLE_FOLLOW &&
           window.mAlphaScale == f32(seed % 4 + 1) * 0.25f && window.mBaseCoord[0] == f32(seed) &&
           window.mBaseCoord[1] == f32(seed + 1) && window.mBaseCoord[2] == f32(seed + 2) &&
           window.mMarkerShown == u8(seed % 2) && window.mTextShown == u8(1 - seed % 2);
}
void wipeWindow(uMsgWndGUI& window) {
    window.mRno = 0;
    window.mAlphaScale = 0.0f;
    for (f32& v : window.mBaseCoord) v = 0.0f;
    window.mMarkerShown = 0;
    window.mTextShown = 0;
}

class ScenarioContinueTest : public ::testing::Test {
protected:
    void SetUp() override {
        nOnline::setProfileRoot(mDir.path().c_str());
        ASSERT_TRUE(nOnline::init());
        mpMain->mFps = 30.0f;
        mpMain->mDeltaTime = 1.0f;
        mSystems.mpSave.reset(kxNew<sAppSaveData>());
        save().setup();
        mpOption.reset(kxNew<sOption>());
    }
    void TearDown() override {
        nScriptPlayerServices::useTables(nullptr);
        kxDelete(mpTextPageTables);
        kxDelete(mpManager);
        mSystems.mpGUI->closeAll();
        mSystems.step(2);
        nOnline::shutdown();
        nOnline::setProfileRoot(nullptr);
    }
    sAppSaveData& save() { return *mSystems.mpSave; }
    s32 finish(u32 code) {
        if (code != 0) return s32(code);
        while (save().isBusy()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        return save().getResult();
    }
    template <class Gui>
    Gui* gui(u32 id) {
        cUnit* unit = mSystems.mpGUI->peekGUI(id);
        return kxCast<Gui>(unit);
    }
    // A manager of the set made through its class record and set up.
    template <class Manager>
    Manager* makeManager(s32 set) {
        kxDelete(mpManager);
        mSystems.setEpisodeSet(set);
        auto* manager = kxNew<Manager>();
        manager->setup();
        mSystems.step(2);
        mpManager = manager;
        return manager;
    }
    // The save screen's sequence into the slot, the scenario state first.
    void saveInto(u32 slot) {
        nSaveScenario::storeToSave();
        save().beginSave();
        save().storeAll(slot, 0, false);
        ASSERT_EQ(finish(save().saveSystem(true)), 0);
        ASSERT_EQ(finish(save().saveGame(slot, true)), 0);
        ASSERT_TRUE(save().copySummary(slot));
        save().commitSystemBuffer();
        save().endSave();
    }
    void loadSlot(u32 slot) {
        save().clearGameWork();
        ASSERT_EQ(finish(save().loadGame(slot)), 0);
        ASSERT_TRUE(save().isLoadedGameValid());
        save().applyLoadedGame();
    }
    // The start of kind 1 run frame by frame until it ends.
    void continueGame(sScenario& manager) {
        mSystems.request().mKind = KIND_CONTINUE;
        manager.resetStartStep();
        u32 frames = 0;
        while (manager.startStep() && frames++ < 200) {
            mSystems.step();
            nPairCaptureTest::drawCapture();
        }
        ASSERT_LT(frames, 200u);
        EXPECT_FALSE(manager.isLoadedFromSave());
        EXPECT_FALSE(save().isGameImageLocked());
    }

    // The owners' records: filled from seeds before the save, wiped before the continue.
    // A page of the 24 both sets' tables have, from the seed.
    static s32 textPageOf(u32 seed) { return s32(seed % 20 + 1); }
    template <class Tables>
    void useTextPageTableOf() {
        auto* set = static_cast<Tables*>(Tables::DTI.newInstance());
        set->mTEXTCUT = kxNew<std::remove_pointer_t<decltype(set->mTEXTCUT)>>();
        mpTextPageTables = set;
    }
    // Each balloon holds a character of each set of its own (restored as
    // holding, whatever routine it had).
    static void fillBalloons(uExamBalloonGUI& balloons, u32 seed) {
        std::array<u8, uExamBalloonGUI::RECORD_BYTES> record{};
        for (u32 i = 0; i < uExamBalloonGUI::BALLOON_NUM; ++i) {
            u8* one = record.data() + i * uExamBalloonGUIImpl::RECORD_BYTES;
            const s32 vx = s32(seed + i + 1), qk = s32(seed + i + 20), routine = s32(1 + (seed + i) % 6);
            std::memcpy(one, &vx, 4);
            std::memcpy(one + 4, &qk, 4);
            one[8] = u8((seed + i) % 2);
            std::memcpy(one + 12, &routine, 4);
        }
        balloons.restoreState(record.data());
    }
    static void expectBalloons(const uExamBalloonGUI& balloons, u32 seed) {
        for (u32 i = 0; i < uExamBalloonGUI::BALLOON_NUM; ++i) {
            const uExamBalloonGUIImpl* balloon = balloons.getBalloon(i);
            ASSERT_NE(balloon, nullptr);
            EXPECT_EQ(balloon->mChrIdVX, s32(seed + i + 1)) << i;
            EXPECT_EQ(balloon->mChrIdQK, s32(seed + i + 20)) << i;
            EXPECT_EQ(balloon->mIsLeft, (seed + i) % 2 != 0) << i;
            EXPECT_EQ(balloon->getRoutine(), uExamBalloonGUIImpl::ROUTINE_HOLD) << i;
        }
    }
    void useTextPageTable(bool vx) {
        nScriptPlayerServices::useTables(nullptr);
        kxDelete(mpTextPageTables);
        vx ? useTextPageTableOf<nVX::sAppTable>() : useTextPageTableOf<nQK::sAppTable>();
        nScriptPlayerServices::useTables(mpTextPageTables);
    }
    ::sAppTable* mpTextPageTables = nullptr;
    // A portrait state of the seed: both looks shown, rows 10-29 (clear of
    // the rows set nQK withholds), a speaker.
    static void talkStateOf(u32 seed, std::array<u8, uTalkCharGUI::STATE_BYTES>& state) {
        const s32 words[5] = {uTalkCharGUI::LOOK_SHOWN, uTalkCharGUI::LOOK_HIGHLIGHT_END, s32(seed % 20) + 10,
                              s32((seed + 7) % 20) + 10, s32(seed)};
        std::memcpy(state.data(), words, sizeof words);
    }
    void fillOwners(u32 seed, bool vx) {
        fillWindow(*gui<uMsgWndGUI>(0), seed + 1);
        fillWindow(*gui<uMsgWndGUI>(37), seed + 2);
        fillSubPanel(*gui<uSubPanelCtrlGUI>(33), seed + 3);
        fillBackLog(*gui<uBackLogGUI>(2), seed + 4);
        // Without its layout the caption stays hidden; the kind is kept whatever it is.
        gui<uTestimonyGUI>(3)->setCaption(u8(seed + 5), 0);
        fillEventcut(*gui<uEventcutGUI>(4), seed + 7);
        // The text page shown from the set's table, which the continue reads too.
        useTextPageTable(vx);
        ASSERT_TRUE(vx ? gui<uTextcutGUI>(5)->showTextPageVX(textPageOf(seed), 0)
                       : gui<uTextcutGUI>(5)->showTextPageQK(textPageOf(seed), 0));
        gui<uTopViewGUI>(18)->pan(KxVector2{f32(seed), 1.0f}, f32(seed + 9), 2, false);
        gui<uSpotLightGUI>(40)->restore(spotlightRecord(seed + 10).data());
        std::array<u8, uTalkCharGUI::STATE_BYTES> talk{};
        talkStateOf(seed + 11, talk);
        gui<uTalkCharGUI>(46)->restoreState(talk.data());
        gui<uTogetherBalloonGUI>(47)->restore(balloonRecord(seed + 12).data());
        vx ? gui<uTogetherCaptionGUI>(42)->restoreVX(captionRecord(seed + 13, true).data())
           : gui<uTogetherCaptionGUI>(42)->restoreQK(captionRecord(seed + 13, false).data());
        fillBalloons(*gui<uExamBalloonGUI>(48), seed + 14);
        gui<uMentalGaugeGUI>(16)->mGaugeState = 3;
        gui<uMentalGaugeGUI>(16)->mDamage = s32(seed);
        mSystems.mpGUI->open(77);
        for (s32 i = 0; i < s32(seed % 4) + 1; ++i) gui<uTopViewIconGUI>(77)->addIcon(i, i, 1);
        gui<uTopViewIconGUI>(77)->showIcons();
        uPairReasoningCtrl* pair = uPairReasoningCtrl::createInstance() ? uPairReasoningCtrl::getInstance() : nullptr;
        ASSERT_NE(pair, nullptr);
        pair->mHitMask = 0x5A5A0000u + seed;
        pair->mNoQK = pair->mNoVX = 3;
        // As a freeze's capture leaves it, which the continue's freeze repeats.
        if (uDispFader* display = sAppFade::getInstance()->getDispFader())
            display->start(1.0f, 0.0f, 0.0f, display->getDisplayMode());
        const std::array<u8, 14> record = scalesRecord(seed);
        if (vx) {
            nVX::uBalanceDemoCtrl::createInstance();
            nVX::uBalanceDemoCtrl::getInstance()->loadFromSave(record.data());
        } else {
            nQK::uBalanceDemoCtrl::createInstance();
            nQK::uBalanceDemoCtrl::getInstance()->restoreState(record.data());
        }
    }
    // A scales record that a restore keeps as it is: every juror with a
    // vote active, the one without a vote not, no marker in flight.
    // A spotlight record of finite values and a light state 0-5, which a
    // restore keeps whole.
    static std::array<u8, uSpotLightGUI::RECORD_BYTES> spotlightRecord(u32 seed) {
        const f32 values[7] = {f32(seed), f32(seed) + 0.5f, -f32(seed), 0.25f, 0.75f, 0.1f * f32(seed % 10), 0.05f};
        const s32 state = s32(seed % 6);
        std::array<u8, uSpotLightGUI::RECORD_BYTES> record{};
        std::memcpy(record.data(), values, sizeof values);
        std::memcpy(record.data() + sizeof values, &state, sizeof state);
        return record;
    }
    // A balloon of kind 0-3 at a place of the seed (the reserved bytes 0).
    static std::array<u8, uTogetherBalloonGUI::RECORD_BYTES> balloonRecord(u32 seed) {
        std::array<u8, uTogetherBalloonGUI::RECORD_BYTES> record{};
        const s32 kind = s32(seed % 4);
        const f32 place[3] = {f32(seed), -f32(seed), 0.5f};
        std::memcpy(record.data(), &kind, sizeof kind);
        std::memcpy(record.data() + 16, place, sizeof place);
        return record;
    }
    // A caption without its layout: no sequence, full speed, shown by the seed.
    static std::array<u8, uTogetherCaptionGUI::RECORD_BYTES> captionRecord(u32 seed, bool vx) {
        std::array<u8, uTogetherCaptionGUI::RECORD_BYTES> record{};
        const s32 sequence = s32(uTogetherCaptionGUI::SEQUENCE_OFF);
        const f32 speed = 1.0f;
        std::memcpy(record.data(), &sequence, sizeof sequence);
        if (!vx) std::memcpy(record.data() + 4, &speed, sizeof speed);
        record[vx ? 4 : 8] = u8(seed % 2);
        return record;
    }
    static std::array<u8, 14> scalesRecord(u32 seed) {
        const u8 v = u8(seed % 2);
        return {1, u8(s8(seed % 13) - 6), v, u8(1 - v), 0, 1, 2, 0, 1, 1, 1, 1, 0, 1};
    }
    void wipeOwners(bool vx) {
        wipeWindow(*gui<uMsgWndGUI>(0));
        wipeWindow(*gui<uMsgWndGUI>(37));
        wipeSubPanel(*gui<uSubPanelCtrlGUI>(33));
        gui<uBackLogGUI>(2)->resetLog();
        gui<uTestimonyGUI>(3)->setCaption(0, 0);
        wipeEventcut(*gui<uEventcutGUI>(4));
        gui<uTextcutGUI>(5)->hideTextPage(0);
        gui<uTopViewGUI>(18)->mPan = cInterpolator<KxVector2>{};
        gui<uSpotLightGUI>(40)->restore(std::array<u8, uSpotLightGUI::RECORD_BYTES>{}.data());
        gui<uTalkCharGUI>(46)->restoreState(std::array<u8, uTalkCharGUI::STATE_BYTES>{}.data());
        gui<uTogetherBalloonGUI>(47)->restore(balloonRecord(3).data());
        gui<uTogetherCaptionGUI>(42)->hide();
        const std::array<u8, uExamBalloonGUI::RECORD_BYTES> idle{};
        gui<uExamBalloonGUI>(48)->restoreState(idle.data());
        gui<uMentalGaugeGUI>(16)->mGaugeState = 0;
        gui<uMentalGaugeGUI>(16)->mDamage = 0;
        mSystems.mpGUI->close(77);
        uPairReasoningCtrl::getInstance()->requestDelete();
        if (vx) {
            nVX::uBalanceDemoCtrl::getInstance()->requestDelete();
        } else {
            nQK::uBalanceDemoCtrl::getInstance()->requestDelete();
        }
        mSystems.step(2);
        ASSERT_EQ(uPairReasoningCtrl::getInstance(), nullptr);
    }
    void expectOwners(u32 seed, bool vx) {
        EXPECT_TRUE(filledWindow(*gui<uMsgWndGUI>(0), seed + 1));
        EXPECT_TRUE(filledWindow(*gui<uMsgWndGUI>(37), seed + 2));
        EXPECT_TRUE(subPanelFilledWith(*gui<uSubPanelCtrlGUI>(33), seed + 3));
        EXPECT_TRUE(backLogFilledWith(*gui<uBackLogGUI>(2), seed + 4));
        EXPECT_EQ(gui<uTestimonyGUI>(3)->mKind, u8(seed + 5));
        // Without their layout the thumbnails stay hidden; their records are
        // the thumbnail tests'.
        EXPECT_FALSE(gui<uThumbnailGUI>(7)->isFading(uThumbnailGUI::WHICH_ALL));
        EXPECT_TRUE(eventcutFilledWith(*gui<uEventcutGUI>(4), seed + 7)) << "restored after the scene";
        EXPECT_EQ(gui<uTextcutGUI>(5)->getCurrentPage(), textPageOf(seed));
        EXPECT_TRUE(gui<uTextcutGUI>(5)->mPages[0].mShown);
        {
            // The pan loads at its end.
            const cInterpolator<KxVector2>& pan = gui<uTopViewGUI>(18)->mPan;
            EXPECT_FLOAT_EQ(pan.mEnd.x, f32(seed) * uTopViewGUI::PAN_SCALE);
            EXPECT_FLOAT_EQ(pan.mDuration, f32(seed + 9));
            EXPECT_FLOAT_EQ(pan.mTime, pan.mDuration);
            EXPECT_EQ(pan.mKind, 2);
        }
        std::array<u8, uSpotLightGUI::RECORD_BYTES> spot{};
        gui<uSpotLightGUI>(40)->store(spot.data());
        EXPECT_EQ(spot, spotlightRecord(seed + 10));
        std::array<u8, uTalkCharGUI::STATE_BYTES> talk{}, expected{};
        gui<uTalkCharGUI>(46)->storeState(talk.data());
        talkStateOf(seed + 11, expected);
        EXPECT_EQ(talk, expected);
        std::array<u8, uTogetherBalloonGUI::RECORD_BYTES> balloon{};
        gui<uTogetherBalloonGUI>(47)->store(balloon.data());
        EXPECT_EQ(balloon, balloonRecord(seed + 12));
        EXPECT_EQ(gui<uTogetherCaptionGUI>(42)->isShown(), (seed + 13) % 2 == 1);
        expectBalloons(*gui<uExamBalloonGUI>(48), seed + 14);
        EXPECT_EQ(gui<uMentalGaugeGUI>(16)->mGaugeState, 3);
        EXPECT_EQ(gui<uMentalGaugeGUI>(16)->mDamage, s32(seed));
        ASSERT_NE(gui<uTopViewIconGUI>(77), nullptr) << "opened again";
        EXPECT_EQ(gui<uTopViewIconGUI>(77)->getIconCount(), s32(seed % 4) + 1);
        EXPECT_TRUE(gui<uTopViewIconGUI>(77)->isShown());
        ASSERT_NE(uPairReasoningCtrl::getInstance(), nullptr) << "made again for its saved step";
        EXPECT_EQ(uPairReasoningCtrl::getInstance()->getNumber(), 3);
        EXPECT_EQ(uPairReasoningCtrl::getInstance()->getHitMask(), 0x5A5A0000u + seed);
        std::array<u8, 14> scales{};
        if (vx) {
            ASSERT_NE(nVX::uBalanceDemoCtrl::getInstance(), nullptr) << "made again for its marked record";
            nVX::uBalanceDemoCtrl::getInstance()->storeToSave(scales.data());
        } else {
            ASSERT_NE(nQK::uBalanceDemoCtrl::getInstance(), nullptr) << "made again for its marked record";
            nQK::uBalanceDemoCtrl::getInstance()->storeState(scales.data());
        }
        EXPECT_EQ(scales, scalesRecord(seed)) << "tilt, states and slot flags";
    }

    // The sub-panel controller closed and opened again, set up and in its
    // message state under a running manager.
    uSubPanelCtrlGUI* freshSubPanel() {
        static_cast<nQK::sScenario*>(mpManager)->setRunning();
        mSystems.mpGUI->close(33);
        mSystems.step(2);
        mSystems.mpGUI->open(33);
        mSystems.step();
        auto* ctrl = gui<uSubPanelCtrlGUI>(33);
        if (ctrl == nullptr || !untilRunning(*ctrl, uSubPanelCtrlGUI::STATE_MESSAGE)) return nullptr;
        return ctrl;
    }
    // State `state` asked for (unless it runs) and frames until it runs at rest.
    bool untilRunning(uSubPanelCtrlGUI& ctrl, s32 state) {
        if (ctrl.mState != state) ctrl.setState(state);
        for (u32 f = 0; f < 120 && (ctrl.mState != state || ctrl.isChangingState()); ++f) panelFrame();
        return ctrl.mState == state && !ctrl.isChangingState();
    }
    // A frame of every unit's three passes, which the panels' buttons step in.
    void panelFrame(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            mSystems.step();
            mSystems.mpUnit->postMoveAll();
            mSystems.mpUnit->updateAll();
        }
    }

    ScratchDir mDir;
    Owned<sMain> mpMain{kxNew<sTestedMain>()};
    nAreaTest::AreaSystems mSystems;
    Owned<sOption> mpOption;
    sScenario* mpManager = nullptr;
};

TEST_F(ScenarioContinueTest, AQKGameComesBackByteForByte) {
    auto* manager = makeManager<nQK::sScenario>(sLauncher::EPISODE_QK);
    auto* scene = static_cast<nQK::uScene*>(manager->getScene());
    ASSERT_NE(scene, nullptr);
    scene->enterPlace(7);  // the scales demo keeps its record at places 7 and 23
    for (u32 k = 0; k < 4; ++k) {
        ASSERT_NE(manager->getScriptPlayer(k), nullptr);
        manager->getScriptPlayer(k)->mReadFlgPageNo = s32(100 + k);
    }
    manager->setScenarioNumbers(2, 103, 1, 1534);
    manager->mPlayer = 2;
    manager->mReg[3] = 0xDEADu;
    manager->addEvidence(5);
    manager->addEvidence(9);
    manager->addCast(4);
    manager->addStatement(0, 0, 30, 1, 2, 3);
    manager->setStatementIndex(0);
    manager->addMove(11, 1, 4, 0);  // entry 1 of scenario 2
    manager->setPlaceVisited(40, true);
    manager->setTopicHeard(77, true);
    manager->addFlagLink(3, 4, 2, 9);
    mSystems.mpFlag->setFlag(2, 9);
    manager->takeSnapshot(1);
    mSystems.mpFlag->setFlag(2, 62);
    mSystems.mpFlag->mRetryFlagQK.mRaw[2] = 0x66u;
    fillOwners(10, false);
    saveInto(SLOT);
    std::vector<u8> saved(save().getGame(), save().getGame() + nSaveBlock::GAME_BYTES);
    EXPECT_EQ(readU32(saved.data(), nSaveBlock::game::FLAG_PART), 2u);
    EXPECT_EQ(save().getSlotInfo(SLOT)->mPlaceId, 7u) << "the scene's place is the icon source";
    const u8* savedBlock = saved.data() + nSaveBlock::game::BODY + nScenarioSave::PLACES_QK.mScene;
    EXPECT_EQ(readU32(savedBlock, 5136), 7u) << "the place in the scene's block";

    wipeOwners(false);
    std::memset(mSystems.mpFlag->mSce01FlagQK.mRaw, 0, sizeof mSystems.mpFlag->mSce01FlagQK.mRaw);
    mSystems.mpFlag->mRetryFlagQK.mRaw[2] = 0;
    manager = makeManager<nQK::sScenario>(sLauncher::EPISODE_QK);
    ASSERT_EQ(manager->getEvidenceCount(), 0u);
    static_cast<nQK::uScene*>(manager->getScene())->enterPlace(7);
    loadSlot(SLOT);
    continueGame(*manager);

    EXPECT_EQ(manager->mScenarioNo, 2u);
    EXPECT_EQ(manager->mChapterNo, 103u);
    EXPECT_EQ(manager->getScriptNo(), 1534);
    EXPECT_EQ(manager->mPlayer, 2);
    EXPECT_EQ(manager->mReg[3], 0xDEADu);
    EXPECT_EQ(manager->getEvidenceCount(), 2u);
    EXPECT_EQ(manager->getEvidenceAt(1), 9u);
    EXPECT_EQ(manager->getCastAt(0), 4u);
    EXPECT_EQ(manager->getStatementCount(), 1u);
    EXPECT_EQ(manager->getStatement(0)->mLabel, 30u);
    EXPECT_EQ(manager->getMoveCount(), 1u);
    EXPECT_TRUE(manager->isTopicHeard(77));
    EXPECT_TRUE(manager->getLinkedFlag(3, 4));
    EXPECT_TRUE(mSystems.mpFlag->getFlag(2, 62));
    EXPECT_EQ(mSystems.mpFlag->mRetryFlagQK.mRaw[2], 0x66u);
    auto* newScene = static_cast<nQK::uScene*>(manager->getScene());
    EXPECT_EQ(newScene->getPlace(), 7);
    EXPECT_FALSE(newScene->isRestoring());
    EXPECT_EQ(std::memcmp(newScene->mSaveState.mRecord.mBytes, savedBlock, nQK::uScene::STATE_BYTES), 0)
        << "the scene restored the block saved";
    for (u32 k = 0; k < 4; ++k) EXPECT_EQ(manager->getScriptPlayer(k)->mReadFlgPageNo, s32(100 + k)) << k;
    expectOwners(10, false);

    // Stored again, the block is the one saved.
    std::vector<u8> again = saved;
    manager->storeToSave(again.data() + nSaveBlock::game::BODY);
    for (u32 offset = 416 + 16; offset < 40574 + 16; ++offset)
        ASSERT_EQ(again[offset], saved[offset]) << "block offset " << offset;
}

// A saved pair-reasoning step 19 is the dial lock's: a continue opens the
// lock again, reset, in the QK set only.
TEST_F(ScenarioContinueTest, PairStep19BringsTheDialLockBackInTheQKSetOnly) {
    for (bool vx : {false, true}) {
        const s32 set = vx ? sLauncher::EPISODE_VX : sLauncher::EPISODE_QK;
        sScenario* manager = vx ? static_cast<sScenario*>(makeManager<nVX::sScenario>(set)) : makeManager<nQK::sScenario>(set);
        fillOwners(20, vx);
        uPairReasoningCtrl::getInstance()->mNoQK = uPairReasoningCtrl::getInstance()->mNoVX = 19;
        saveInto(SLOT);
        wipeOwners(vx);
        manager = vx ? static_cast<sScenario*>(makeManager<nVX::sScenario>(set)) : makeManager<nQK::sScenario>(set);
        loadSlot(SLOT);
        continueGame(*manager);
        mSystems.step(2);
        uDialUnlockCtrl* lock = uDialUnlockCtrl::getInstance();
        EXPECT_EQ(lock != nullptr, !vx) << vx;
        if (lock == nullptr) continue;
        EXPECT_EQ(lock->getStep(), u32(uDialUnlockCtrl::STEP_IDLE)) << "reset";
        EXPECT_EQ(lock->mFramesPerNotch, 2.125f);
        lock->close();
        mSystems.step(2);
    }
}

TEST_F(ScenarioContinueTest, AVXGameComesBackByteForByte) {
    auto* manager = makeManager<nVX::sScenario>(sLauncher::EPISODE_VX);
    auto* scene = static_cast<nVX::uScene*>(manager->getScene());
    ASSERT_NE(scene, nullptr);
    scene->enterPlace(7);  // the balance demo keeps its record at place 7
    manager->mScenarioNo = 3;
    manager->mChapterNo = 105;
    manager->mSceneNo = 1;
    manager->mPlayer = 1;
    manager->setLife(3);
    for (u32 id : {21u, 22u, 23u}) manager->addEvidence(id);
    manager->addMove(25, 1, 6, 0);
    manager->setMoveLabels(25, 70000, 1, 2);
    manager->addStatement(0, 0, 10, 0, 0, 0);  // its label is no press key
    manager->setDefaultLabel(0x12345);
    manager->takeSnapshot(0);
    mSystems.mpFlag->setFlag(3, 200);
    mSystems.mpFlag->mRetryFlagVX.mRaw[1] = 0x77u;
    fillOwners(30, true);
    saveInto(SLOT);
    std::vector<u8> saved(save().getGame(), save().getGame() + nSaveBlock::GAME_BYTES);
    EXPECT_EQ(readU32(saved.data(), nSaveBlock::game::FLAG_PART), 1u);
    EXPECT_EQ(save().getSlotInfo(SLOT)->mPlaceId, 7) << "the scene's icon source";
    EXPECT_EQ(saved[nSaveBlock::game::BODY + nScenarioSave::PLACES_VX.mScene + 4244], 7) << "the place in the scene's block";

    wipeOwners(true);
    std::memset(mSystems.mpFlag->mSce02FlagVX.mRaw, 0, sizeof mSystems.mpFlag->mSce02FlagVX.mRaw);
    mSystems.mpFlag->mRetryFlagVX.mRaw[1] = 0;
    manager = makeManager<nVX::sScenario>(sLauncher::EPISODE_VX);
    static_cast<nVX::uScene*>(manager->getScene())->enterPlace(7);
    loadSlot(SLOT);
    continueGame(*manager);

    EXPECT_EQ(manager->mScenarioNo, 3u);
    EXPECT_EQ(manager->mChapterNo, 105u);
    EXPECT_EQ(manager->mSceneNo, 1u);
    EXPECT_EQ(manager->mPlayer, 1);
    EXPECT_EQ(manager->getLife(), 3);
    EXPECT_EQ(manager->getEvidenceCount(), 3u);
    EXPECT_EQ(manager->getMoveCount(), 1u);
    EXPECT_EQ(manager->getMoveLabel0(1), 70000);
    EXPECT_EQ(manager->getPressLabel(0), 0x12345);
    EXPECT_TRUE(mSystems.mpFlag->getFlag(3, 200));
    EXPECT_EQ(mSystems.mpFlag->mRetryFlagVX.mRaw[1], 0x77u);
    auto* newScene = static_cast<nVX::uScene*>(manager->getScene());
    EXPECT_EQ(newScene->getPlace(), 7);
    EXPECT_EQ(newScene->getRestoreStep(), 0u) << "the restore ran to its end";
    EXPECT_EQ(std::memcmp(newScene->mSaveState.mRecord.mBytes, saved.data() + nSaveBlock::game::BODY + nScenarioSave::PLACES_VX.mScene,
                          nVX::uScene::STATE_BYTES),
              0)
        << "the scene restored the block saved";
    expectOwners(30, true);

    std::vector<u8> again = saved;
    manager->storeToSave(again.data() + nSaveBlock::game::BODY);
    for (u32 offset = 416 + 16; offset < 40574 + 16; ++offset)
        ASSERT_EQ(again[offset], saved[offset]) << "block offset " << offset;
}

// A game saved through the scenario manager at each point of a chapter
// where the lower panel rests in a state of its own comes back into a fresh
// manager and a fresh controller in the stored state, phase and step; a
// second store gives the controller's record byte for byte, and the
// controller plays on to the message state from there.
TEST_F(ScenarioContinueTest, EachStoredSubPanelStateComesBackInFreshManagersAndPlaysOn) {
    using C = uSubPanelCtrlGUI;
    const s32 points[] = {C::STATE_MESSAGE, C::STATE_CROSS_EXAM, C::STATE_MULTI_PURSUE, C::STATE_TALK,
                          C::STATE_BACKLOG, C::STATE_BATTLE,     C::STATE_PAIR_REASONING, C::STATE_POINT_OUT};
    for (const s32 set : {sLauncher::EPISODE_QK, sLauncher::EPISODE_VX}) {
        const bool vx = set == sLauncher::EPISODE_VX;
        const u32 at = nSaveBlock::game::BODY + (vx ? nScenarioSave::PLACES_VX : nScenarioSave::PLACES_QK).mSubPanel;
        for (const s32 state : points) {
            SCOPED_TRACE(testing::Message() << "set " << set << ", state " << state);
            sScenario* manager = vx ? static_cast<sScenario*>(makeManager<nVX::sScenario>(set))
                                    : makeManager<nQK::sScenario>(set);
            C* ctrl = freshSubPanel();
            ASSERT_NE(ctrl, nullptr);
            ASSERT_TRUE(untilRunning(*ctrl, state));
            ctrl->setSavedChrEntry(0, 21, 2, 3);
            // A talk is saved with the topics of its place.
            constexpr u8 TALK_PLACE = 3;
            const bool talk = state == C::STATE_TALK;
            if (talk) {
                auto* topics = static_cast<nQK::sScenario*>(manager);
                topics->clearPlaceTopics();
                for (s32 topic : {1, 2, 6}) ASSERT_TRUE(topics->addPlaceTopic(TALK_PLACE, topic, 0)) << topic;
            }
            saveInto(SLOT);
            const std::vector<u8> saved(save().getGame(), save().getGame() + nSaveBlock::GAME_BYTES);
            const s32 proc = ctrl->mStateProc;
            const u32 step = ctrl->mLocalRno;

            manager = vx ? static_cast<sScenario*>(makeManager<nVX::sScenario>(set)) : makeManager<nQK::sScenario>(set);
            ctrl = freshSubPanel();
            ASSERT_NE(ctrl, nullptr);
            loadSlot(SLOT);
            continueGame(*manager);
            // The scenario area runs the manager once its start has ended.
            ASSERT_EQ(manager->mPostInitResult, 1);
            static_cast<nQK::sScenario*>(manager)->setRunning();
            EXPECT_EQ(ctrl->mState, state);
            EXPECT_EQ(ctrl->mStateProc, proc);
            EXPECT_EQ(ctrl->mLocalRno, step);
            EXPECT_EQ(ctrl->mSavedChr[0], 21);
            if (talk) EXPECT_EQ(static_cast<nQK::sScenario*>(manager)->countPlaceTopics(TALK_PLACE), 3u) << "the talk's topics";
            std::vector<u8> again = saved;
            manager->storeToSave(again.data() + nSaveBlock::game::BODY);
            for (u32 offset = at; offset < at + cSubPanelSaveData::BYTES; ++offset)
                ASSERT_EQ(again[offset], saved[offset]) << "record byte " << offset - at;
            panelFrame(10);
            EXPECT_LT(u32(ctrl->mState), u32(C::STATE_NUM));
            ASSERT_TRUE(untilRunning(*ctrl, C::STATE_MESSAGE)) << "plays on";
        }
    }
}

TEST_F(ScenarioContinueTest, BlocksOfTheSaveImageWriterContinueTheSameWay) {
    struct Case {
        s32 set;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {sLauncher::EPISODE_QK,
         {"flag-part=2", "qk-scenario=1", "qk-chapter=9", "qk-scene=2", "qk-script=0xFFFF", "qk-player=7",
          "qk-evidence.0=8", "qk-evidence.1=0", "qk-evidence.2=6", "qk-statement-count=99", "qk-top-view-icon=0xFFFF",
          "pair-step=0xFF", "flags-qk.6=0x5"}},
        {sLauncher::EPISODE_VX,
         {"flag-part=1", "vx-scenario=4", "vx-chapter=200", "vx-scene=0", "vx-player=9", "vx-evidence.0=8",
          "vx-evidence.1=0", "vx-evidence.2=6", "vx-life=2", "vx-top-view-icon=0xFFFF", "pair-step=0xFF",
          "flags-vx.7=0x5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        std::vector<u8> block;
        std::string error;
        ASSERT_TRUE(nSaveBlock::writer::gameBlock(c.values, block, error)) << error;
        sScenario* manager = c.set == sLauncher::EPISODE_VX ? static_cast<sScenario*>(makeManager<nVX::sScenario>(c.set))
                                                            : makeManager<nQK::sScenario>(c.set);
        std::memcpy(save().getGameSnapshot(), block.data(), block.size());
        save().applyLoadedGame();
        continueGame(*manager);
        auto& m = *static_cast<nQK::sScenario*>(manager);
        EXPECT_EQ(m.getEvidenceCount(), 2u);
        EXPECT_EQ(m.getEvidenceAt(0), 8u);
        EXPECT_EQ(m.getEvidenceAt(1), 6u);
        EXPECT_EQ(m.mPlayer, 0) << "a player past 3 reads as player 0";
        EXPECT_FALSE(mSystems.mpGUI->isOpen(77));
        EXPECT_EQ(uPairReasoningCtrl::getInstance(), nullptr);
        if (c.set == sLauncher::EPISODE_QK) {
            EXPECT_EQ(m.mChapterNo, 9u);
            EXPECT_EQ(m.mScriptNo, sScenario::NO_SCRIPT);
            EXPECT_EQ(m.getStatementCount(), 0u);
            EXPECT_EQ(mSystems.mpFlag->mSce01FlagQK.mRaw[0], 0x5u);
        } else {
            EXPECT_EQ(m.mScenarioNo, 4u);
            EXPECT_EQ(m.mChapterNo, 200u);
            EXPECT_EQ(m.getLife(), 2);
            EXPECT_EQ(mSystems.mpFlag->mSce01FlagVX.mRaw[0], 0x5u);
        }
    }
}

}  // namespace
