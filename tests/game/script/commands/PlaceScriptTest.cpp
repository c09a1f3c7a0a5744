// A script on the sample place, typed by a QK player: it moves the stage
// camera with an eased move, rewinds the logged move, changes the camera
// position through the transition cut, waits for it, plays a layout
// camera motion through the place-change wait, fades, flashes and shakes
// the screen. Eye and target are compared frame by frame with values
// computed from the cuts and the easing, and the eye's path is written as
// a PNG beside the expected one.
#include <gtest/gtest.h>

#include <string>

#include "game/app/area/ScenarioAreas.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppVibration.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/sAppFade.h"
#include "game/screen/sAppFilter.h"
#include "game/script/StageScriptFixture.h"
#include "game/setqk/character/FSMCharacterCommands.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/stage/rCharacter.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/support/EyePathView.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "render/camera/rCameraList.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/PlaceSamples.h"
#include "world/ai/cAISvUserProcess.h"
#include "world/ai/sAI.h"

namespace {

using nEyePath::Point;

class PlaceScriptTest : public QKStageScriptFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        QKStageScriptFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadSamplePlace());
        createSystems(SCRIPT_SYSTEMS);
        mpScenario->setFlashEnabled(true);
        mpVibration = kxNew<sAppVibration>();
        mpFilter = kxNew<sAppFilter>();
        gui().setFontSlot(mFont.resource, 0);
        // The layout scheduler makes the stage camera only while the
        // sub-panel controller (GUI 33) is open.
        gui().open(33);

        mpScheduler = mpUnits->createQKLayoutScheduler(nStageWriter::kPlacePath);
        ASSERT_NE(mpScheduler, nullptr);
        mpLayout = static_cast<nQK::uLayoutScheduler*>(mpScheduler)->getLayout();
        ASSERT_NE(mpLayout, nullptr);
        mpCamera = mpLayout->getCamera(0);
        mpList = static_cast<rCameraList*>(
            mpResource->getResource(&rCameraList::DTI, nStageWriter::kPlaceCameraListPath, sResource::OPTION_SYNC));
        ASSERT_NE(mpList, nullptr);
        mpCamera->setCameraList(mpList);
        mpCamera->setMove(true);
        mpScene = kxNew<nQK::uScene>();
        mpScene->setLayout(mpLayout);
        mpScene->mPlaceNo = 2;
        mpScenario->setScene(mpScene);

        bindPlayer();
        step();
    }
    void TearDown() override {
        mpScenario->setScene(nullptr);
        unbindPlayer();
        kxDelete(mpScene);
        if (mpScheduler != nullptr) mpScheduler->requestDelete();
        gui().closeAll();
        step(3);
        if (mpList != nullptr) mpResource->release(mpList);
        gui().setFontSlot(nullptr, 0);
        kxDelete(mpFilter);
        kxDelete(mpVibration);
        QKStageScriptFixture::TearDown();
    }
    Point eye() const { return {mpCamera->mCameraPos.x, mpCamera->mCameraPos.y, mpCamera->mCameraPos.z}; }
    void expectView(const Point& eye, const Point& target, const std::string& what) {
        mPaths.expectView(*mpCamera, eye, target, what);
    }

    sAppVibration* mpVibration = nullptr;
    sAppFilter* mpFilter = nullptr;
    uScheduler* mpScheduler = nullptr;
    nQK::uAppLayout* mpLayout = nullptr;
    uAppMotionCamera* mpCamera = nullptr;
    rCameraList* mpList = nullptr;
    nEyePath::EyePaths mPaths;
};

TEST_F(PlaceScriptTest, AScriptMovesRewindsChangesPositionFadesFlashesAndShakes) {
    using namespace nStageWriter;
    ASSERT_EQ(mpCameras->getStageCamera(), mpCamera);
    expectView(kPlaceEye0, kPlaceTarget0, "cut 0 at rest");

    // An eased eye move, logged: cubic ease-in-out over 8 frames.
    const Point from = kPlaceEye0;
    const Point to{from[0] + 80.0f, from[1], from[2] + 160.0f};
    say("<S572 0><S462 " + std::to_string(to[0]) + " " + std::to_string(to[1]) + " " + std::to_string(to[2]) + " 8 3>");
    for (u32 k = 1; k <= 8; ++k) {
        step();
        expectView(nEyePath::lerp(from, to, nEyePath::easeInOut(f32(k) / 8.0f)), kPlaceTarget0, "eased " + std::to_string(k));
    }

    // 131 marks a step and ends at once; 573 takes the marker in its first
    // frame and rewinds the move the same way back from the next.
    EXPECT_FALSE(mpCamera->isCommandStackEmpty());
    say("<S131><S573>");
    for (u32 i = 0; i < 4 && mpPlayer->mExtendRoutine != 573; ++i) step();
    ASSERT_EQ(mpPlayer->mExtendRoutine, 573u) << "the rewind waits";
    for (u32 k = 1; k <= 8; ++k) {
        step();
        expectView(nEyePath::lerp(to, from, nEyePath::easeInOut(f32(k) / 8.0f)), kPlaceTarget0, "rewound " + std::to_string(k));
    }
    step();
    EXPECT_FALSE(waits()) << "an empty log ends the rewind";
    EXPECT_EQ(mpCamera->mAppFlags & uAppMotionCamera::FLAG_RECORDING, 0u) << "and switches logging off";

    // 130 changes to camera position 1 through the transition cut 2 and 131
    // waits for it; the up vector returns and the repeat switches clear.
    mpCamera->mRepeat = mpCamera->mCutRepeat = true;
    say("<S130 1 0><S131>");
    const u32 last = kPlaceCutFrames - 1;
    step();
    EXPECT_EQ(mpLayout->getCameraCut(), 2);
    EXPECT_FALSE(mpCamera->mRepeat);
    EXPECT_TRUE(waits());
    expectView(kPlaceEye0, kPlaceTarget0, "transition 1");
    for (u32 k = 2; k <= last + 1; ++k) {
        step();
        const f32 t = f32(k - 1) / f32(last);
        expectView(nEyePath::lerp(kPlaceEye0, kPlaceEye1, t), nEyePath::lerp(kPlaceTarget0, kPlaceTarget1, t),
                   "transition " + std::to_string(k));
    }
    step(2);
    EXPECT_FALSE(waits()) << "131 ends with the motion";
    EXPECT_EQ(mpScene->getCameraPosition(), 1);
    EXPECT_EQ(mpLayout->getCameraCut(), 1);
    expectView(kPlaceEye1, kPlaceTarget1, "position 1 at rest");

    // 77 on the current place plays camera motion 0 and waits for it.
    say("<S077 2 0 3>");
    step(3);
    EXPECT_EQ(mpLayout->getCameraCut(), 0);
    EXPECT_FALSE(waits()) << "play type 3 holds the end: nothing plays";

    // Fades, flashes and shakes.
    say("<S074 1 2><S348><S114 3>");
    step();
    const uScrnFader* screen = mpFade->getModelFader();
    EXPECT_EQ(screen->mEnd.x, 1.0f);
    EXPECT_EQ(screen->mFrameMax, cScriptPlayerCore::getFadeFrames(2));
    EXPECT_NE(mpEffect->getFlashEffect(0)->getState(), u32(uFlashEffect::STATE_IDLE));
    const uQuakeEffect* quake = mpEffect->getQuakeEffect(0);
    EXPECT_EQ(quake->mPower, 3) << "the held quake replaced 348's";
    step(20);
    EXPECT_LT(quake->mFrame, quake->mFrameMax) << "held";
    say("<S114 5><S074 0 0>");
    step();
    EXPECT_EQ(quake->mFrame, quake->mFrameMax);
    EXPECT_EQ(screen->getCurrent().x, 0.0f);

    mPaths.expectSamePaths("place_script_eye_path.png");
}

// Characters walk to their coordinates of a new camera position over the
// command's frames, or all but at once when the switch settles at once;
// each layout motion re-places them for the stage camera's cut.
TEST_F(PlaceScriptTest, CharactersFollowTheCameraPositionAndTheCut) {
    using nStageWriter::kPlaceCutFrames;
    std::string error;
    ASSERT_TRUE(nStageWriter::writeCharacterSample(mDir.path(), 1, error)) << error;
    auto* resource = static_cast<nQK::rCharacter*>(
        mpResource->getResource(&nQK::rCharacter::DTI, nStageWriter::characterPath(1).c_str(), sResource::OPTION_SYNC));
    ASSERT_NE(resource, nullptr);
    auto* entry = kxNew<nQK::rCharacter::cCoordinateByPosition>();
    entry->mPlaceId = 1;
    entry->mPosition = 3;
    entry->mCameraPosition = 1 << 1;
    entry->mCoordinate = KxVector3{40.0f, 0.0f, -20.0f, 0.0f};
    resource->mCoordinates.push(entry);
    auto* character = kxNew<nQK::uCharacter>();
    character->setResource(resource);
    character->mPositionNo = 3;
    mpScene->setCharacter(1, character);

    say("<S130 1 0>");
    step();
    EXPECT_EQ(character->mScriptPos.mEnd.x, 40.0f) << "to its coordinate of position 1";
    EXPECT_EQ(character->mScriptPos.mDuration, 14.0f) << "over the command's frames";
    EXPECT_EQ(character->mScriptPos.mKind, 3);
    step(kPlaceCutFrames + 2);
    say("<S130 0 1>");
    step();
    EXPECT_EQ(mpScene->getCameraPosition(), 0);
    EXPECT_FLOAT_EQ(character->mScriptPos.mDuration, 0.01f) << "an immediate switch leaves almost no time";
    character->mScriptPos.mEnd = KxVector3{};
    say("<S130 0 1>");
    step();
    EXPECT_EQ(character->mScriptPos.mEnd.x, 0.0f) << "the current position moves nobody";

    const u32 placements = mpScene->mCutPlacements;
    say("<S129 0 1 2>");
    step();
    EXPECT_EQ(mpScene->mCutPlacements, placements + 1) << "the cut placements follow the motion";
    EXPECT_EQ(mpLayout->getCameraCut(), 1);

    mpScene->setCharacter(1, nullptr);
    kxDelete(character);
    mpResource->release(resource);
}

// Layout camera motions: logged with the play type that undoes them
// (types 2-4 not at all), the loop form's repeat switches, the motion
// flags; a change to the current camera position still clears the repeat
// switches and returns the up vector.
TEST_F(PlaceScriptTest, LayoutMotionsLogTheirRewindSetTheirFlagsAndRepeat) {
    say("<S572 0><S129 0 1 0>");
    step();
    const u32 logged = mpCamera->getStackPosition();
    EXPECT_EQ(logged, uAppMotionCamera::STACK_SIZE - uAppMotionCamera::getCommandSize(uAppMotionCamera::COMMAND_LAYOUT_MOTION));
    const u8* record = mpCamera->getCommandStack() + logged;
    EXPECT_EQ(record[0], u8(uAppMotionCamera::COMMAND_LAYOUT_MOTION));
    EXPECT_EQ(record[4], 1) << "the motion";
    EXPECT_EQ(record[5], 1) << "forward is undone by reverse";
    for (const char* type : {"2", "3", "4"}) {
        say(std::string("<S129 0 1 ") + type + ">");
        step();
        EXPECT_EQ(mpCamera->getStackPosition(), logged) << type;
    }

    say("<S126 8 1 2>");
    step();
    EXPECT_TRUE(mpCamera->mRepeat);
    EXPECT_TRUE(mpCamera->mCutRepeat);
    EXPECT_TRUE(mpFlag->getFlag(3, 251));
    EXPECT_FALSE(mpFlag->getFlag(0, 83));
    say("<S129 16 1 2>");
    step();
    EXPECT_FALSE(mpCamera->mRepeat) << "a plain motion clears the switches";
    EXPECT_FALSE(mpFlag->getFlag(3, 251));
    EXPECT_TRUE(mpFlag->getFlag(0, 83));

    mpCamera->mRepeat = mpCamera->mCutRepeat = true;
    mpCamera->mCameraUp = KxVector3{1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(mpScene->getCameraPosition(), 0);
    say("<S130 0 0>");
    step();
    EXPECT_EQ(mpScene->getCameraPosition(), 0);
    EXPECT_FALSE(mpCamera->mRepeat);
    EXPECT_FALSE(mpCamera->mCutRepeat);
    EXPECT_EQ(mpCamera->mUpMove.mEnd.y, 1.0f) << "the up vector returns";
    EXPECT_FLOAT_EQ(mpCamera->mUpMove.mDuration, 0.01f);
}

// The layout makes its stage camera with the Move bit off: an immediate
// position change settles on the next frame, the up vector's reset with it.
TEST_F(PlaceScriptTest, AnImmediatePositionChangeSettlesOnTheLayoutsUnmovedCamera) {
    mpCamera->setMove(false);
    say("<S130 1 1>");
    step(2);
    EXPECT_EQ(mpScene->getCameraPosition(), 1);
    EXPECT_FALSE(mpCamera->isMoving());
    EXPECT_FALSE(mpScene->isLayoutCameraPlaying()) << "the change settled";
    EXPECT_EQ(mpCamera->mUpMove.mEnd.y, 1.0f);
}

// Mode 2 changes the camera position at once while the master fader
// covers the screen, and through the transition cut otherwise.
TEST_F(PlaceScriptTest, ModeTwoIsImmediateUnderTheMasterFade) {
    mpFade->getMasterFader()->start(0.0f, 1.0f, 10.0f, KxColor{0, 0, 0, 255});
    say("<S130 1 2>");
    step();
    EXPECT_EQ(mpLayout->getCameraCut(), 1) << "the resting cut of position 1 at once";
    mpFade->getMasterFader()->start(0.0f, 0.0f, 0.0f, KxColor{0, 0, 0, 255});
    ASSERT_FALSE(mpFade->getMasterFader()->isActive());
    say("<S130 0 2>");
    step();
    EXPECT_EQ(mpLayout->getCameraCut(), 2) << "through the transition cut";
}

// Mode 2 to another position under the scenario's status bit 0 closes the
// player's window and sets the page-clear panel to 9, or to 20 while its
// mode word is not 0.
TEST_F(PlaceScriptTest, ModeTwoUnderTheStatusBitSetsThePageClearPanel) {
    auto* panel = static_cast<uSubPanelCtrlGUI*>(static_cast<sAppGUI*>(mpGUI)->getGUI(33));
    ASSERT_NE(panel, nullptr);
    auto* pageClear = kxNew<uSubPanelPageClearGUI>();
    pageClear->setPanelState(0);
    panel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(pageClear);
    mpScenario->mStatus |= 1u;
    say("<S130 1 2>");
    step();
    EXPECT_EQ(pageClear->mState, 9);
    say("<S130 1 2>");
    pageClear->mState = 0;
    step();
    EXPECT_EQ(pageClear->mState, 0) << "the current position changes nothing";
    pageClear->mState = 4;
    say("<S130 0 2>");
    step();
    EXPECT_EQ(pageClear->mState, 20);
    mpScenario->mStatus &= ~1u;
    panel->mUnitRef[uSubPanelCtrlGUI::UNIT_PAGE_CLEAR].set(nullptr);
    kxDelete(pageClear);
}

// The state-machine command PlayCamera: only in the scenario area and on
// the frame the character's action changed, the layout's camera plays the
// cut with the play type (0-4; others none) and the stage camera stops
// repeating; the cut already shown is not started again.
TEST_F(PlaceScriptTest, PlayCameraPlaysTheCutOnTheActionChangeInTheScenario) {
    sAI* ai = kxNew<sAI>();
    nQK::uFSMCharacter::registerCommands();
    cAIUserProcess* play = cAISvUserProcess::find()->findContainer("PlayCamera")->findProcess("state");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(mpCameras->getStageCamera(), nullptr);
    ASSERT_TRUE(mpCameras->getStageCamera()->isKindOf(&uMotionCamera::DTI));
    auto* stage = static_cast<uMotionCamera*>(mpCameras->getStageCamera());
    nQK::uFSMCharacter character(0);
    nQK::uFSMCharacter::cPlayCamera p;
    p.mCutNo = 1;
    p.mPlayType = 4;
    const s32 before = mpLayout->getCameraCut();
    ASSERT_NE(before, 1);
    auto played = [&](const char* what) {
        stage->mRepeat = true;
        play->invoke(&character, &p, nullptr, 1);
        const bool changed = mpLayout->getCameraCut() == s32(p.mCutNo);
        EXPECT_EQ(stage->mRepeat, !changed) << what;
        return changed;
    };
    character.mState |= nQK::uCharacter::STATE_ACTION_CHANGED;
    EXPECT_FALSE(played("no area"));
    sAppArea* areas = kxNew<sAppArea>();
    areas->changeArea(&nQK::aScenario::DTI);
    ASSERT_NE(areas->getTopArea(), nullptr);
    ASSERT_TRUE(areas->getTopArea()->isKindOf(&nQK::aScenario::DTI));
    character.mState &= ~nQK::uCharacter::STATE_ACTION_CHANGED;
    EXPECT_FALSE(played("the action did not change"));
    character.mState |= nQK::uCharacter::STATE_ACTION_CHANGED;
    p.mPlayType = 5;
    EXPECT_FALSE(played("no play type 5"));
    p.mPlayType = 4;
    EXPECT_TRUE(played("cut 1"));
    EXPECT_FALSE(stage->mCutRepeat);
    stage->mRepeat = true;
    play->invoke(&character, &p, nullptr, 1);
    EXPECT_TRUE(stage->mRepeat) << "cut 1 already shown";
    kxDelete(areas);
    kxDelete(ai);
}

}  // namespace
