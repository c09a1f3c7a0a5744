// The VX scene controller: its property lists in the timeline's names and
// order, the character relays over the scene's id aliases, the ActionNo
// rule for sounds, quake and flash, the flag event, the events to a living
// receiver, and the camera relays on a layout's six-cut camera and without
// a layout.
#include "game/setvx/stage/uSceneCtrl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/setvx/character/uCharacter.h"
#include "game/support/CameraTestSupport.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

using namespace nCameraTest;

namespace {

std::vector<std::string> names(KxObject& object, u32 take = ~0u) {
    KxPropertyList list;
    object.buildPropertyList(list);
    std::vector<std::string> out;
    for (u32 i = 0; i < list.count() && i < take; ++i) out.emplace_back(list.get(s32(i))->mName);
    return out;
}

struct EventLog {
    static inline u32 sCalls = 0;
    static inline u32 sEvent = 0;
    static inline u32 sFirst = 0;
    static inline u32 sSecond = 0;
    static void record(cUnit*, u32 event, u32 first, u32 second) {
        ++sCalls;
        sEvent = event;
        sFirst = first;
        sSecond = second;
    }
};

class VXSceneCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
        mSystems.mpScenario->setScene(mpScene.get());
        for (s32 id : {1, 5, 10, 95}) {
            auto* c = kxNew<nVX::uCharacter>();
            c->mId = id;
            c->setBeFlag(cUnit::BE_ALIVE);
            mpScene->setCharacter(u32(id), c);
            mCharacters.push_back(c);
        }
        mpCtrl.reset(kxNew<nVX::uSceneCtrl>());
        EventLog::sCalls = 0;
    }
    void TearDown() override {
        mpCtrl.reset();
        mSystems.mpScenario->setScene(nullptr);
        for (nVX::uCharacter* c : mCharacters) kxDelete(c);
    }
    nVX::uCharacter* character(s32 id) const { return static_cast<nVX::uCharacter*>(mpScene->getCharacterSlot(u32(id))); }

    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    AppSystems mSystems;
    Owned<nVX::uScene> mpScene{kxNew<nVX::uScene>()};
    Owned<nVX::uSceneCtrl> mpCtrl;
    std::vector<nVX::uCharacter*> mCharacters;
};

TEST_F(VXSceneCtrlTest, ThePropertyListsAreExactlyTheSetsOwn) {
    const std::vector<std::string> own = {"mCamera",   "mCharacter", "mBG",     "Event0",     "Event1",  "Event2",
                                          "Event3",    "mFlagType",  "mFlagNo", "mFlagState", "FlagSet"};
    EXPECT_EQ(names(*mpCtrl, u32(own.size())), own);
    const std::vector<std::string> camera = {"MotionNo", "MotionFrame", "MotionSpeed", "NearPlane"};
    EXPECT_EQ(names(mpCtrl->mCamera[0]), camera);
    const std::vector<std::string> relay = {"mCharacter", "RotY",      "PosX",           "PosY",         "PosZ",
                                            "ActionNo",   "ActionNoDirect", "Visible",   "Talking",      "mSeEnable",
                                            "mSeNo",      "mBgmStopEnable", "mQuakeEnable", "mFlashEnable"};
    EXPECT_EQ(names(mpCtrl->mCharacter[0]), relay);
    EXPECT_TRUE(names(mpCtrl->mBG[0]).empty());
    KxPropertyList list;
    mpCtrl->buildPropertyList(list);
    for (const char* absent : {"mOrnaments", "mBgFader", "PauseDemo"}) EXPECT_EQ(list.findByName(absent), nullptr) << absent;
    KxPropertyList cameraList;
    mpCtrl->mCamera[1].buildPropertyList(cameraList);
    for (const char* absent : {"Depth", "DepthBias"}) EXPECT_EQ(cameraList.findByName(absent), nullptr) << absent;
}

TEST_F(VXSceneCtrlTest, CharacterRelaysFollowTheScenesAliases) {
    struct Case {
        s32 id;
        s32 flag;  // of scenario 04's flags, -1 none
        s32 answer;
    } cases[] = {{10, -1, 10}, {10, 200, 5}, {94, 201, 95}, {94, -1, -1}, {110, -1, -1}, {-3, -1, -1}};
    for (const Case& c : cases) {
        mSystems.mpFlag->clearFlag(5, 200);
        mSystems.mpFlag->clearFlag(5, 201);
        if (c.flag >= 0) mSystems.mpFlag->setFlag(5, c.flag);
        const nVX::uCharacter* found = nVX::uSceneCtrl::getCharacter(c.id);
        EXPECT_EQ(found, c.answer < 0 ? nullptr : character(c.answer)) << c.id << " " << c.flag;
    }
}

TEST_F(VXSceneCtrlTest, TalkingPositionAndTurnReadBackWhatWasWritten) {
    nVX::uSceneCtrl::cCharacter& relay = mpCtrl->mCharacter[1];
    relay.mCharacter = 5;
    relay.setTalking(true);
    EXPECT_TRUE(relay.getTalking());
    EXPECT_TRUE(character(5)->isTalking());
    relay.setTalking(false);
    EXPECT_FALSE(relay.getTalking());
    relay.setPosZ(-12.5f);
    EXPECT_EQ(character(5)->mPos.z, -12.5f);
    EXPECT_EQ(relay.getPosZ(), -12.5f);
    relay.setRotY(90.0f);
    EXPECT_NEAR(relay.getRotY(), 90.0f, 1e-3f);
    relay.setVisible(false);
    EXPECT_FALSE(relay.getVisible());
    relay.setVisible(true);
    EXPECT_TRUE(relay.getVisible());
    relay.mCharacter = 42;
    relay.setTalking(true);
    EXPECT_FALSE(relay.getTalking()) << "no character 42";
    EXPECT_EQ(relay.getActionNo(), 0xFFFFFFFFu);
}

TEST_F(VXSceneCtrlTest, ActionNoCarriesTheSoundBgmQuakeAndFlashEnablesAndLeavesTheQuakeAsSetActionLeftIt) {
    nVX::uSceneCtrl::cCharacter& relay = mpCtrl->mCharacter[0];
    nVX::uCharacter* c = character(1);
    struct Case {
        bool seEnable;
        u32 seNo;
        bool armed;
        s32 number;  // the second number afterwards
    } cases[] = {{true, 0xFFFFFFFFu, false, 7}, {true, 14, true, 14}, {false, 15, false, 15}};
    for (const Case& k : cases) {
        c->mSeCtrl.setSecondNo(7);
        c->mSeCtrl.mPlayFlag = false;
        c->mQuakeCtrl.mFrame = 3.5f;
        relay.mSeEnable = k.seEnable;
        relay.mSeNo = k.seNo;
        relay.mQuakeEnable = true;
        relay.mFlashEnable = true;
        relay.mBgmStopEnable = true;
        relay.setActionNo(3);
        EXPECT_EQ(c->getAction(), 3);
        EXPECT_EQ(relay.getActionNo(), 3u);
        EXPECT_TRUE(c->mSeCtrl.mPlayFlag);
        EXPECT_EQ(c->mSeCtrl.mSecondArmed, k.armed) << k.seEnable << " " << k.seNo;
        EXPECT_EQ(c->mSeCtrl.mSecondNo, k.number) << k.seEnable << " " << k.seNo;
        EXPECT_EQ(c->mQuakeCtrl.mEnable, 1u);
        EXPECT_EQ(c->mQuakeCtrl.mFrame, 3.5f) << "the frame stays as setAction left it";
        EXPECT_TRUE(c->mFlashCtrl.mEnable);
        EXPECT_TRUE(c->mBgmCtrl.mEnable);
    }
    EXPECT_EQ(c->mSeCtrl.mSecondType, nVX::uSceneCtrl::cCharacter::SE_TYPE);
    relay.mQuakeEnable = false;
    relay.setActionNoDirect(6);
    EXPECT_EQ(c->getAction(), 6);
    EXPECT_EQ(c->mQuakeCtrl.mEnable, 0u) << "the direct form sets the action only";
}

TEST_F(VXSceneCtrlTest, FlagSetAndEventsActOnlyWhenAskedAndWhileTheReceiverLives) {
    mpCtrl->mFlagType = 4;
    mpCtrl->mFlagNo = 12;
    mpCtrl->mFlagState = true;
    mpCtrl->flagSet(0);
    EXPECT_FALSE(mSystems.mpFlag->getFlag(4, 12));
    mpCtrl->flagSet(1);
    EXPECT_TRUE(mSystems.mpFlag->getFlag(4, 12));
    mpCtrl->mFlagState = false;
    mpCtrl->flagSet(1);
    EXPECT_FALSE(mSystems.mpFlag->getFlag(4, 12));

    auto* receiver = kxNew<nVX::uCharacter>();
    receiver->setBeFlag(cUnit::BE_ALIVE);
    mpCtrl->setEventReceiver(receiver, &EventLog::record);
    mpCtrl->fireEvent2(u64(9) << 32 | 4);
    EXPECT_EQ(EventLog::sCalls, 1u);
    EXPECT_EQ(EventLog::sEvent, 2u);
    EXPECT_EQ(EventLog::sFirst, 4u);
    EXPECT_EQ(EventLog::sSecond, 9u);
    receiver->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    mpCtrl->fireEvent0(1);
    EXPECT_EQ(EventLog::sCalls, 1u) << "the receiver is leaving";
    kxDelete(receiver);
    mpCtrl->fireEvent0(1);
    EXPECT_EQ(EventLog::sCalls, 1u) << "the receiver is gone";
}

TEST_F(VXSceneCtrlTest, MotionNoPutsTheLayoutCameraOnACutAtFrameZeroAndMinusOneLeavesIt) {
    Owned<sAppCamera> cameras(kxNew<sAppCamera>());
    cameras->setupCameras();
    auto* layout = kxNew<nVX::uAppLayout>();
    const u64 mask = 0;
    ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, layout, &mask));
    mpUnits->update();
    uAppMotionCamera* camera = layout->getCamera(0);
    ASSERT_NE(camera, nullptr);
    std::vector<std::optional<kxfixture::LcmCut>> cuts;
    for (u32 i = 0; i < 6; ++i) cuts.push_back(movingCut(10, {0, 100, -500}, {100, 100, -500}, {0, 100, 0}));
    Owned<rCameraList> list = loadList(cuts);
    camera->setCameraList(list.get());
    mpScene->setLayout(layout);
    camera->mCut = 5;
    camera->mFrame = 4.0f;
    camera->mSpeed = 1.0f;
    nVX::uSceneCtrl::cCamera& relay = mpCtrl->mCamera[1];
    relay.setMotionNo(0xFFFFFFFFu);
    EXPECT_EQ(camera->mCut, 5u);
    EXPECT_EQ(camera->mFrame, 4.0f);
    const u32 placements = mpScene->mCutPlacements;
    relay.setMotionNo(3);
    EXPECT_EQ(mpScene->mCutPlacements, placements + 1) << "the scene places its characters again";
    EXPECT_EQ(relay.getMotionNo(), 3u);
    EXPECT_EQ(relay.getMotionFrame(), 0.0f);
    EXPECT_EQ(relay.getMotionSpeed(), 0.0f);
    relay.setMotionFrame(6.0f);
    relay.setMotionSpeed(0.5f);
    EXPECT_EQ(mpCtrl->mCamera[0].getMotionFrame(), 6.0f) << "both relays drive one camera";
    EXPECT_EQ(camera->mSpeed, 0.5f);
    mpScene->setLayout(nullptr);
    camera->setCameraList(nullptr);
    layout->requestDelete();
    mpUnits->update();
    mpUnits->update();
}

TEST_F(VXSceneCtrlTest, WithoutALayoutTheCameraRelaysGiveTheirDefaults) {
    nVX::uSceneCtrl::cCamera& camera = mpCtrl->mCamera[0];
    EXPECT_EQ(camera.getMotionNo(), 0u);
    EXPECT_EQ(camera.getMotionFrame(), 0.0f);
    EXPECT_EQ(camera.getNearPlane(), 50.0f);
    camera.setMotionNo(2);
    camera.setNearPlane(3.0f);
    EXPECT_EQ(camera.getNearPlane(), 50.0f);
}

}  // namespace
