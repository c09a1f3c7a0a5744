// The scene controller's relays on a layout with a ten-cut camera and a
// stage with characters: camera, characters, ornaments, the background
// fader, the flag and pause events, the event receiver, and a generated
// demo timeline played through a controller track.
#include "game/setqk/stage/uSceneCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "app/resource/sResource.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxErrorReporter.h"
#include "game/app/sAppFlag.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setqk/character/uFSMCharacter.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/support/CameraTestSupport.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "stage_writer/QKDemoSamples.h"
#include "stage_writer/ScheduleFile.h"

using namespace nCameraTest;

namespace {

constexpr u32 kCutFrames = 10;

Owned<rCameraList> tenCuts() {
    std::vector<std::optional<kxfixture::LcmCut>> cuts;
    for (u32 i = 0; i < 10; ++i) cuts.push_back(movingCut(kCutFrames, {0, 100, -500}, {100, 100, -500}, {0, 100, 0}));
    return loadList(cuts);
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

class SceneCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        mpCameras->setupCameras();
        const u64 mask = 0;
        mpLayout = kxNew<nQK::uAppLayout>();
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpLayout, &mask));
        mpScene = kxNew<nQK::uScene>();
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        step();
        mpList = tenCuts();
        mpLayout->getCamera(0)->setCameraList(mpList.get());
        mpLayout->getCamera(0)->setMove(true);
        mpLayout->activateStageCamera();
        mpScene->setLayout(mpLayout);
        mSystems.mpScenario->setScene(mpScene);
        mpCtrl = kxNew<nQK::uSceneCtrl>();
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_SCHEDULER, mpCtrl, &mask));
        step();
        mpScene->requestCharacterLoad(1, 0);
        mpCharacter = mpScene->putCharacter(1, 2, 0, false, 0.0f, false);
        ASSERT_NE(mpCharacter, nullptr);
        EventLog::sCalls = 0;
    }
    void TearDown() override {
        mSystems.mpScenario->setScene(nullptr);
        mpCtrl->requestDelete();
        mpScene->requestDelete();
        mpLayout->requestDelete();
        step(3);
    }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
        }
    }
    uAppMotionCamera* camera() const { return mpLayout->getCamera(0); }

    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    AppSystems mSystems;
    Owned<sResource> mpResources{kxNew<sResource>()};
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    Owned<rCameraList> mpList;
    nQK::uAppLayout* mpLayout = nullptr;
    nQK::uScene* mpScene = nullptr;
    nQK::uSceneCtrl* mpCtrl = nullptr;
    nQK::uCharacter* mpCharacter = nullptr;
};

TEST_F(SceneCtrlTest, MotionNoPutsTheLayoutCameraOnACutAndMinusOneLeavesIt) {
    nQK::uSceneCtrl::cCamera& relay = mpCtrl->mCamera[1];
    EXPECT_EQ(mpCtrl->getScene(), mpScene) << "the scenario's scene at construction";
    camera()->mCut = 5;
    camera()->mFrame = 4.0f;
    camera()->mSpeed = 1.0f;
    relay.setMotionNo(0xFFFFFFFFu);
    EXPECT_EQ(camera()->mCut, 5u);
    EXPECT_EQ(camera()->mFrame, 4.0f);
    const u32 placements = mpScene->mCutPlacements;
    relay.setMotionNo(3);
    EXPECT_EQ(relay.getMotionNo(), 3u);
    EXPECT_EQ(relay.getMotionFrame(), 0.0f);
    EXPECT_EQ(relay.getMotionSpeed(), 0.0f);
    EXPECT_EQ(mpScene->mCutPlacements, placements + 1) << "the characters are placed again";
    relay.setMotionFrame(6.0f);
    relay.setMotionSpeed(0.5f);
    EXPECT_EQ(mpCtrl->mCamera[0].getMotionFrame(), 6.0f) << "both relays drive one camera";
    EXPECT_EQ(camera()->mSpeed, 0.5f);
    EXPECT_EQ(relay.getDepthBias(), 1.0f);
}

TEST_F(SceneCtrlTest, DepthSetsTheStageCameraFovInTheSameFrame) {
    camera()->mFovScale = false;
    nQK::uSceneCtrl::cCamera& relay = mpCtrl->mCamera[0];
    EXPECT_FLOAT_EQ(relay.getDepth(), 40.0f) << "the cut's field of view";
    const f32 base = camera()->mFov;
    relay.setDepth(-1.0f);
    EXPECT_EQ(camera()->mFov, base);
    relay.setDepth(30.0f);
    EXPECT_EQ(camera()->mFov, 30.0f) << "at once, without a frame";
    EXPECT_EQ(camera()->mFovMove.mTime, camera()->mFovMove.mDuration);
}

TEST_F(SceneCtrlTest, WithoutASceneTheCameraRelaysGiveTheirDefaults) {
    mpCtrl->setScene(nullptr);
    nQK::uSceneCtrl::cCamera& relay = mpCtrl->mCamera[0];
    EXPECT_EQ(relay.getMotionNo(), 0u);
    EXPECT_EQ(relay.getMotionFrame(), 0.0f);
    EXPECT_EQ(relay.getNearPlane(), 50.0f);
    relay.setMotionNo(2);
    EXPECT_NE(camera()->mCut, 2u);
    mpCtrl->pauseDemo(1);  // nothing to pause
}

TEST_F(SceneCtrlTest, CharacterRelaysPlaceTurnAndAnimateTheCharacter) {
    nQK::uSceneCtrl::cCharacter& relay = mpCtrl->mCharacter[0];
    EXPECT_EQ(relay.mCharacter, 1);
    mpCharacter->mPos = KxVector3{1.0f, 2.0f, 3.0f, 0.0f};
    relay.setPosX(10.0f);
    EXPECT_EQ(mpCharacter->mPos.x, 10.0f);
    EXPECT_EQ(mpCharacter->mPos.y, 2.0f);
    EXPECT_EQ(mpCharacter->mPos.z, 3.0f);
    relay.setRotY(90.0f);
    EXPECT_NEAR(relay.getRotY(), 90.0f, 1e-3f);
    relay.setInterpolationFrames(0);
    relay.setInterpolationFrames(12);
    relay.setInterpolationFrames(0);
    EXPECT_EQ(relay.getInterpolationFrames(), 12u) << "0 is ignored";
    relay.setTalking(true);
    EXPECT_TRUE(relay.getTalking());
    relay.setMaterialAnimation(0x1FF);
    EXPECT_EQ(relay.getMaterialAnimation(), -1) << "the low byte, signed";
    relay.setVisible(false);
    EXPECT_FALSE(relay.getVisible());
    relay.setVisible(true);
    EXPECT_TRUE(relay.getVisible());

    nQK::uSceneCtrl::cCharacter& none = mpCtrl->mCharacter[1];
    none.mCharacter = 77;
    EXPECT_EQ(none.getActionNo(), 0xFFFFFFFFu);
    EXPECT_EQ(none.getMaterialSpeed(), -1);
    EXPECT_FALSE(none.getVisible());
    none.setPosX(5.0f);  // no character: nothing
}

TEST_F(SceneCtrlTest, ActionNoCarriesTheRelaysSoundQuakeAndFlashSettings) {
    nQK::uSceneCtrl::cCharacter& relay = mpCtrl->mCharacter[0];
    struct Case {
        bool seEnable;
        u32 seNo;
        u8 enableByte;
    };
    for (const Case& c : {Case{true, 0xFFFFFFFFu, 0}, Case{true, 14, 1}, Case{false, 14, 0}}) {
        relay.mSeEnable = c.seEnable;
        relay.mSeNo = c.seNo;
        relay.mQuakeEnable = true;
        relay.mFlashEnable = true;
        relay.mBgmStopEnable = true;
        relay.setActionNo(4);
        EXPECT_EQ(mpCharacter->mActionNo, 4);
        EXPECT_EQ(relay.getActionNo(), 4u);
        EXPECT_EQ(mpCharacter->mSeCtrl.mFollowSeEnable, c.enableByte) << c.seEnable << " " << c.seNo;
        EXPECT_TRUE(mpCharacter->mSeCtrl.mPlayFlag);
        EXPECT_EQ(mpCharacter->mQuakeCtrl.mEnable, 1);
        EXPECT_EQ(mpCharacter->mQuakeCtrl.mFrame, -1.0f);
        EXPECT_EQ(mpCharacter->mFlashCtrl.mEnable, 1);
        EXPECT_TRUE(mpCharacter->mBgmCtrl.mEnable);
    }
    EXPECT_EQ(mpCharacter->mSeCtrl.mFollowSeType, 2u) << "the relay's fixed SE type";
    EXPECT_EQ(mpCharacter->mSeCtrl.mFollowSeNo, 14);
    relay.mQuakeEnable = false;
    relay.setActionNoDirect(6);
    EXPECT_EQ(mpCharacter->mActionNo, 6);
    EXPECT_EQ(mpCharacter->mQuakeCtrl.mEnable, 0) << "the direct form starts the action only";
}

TEST_F(SceneCtrlTest, WithoutAScenarioSceneACharacterOnTheUnitListsIsFound) {
    mSystems.mpScenario->setScene(nullptr);
    auto* loose = static_cast<nQK::uCharacter*>(mpUnits->createQKCharacter(9, nullptr));
    ASSERT_NE(loose, nullptr);
    loose->mId = 9;
    nQK::uSceneCtrl::cCharacter& relay = mpCtrl->mCharacter[2];
    relay.mCharacter = 9;
    relay.setPosX(42.0f);
    EXPECT_EQ(loose->mPos.x, 42.0f);
    EXPECT_FALSE(relay.getVisible()) << "Visible asks the controller's own scene";
    loose->requestDelete();
}

TEST_F(SceneCtrlTest, OrnamentRelaysClampTransparencyAndReadDrawByEntry) {
    nQK::uSceneCtrl::cOrnament& relay = mpCtrl->mOrnaments[0];
    EXPECT_FALSE(relay.getDraw()) << "index -1";
    EXPECT_EQ(relay.getTransparency(), 1.0f);
    EXPECT_EQ(relay.getScale().x, 1.0f);
    relay.setTransparency(0.5f);  // nothing for index -1
    relay.mOrnamentIndex = 0;
    nQK::uOrnament* ornament = mpLayout->getOrnament(0);
    ASSERT_NE(ornament, nullptr);
    struct Case {
        f32 written;
        f32 stored;
    };
    for (const Case& c : {Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{0.25f, 0.25f},
                          Case{std::numeric_limits<f32>::quiet_NaN(), 0.0f}}) {
        relay.setTransparency(c.written);
        EXPECT_EQ(relay.getTransparency(), c.stored) << c.written;
        EXPECT_EQ(ornament->mTransparency, c.stored) << c.written;
    }
    relay.setPosition(KxVector3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(ornament->mPos.y, 2.0f);
    EXPECT_EQ(ornament->mPos.w, 0.0f);
    relay.setDraw(false);
    EXPECT_FALSE(relay.getDraw());
    relay.setDraw(true);
    ornament->setShown(true);
    EXPECT_TRUE(relay.getDraw());

    mpLayout->getOrnament(5)->requestDelete();
    step(3);
    relay.mOrnamentIndex = 5;
    EXPECT_TRUE(relay.getDraw()) << "an empty entry reads true";
    relay.mOrnamentIndex = 32;
    EXPECT_TRUE(relay.getDraw()) << "outside the table: missing";
}

TEST_F(SceneCtrlTest, FlagSetWritesItsFlagOnlyForANonZeroArgument) {
    mpCtrl->mFlagType = 2;
    mpCtrl->mFlagNo = 17;
    mpCtrl->mFlagState = true;
    mpCtrl->flagSet(0);
    EXPECT_FALSE(mSystems.mpFlag->getFlag(2, 17));
    mpCtrl->flagSet(1);
    EXPECT_TRUE(mSystems.mpFlag->getFlag(2, 17));
    mpCtrl->mFlagState = false;
    mpCtrl->flagSet(5);
    EXPECT_FALSE(mSystems.mpFlag->getFlag(2, 17));
    mpCtrl->mFlagNo = 0xFFFFFFFFu;
    mpCtrl->mFlagState = true;
    mpCtrl->flagSet(1);  // a negative index reaches nothing
    // A type the store does not know ends the program as the store does.
    mpCtrl->mFlagType = 12;
    mpCtrl->mFlagNo = 3;
    EXPECT_EXIT(
        {
            kxSetFatalErrorCallback([](const char* message, void*) { std::fputs(message, stderr); }, nullptr);
            mpCtrl->flagSet(1);
        },
        ::testing::ExitedWithCode(1), "不正なタイプのフラグが指定されました。type:12");
}

TEST_F(SceneCtrlTest, EventsReachTheReceiverOnlyWhileItLives) {
    mpCtrl->fireEvent2(7);
    EXPECT_EQ(EventLog::sCalls, 0u) << "no callback";
    auto* receiver = kxNew<uScheduler>();
    const u64 mask = 0;
    ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_SCHEDULER, receiver, &mask));
    step();
    mpCtrl->setEventReceiver(receiver, &EventLog::record);
    mpCtrl->fireEvent2(u64(9) << 32 | 4);
    EXPECT_EQ(EventLog::sCalls, 1u);
    EXPECT_EQ(EventLog::sEvent, 2u);
    EXPECT_EQ(EventLog::sFirst, 4u);
    EXPECT_EQ(EventLog::sSecond, 9u);
    receiver->requestDelete();
    step(3);
    mpCtrl->fireEvent0(1);
    EXPECT_EQ(EventLog::sCalls, 1u) << "the receiver is gone";
}

TEST_F(SceneCtrlTest, PauseDemoPausesTheScenesFirstTimeline) {
    uScheduler* timeline = mpScene->getTimeline(0);
    ASSERT_NE(timeline, nullptr);
    timeline->setPause(false);
    mpCtrl->pauseDemo(0);
    EXPECT_FALSE(timeline->getPause());
    mpCtrl->pauseDemo(1);
    EXPECT_TRUE(timeline->getPause());
}

TEST_F(SceneCtrlTest, ThePropertiesCarryTheTimelineNames) {
    KxPropertyList list;
    mpCtrl->mCharacter[0].buildPropertyList(list);
    EXPECT_NE(list.findByName("\x95\xE2\x8A\xD4\x83\x74\x83\x8C\x81\x5B\x83\x80\x90\x94"), nullptr);
    for (const char* name : {"RotY", "PosX", "ActionNo", "ActionNoDirect", "Visible", "NoReturn", "mSeNo"})
        EXPECT_NE(list.findByName(name), nullptr) << name;
    KxPropertyList own;
    mpCtrl->buildPropertyList(own);
    for (const char* name : {"mCamera", "mCharacter", "mBG", "mOrnaments", "mBgFader", "Event3", "FlagSet", "PauseDemo"})
        EXPECT_NE(own.findByName(name), nullptr) << name;
    KxPropertyList bg;
    mpCtrl->mBG[0].buildPropertyList(bg);
    EXPECT_EQ(bg.count(), 0u);
}

}  // namespace

namespace {

ScheduleTrack demoTrack(u8 kind, u8 type, u32 parent, const char* name, std::vector<ScheduleKey> keys = {}) {
    ScheduleTrack track;
    track.mKind = kind;
    track.mPropertyType = type;
    track.mLineOrParent = parent;
    track.mName = name;
    track.mKeys = std::move(keys);
    return track;
}

struct ScheduleDeleter {
    void operator()(rScheduler* schedule) const { kxDelete(schedule); }
};
using DemoPtr = std::unique_ptr<rScheduler, ScheduleDeleter>;

// The timeline in `bytes`; null when it does not load.
DemoPtr loadDemo(const std::vector<u8>& bytes) {
    KxMemoryStream stream;
    stream.attach(const_cast<u8*>(bytes.data()), u32(bytes.size()), KxMemoryStream::READABLE);
    DemoPtr demo(kxNew<rScheduler>());
    if (!demo->load(stream)) demo.reset();
    return demo;
}

// A timeline player on the scheduler line, filed by a frame and then
// playing `demo` once from frame 0.
template <class Step>
uScheduler* playDemo(sAppUnit& units, rScheduler* demo, Step step) {
    auto* player = kxNew<uScheduler>();
    const u64 mask = 0;
    if (player == nullptr || !units.addUnit(sAppUnit::LINE_SCHEDULER, player, &mask)) {
        kxDelete(player);
        return nullptr;
    }
    step();
    player->mLoop = false;
    player->setScheduler(demo);
    player->setPause(false);
    return player;
}

}  // namespace

// A demo timeline as the data set writes them: a scene controller track
// whose character relay 0 moves character 1 and whose ornament relay 0
// fades ornament 2, linearly over ten frames.
TEST_F(SceneCtrlTest, ADemoTimelineDrivesCharacterOneAndAnOrnamentFrameByFrame) {
    constexpr u32 kFrames = 10;
    ScheduleFile file;
    file.mFrameNum = kFrames;
    ScheduleTrack unit = demoTrack(rScheduler::KIND_UNIT, 0, sAppUnit::LINE_SCHEDULER, "ctrl");
    unit.mClassId = nQK::uSceneCtrl::DTI.getId();
    const u8 linear = rScheduler::MODE_LINEAR;
    file.mTracks = {
        unit,
        demoTrack(rScheduler::KIND_OBJECT, KX_PROP_TYPE_CLASS, 0, "mCharacter"),
        demoTrack(rScheduler::KIND_FLOAT, KX_PROP_TYPE_F32, 1, "PosX",
                  {{0, linear, keyValue(0.0f)}, {kFrames, linear, keyValue(100.0f)}}),
        demoTrack(rScheduler::KIND_OBJECT, KX_PROP_TYPE_CLASS, 0, "mOrnaments"),
        demoTrack(rScheduler::KIND_INT, KX_PROP_TYPE_S32, 3, "mOrnamentIndex", {{0, 0, keyValue(s32(2))}}),
        demoTrack(rScheduler::KIND_FLOAT, KX_PROP_TYPE_F32, 3, "Transparency",
                  {{0, linear, keyValue(1.0f)}, {kFrames, linear, keyValue(0.0f)}}),
    };
    DemoPtr demo = loadDemo(file.build());
    ASSERT_NE(demo, nullptr);
    uScheduler* player = playDemo(*mpUnits, demo.get(), [this] { step(); });
    ASSERT_NE(player, nullptr);
    nQK::uOrnament* ornament = mpLayout->getOrnament(2);
    ASSERT_NE(ornament, nullptr);
    mpCharacter->mPos.x = -1.0f;
    u32 checked = 0;
    for (u32 n = 0; n < kFrames + 2; ++n) {
        const f32 frame = player->getFrameF();
        step();
        if (frame < 1.0f) continue;  // the controller is made and starts in the first frames
        const f32 t = std::min(frame, f32(kFrames)) / f32(kFrames);
        EXPECT_NEAR(mpCharacter->mPos.x, 100.0f * t, 1e-3f) << "frame " << frame;
        EXPECT_NEAR(ornament->mTransparency, 1.0f - t, 1e-4f) << "frame " << frame;
        ++checked;
    }
    EXPECT_GE(checked, kFrames - 1);
    cUnit* ctrl = player->getUnit(0);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_TRUE(ctrl->isKindOf(&nQK::uSceneCtrl::DTI));
    EXPECT_EQ(static_cast<nQK::uSceneCtrl*>(ctrl)->mOrnaments[0].mOrnamentIndex, 2);
    player->setScheduler(nullptr);
    player->requestDelete();
    step(2);
}

// The sample data set's demo timeline (ID_DEMO row 3, the bytes its writer
// puts into the set): character 1 walks and turns and ornament 0 fades,
// checked frame by frame, and the unit track makes a scene controller.
TEST_F(SceneCtrlTest, TheDataSetsDemoTimelineDrivesCharacterOneAndOrnamentZero) {
    DemoPtr demo = loadDemo(nStageWriter::qkSceneDemoTimeline());
    ASSERT_NE(demo, nullptr);
    constexpr u32 kFrames = nStageWriter::kQKSceneDemoFrames;
    ASSERT_EQ(demo->getFrameNum(), kFrames);
    uScheduler* player = playDemo(*mpUnits, demo.get(), [this] { step(); });
    ASSERT_NE(player, nullptr);
    nQK::uOrnament* ornament = mpLayout->getOrnament(0);
    ASSERT_NE(ornament, nullptr);
    mpCharacter->mPos.x = -1.0f;
    u32 checked = 0;
    for (u32 n = 0; n < kFrames + 2; ++n) {
        const f32 frame = player->getFrameF();
        step();
        if (frame < 1.0f) continue;  // the controller is made and starts in the first frames
        const f32 t = std::min(frame, f32(kFrames)) / f32(kFrames);
        ASSERT_EQ(mpScene->getCharacterUnit(1), mpCharacter);
        EXPECT_NEAR(mpCharacter->mPos.x, nStageWriter::kQKSceneDemoPosX * t, 1e-2f) << "frame " << frame;
        EXPECT_NEAR(mpCharacter->getAngle().y * 180.0f / 3.14159265f, nStageWriter::kQKSceneDemoRotY * t, 1e-2f)
            << "frame " << frame;
        EXPECT_NEAR(ornament->mTransparency, 1.0f - t, 1e-4f) << "frame " << frame;
        ++checked;
    }
    EXPECT_GE(checked, kFrames - 1);
    cUnit* ctrl = player->getUnit(0);
    ASSERT_NE(ctrl, nullptr);
    ASSERT_TRUE(ctrl->isKindOf(&nQK::uSceneCtrl::DTI));
    const auto* scene = static_cast<nQK::uSceneCtrl*>(ctrl);
    EXPECT_EQ(scene->mCharacter[0].mCharacter, 1);
    EXPECT_EQ(scene->mOrnaments[0].mOrnamentIndex, 0);
    player->setScheduler(nullptr);
    player->requestDelete();
    step(2);
}
