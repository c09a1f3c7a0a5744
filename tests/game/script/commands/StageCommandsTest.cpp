// The stage and layout commands: place changes and the scales controller,
// clearing the stage, the court fade after a camera motion, ornaments shown
// at once, and the motion queue's bounds; in set nVX the place change's
// wait for the stage's loading steps, the scene-idle wait, clearing under
// an alias, the position characters' one frame and the court pattern after
// the background fade.
#include <gtest/gtest.h>

#include "core/io/KxMemoryStream.h"
#include "game/script/ScriptBits.h"
#include "game/script/ScriptPlayerServices.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uBalanceDemoCtrl.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/unit/AppStageUnits.h"
#include "model/resource/rModel.h"
#include "model_fixture/ModelWriter.h"
#include "render/material/DrawMaterial.h"

namespace {

using nCommandTest::QKCommandTest;
using nCommandTest::VXCommandTest;

// A QK scene with a layout on the running scenario, showing `place`.
class QKStageCommandTest : public QKCommandTest {
protected:
    void SetUp() override {
        const u64 mask = 0;
        mpScene = kxNew<nQK::uScene>();
        ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        mpLayout = kxNew<nQK::uAppLayout>();
        ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_LAYOUT, mpLayout, &mask));
        scenario().setScene(mpScene);
        mpScene->setLayout(mpLayout);
        mSystems.step();
    }
    void TearDown() override {
        if (auto* scales = nQK::uBalanceDemoCtrl::getInstance()) scales->requestDelete();
        scenario().setScene(nullptr);
        mpLayout->requestDelete();
        mpScene->requestDelete();
        mSystems.step(3);
    }
    // Frames of units, the scene's late move and continuations until the
    // wait ends (at most 60).
    u32 waitFrames() {
        return QKCommandTest::waitFrames([this] { mpScene->moveLate(); });
    }

    nQK::uScene* mpScene = nullptr;
    nQK::uAppLayout* mpLayout = nullptr;
};

TEST_F(QKStageCommandTest, AChangeToTheCurrentPlaceDoesNotWait) {
    mpScene->enterPlace(2);
    EXPECT_FALSE(run("S123", "2"));
    EXPECT_EQ(mpScene->getStep(), u32(nQK::uScene::STEP_IDLE));
    EXPECT_TRUE(run("S123", "3"));
    EXPECT_EQ(mpScene->getPlace(), 3);
    EXPECT_TRUE(mpScene->isChangingPlace());
    EXPECT_LT(waitFrames(), 60u);
    EXPECT_FALSE(waits()) << "the stage is ready again";
}

TEST_F(QKStageCommandTest, LeavingTheScalesPlacesKeepsTheControllerOnlyBetweenThem) {
    struct Case {
        u8 from;
        const char* to;
        bool kept;
    } cases[] = {{7, "23", true}, {23, "7", true}, {1, "2", false}, {7, "1", false}};
    for (const Case& c : cases) {
        mpScene->enterPlace(c.from);
        ASSERT_TRUE(nQK::uBalanceDemoCtrl::createInstance());
        mSystems.step();
        run("S120", c.to);
        waitFrames();
        mSystems.step(2);
        EXPECT_EQ(nQK::uBalanceDemoCtrl::getInstance() != nullptr, c.kept) << int(c.from) << " to " << c.to;
    }
}

TEST_F(QKStageCommandTest, ClearingAnEmptyStageEndsAtTheNextFrame) {
    for (const char* code : {"S520", "S522"}) {
        EXPECT_TRUE(run(code, "3")) << code;
        frames(1);
        EXPECT_FALSE(waits()) << code;
    }
}

TEST_F(QKStageCommandTest, TheCourtFadeWaitsOnlyOnACourtPlace) {
    mpScene->enterPlace(2);
    EXPECT_FALSE(run("S209", "2 1 3"));
    mpScene->enterPlace(1);
    EXPECT_TRUE(run("S209", "2 1 3"));
    EXPECT_EQ(player().mParam.arg[0], 1);
    EXPECT_EQ(player().mParam.arg[1], 2) << "the words move up by one";
    EXPECT_EQ(player().mParam.arg[3], 3);
    EXPECT_LT(waitFrames(), 60u);
}

// 232 waits for the camera through the court fade's wait but fades
// nothing: the run that finds the motion over and the next one.
TEST_F(QKStageCommandTest, TheCameraWaitEndsWithoutAFade) {
    mpScene->enterPlace(2);
    ASSERT_TRUE(run("S232", "2 1 3"));
    EXPECT_EQ(player().mParam.arg[0], 0);
    player().runExtendRoutine();
    EXPECT_TRUE(waits());
    player().runExtendRoutine();
    EXPECT_FALSE(waits());
    EXPECT_FALSE(player().isMasterFading());
}

TEST_F(QKStageCommandTest, AnOrnamentShownOrHiddenWithoutFadeChangesAtOnce) {
    nQK::uOrnament* ornament = mpLayout->getOrnament(4);
    ASSERT_NE(ornament, nullptr);
    run("S121", "0 4 0 0");
    EXPECT_TRUE(ornament->isHideScript());
    EXPECT_FALSE(ornament->getDraw());
    run("S121", "0 4 1 0");
    EXPECT_FALSE(ornament->isHideScript());
    EXPECT_TRUE(ornament->getDraw());
    run("S121", "0 4 0 3");
    EXPECT_LT(ornament->getFadeSpeed(), 0.0f) << "a fade-out over the fade time";
    EXPECT_TRUE(run("S119", "0 4"));
    run("S329", "0 4 0");
    EXPECT_TRUE(ornament->mDisableBaseColor);
    for (const char* words : {"0 -1 0 0", "0 32 1 0", "0 2147483647 0 3"}) EXPECT_FALSE(run("S121", words));
}

// Ornaments with a one-material cube: 121 leaves every ornament it touches
// drawing its flat-transparency prepass (model attribute bit 31); shown in
// scenario 4, chapter 500, scene 80 with place code 31, ornaments 14 and 15
// start their material animation from frame 0; 319 on place code 11 and
// ornament 11 runs its materials' animation for a motion other than 0 and
// stops it for motion 0. Other codes, ornaments and scenes keep the values.
class QKOrnamentMaterialTest : public QKStageCommandTest {
protected:
    void SetUp() override {
        QKStageCommandTest::SetUp();
        mBytes = nModelFixture::writeModel(nModelFixture::cube());
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        mpModel = kxNew<rModel>();
        ASSERT_TRUE(mpModel->load(stream));
        for (u32 index : {11u, 12u, 14u, 15u}) {
            nQK::uOrnament* ornament = mpLayout->getOrnament(index);
            ornament->setModel(mpModel);
            ASSERT_EQ(ornament->getMaterialNum(), 1u);
            nDraw::Material* material = nDraw::allocate<nDraw::Material>();
            ornament->setMaterial(material, 0);
            material->release();
        }
    }
    void TearDown() override {
        for (u32 index : {11u, 12u, 14u, 15u}) mpLayout->getOrnament(index)->setModel(nullptr);
        kxDelete(mpModel);
        QKStageCommandTest::TearDown();
    }
    nDraw::Material& material(u32 ornament) { return *mpLayout->getOrnament(ornament)->getMaterial(0); }
    void atScene(u32 scenarioNo, u32 chapter, u32 sceneNo) {
        scenario().mScenarioNo = scenarioNo;
        scenario().mChapterNo = chapter;
        scenario().mSceneNo = sceneNo;
    }

    std::vector<u8> mBytes;
    rModel* mpModel = nullptr;
};

TEST_F(QKOrnamentMaterialTest, ShowingSetsTheFlatPrepassAndRestartsTheTwoOrnamentsOfOneScene) {
    for (u32 index : {14u, 15u, 12u}) material(index).setAnimationTime(0, 9.0f);
    atScene(4, 500, 81);
    run("S121", "31 14 1 0");
    EXPECT_EQ(material(14).getAnimationTime(0), 9.0f) << "another scene";
    EXPECT_TRUE(mpLayout->getOrnament(14)->getFlatTransparency());
    atScene(4, 500, 80);
    for (const char* words : {"30 14 1 0", "31 12 1 0", "31 14 0 0", "31 15 0 3"}) run("S121", words);
    for (u32 index : {14u, 15u, 12u}) EXPECT_EQ(material(index).getAnimationTime(0), 9.0f) << index << ": not shown here";
    run("S121", "31 14 1 0");
    run("S121", "31 15 1 3");
    EXPECT_EQ(material(14).getAnimationTime(0), 0.0f);
    EXPECT_EQ(material(15).getAnimationTime(0), 0.0f) << "also when it fades in";
    EXPECT_EQ(material(12).getAnimationTime(0), 9.0f);
    for (u32 index : {12u, 14u, 15u}) EXPECT_TRUE(mpLayout->getOrnament(index)->getFlatTransparency()) << index;
    EXPECT_FALSE(mpLayout->getOrnament(11)->getFlatTransparency()) << "an ornament 121 never touched";
}

TEST_F(QKOrnamentMaterialTest, TheSwitchOrnamentAnimatesItsMaterialsByItsMotion) {
    run("S319", "11 11 0 0");
    EXPECT_EQ(material(11).mAnimationSpeed, 0.0f) << "motion 0 stops it";
    run("S319", "11 11 2 1");
    EXPECT_EQ(material(11).mAnimationSpeed, 1.0f);
    EXPECT_EQ(mpLayout->getOrnament(11)->mPlayedMotion, 2);
    run("S319", "11 12 0 0");
    run("S319", "10 11 0 0");
    EXPECT_EQ(material(11).mAnimationSpeed, 1.0f) << "another place code";
    EXPECT_EQ(material(12).mAnimationSpeed, 1.0f) << "another ornament";
}

TEST_F(QKStageCommandTest, TheMotionQueueHoldsSixteenAndAppliesInOrder) {
    player().mMotionLast = player().mMotionCursor = -1;
    run("S412");
    EXPECT_EQ(player().mMotionCursor, -1) << "an empty queue applies nothing";
    for (s32 i = 0; i < 16; ++i) run("S410", (std::to_string(i + 1) + " " + std::to_string(i)).c_str());
    EXPECT_EQ(player().mMotionLast, 15);
    run("S411", "99 99");
    EXPECT_EQ(player().mMotionLast, 15) << "a seventeenth entry changes nothing";
    EXPECT_EQ(player().mMotionQueue[15].mCharacter, 16);
    run("S412");
    EXPECT_EQ(player().mMotionCursor, 0);
    EXPECT_FALSE(run("S413")) << "no character 1 stands on the stage: nothing plays";
}

// 137 only waits; its first run asks player 0 for the named label of the
// scenario's file (group, index), later runs do nothing until the request
// replaces the script.
TEST_F(QKStageCommandTest, AJumpByLabelNameAsksForTheNamedLabelOnce) {
    EXPECT_TRUE(run("S137", "1 2 LABEL_X"));
    frames(1);
    EXPECT_TRUE(player().testBit(nScriptBits::REQ_PLAYER0_NAMED));
    EXPECT_STREQ(player().mJumpLabelName, "LABEL_X");
    EXPECT_EQ(player().mJumpFileNo, u32(nScriptPlayerServices::globalFileNo(scenario(), 1, 2)));
    player().setBit(nScriptBits::REQ_PLAYER0_NAMED, false);
    frames(3);
    EXPECT_FALSE(player().testBit(nScriptBits::REQ_PLAYER0_NAMED)) << "asked once";
    EXPECT_TRUE(waits()) << "until the request replaces the script";
}

// A VX stage on the running scenario, moved with the units; without
// tables its place change passes steps 5 and 6 loading nothing.
class VXStageCommandTest : public VXCommandTest {
protected:
    void SetUp() override {
        const u64 mask = 0;
        mpScene = kxNew<nVX::uScene>();
        ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        scenario().setScene(mpScene);
        mSystems.step();
    }
    void TearDown() override {
        scenario().setScene(nullptr);
        mpScene->killAllCharacters(0.0f);
        mpScene->requestDelete();
        mSystems.step(3);
    }
    // A character unit of `id` on the character line, in the slot of `slot`.
    nVX::uCharacter* put(s32 id, u32 slot) {
        auto* character = kxNew<nVX::uCharacter>();
        character->mId = id;
        EXPECT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_CHARACTER, character, 0));
        mpScene->setCharacter(slot, character);
        return character;
    }

    nVX::uScene* mpScene = nullptr;
};

TEST_F(VXStageCommandTest, APlaceChangeWaitsUntilTheStageHasLoadedThePlace) {
    using S = nVX::uScene;
    mpScene->enterPlace(2);
    put(3, 3);
    EXPECT_FALSE(run("S123", "2")) << "the current place";
    EXPECT_NE(mpScene->getCharacterSlot(3), nullptr);
    for (const char* code : {"S123", "S120"}) {
        EXPECT_TRUE(run(code, code[3] == '3' ? "7" : "1")) << code;
        EXPECT_EQ(mpScene->getCharacterSlot(3), nullptr) << "every character leaves at once";
        EXPECT_EQ(mpScene->getStep(), u32(S::STEP_PLACE_CHANGE));
        EXPECT_FALSE(mpScene->isStageReady());
        const u32 frames = waitFrames();
        EXPECT_GE(frames, 4u) << code << ": three sub-steps, then the archive is waited for";
        EXPECT_LT(frames, 60u) << code;
        EXPECT_TRUE(mpScene->isStageReady());
        EXPECT_EQ(mpScene->getStep(), u32(S::STEP_IDLE));
    }
    EXPECT_EQ(mpScene->getPlace(), 1);
}

// 228 waits while the stage is busy, here with its place change.
TEST_F(VXStageCommandTest, TheSceneIdleWaitHoldsUntilTheStageStepIsOne) {
    mpScene->changePlace(3, false);
    EXPECT_TRUE(run("S228"));
    frames(1);
    EXPECT_TRUE(waits()) << "the place still loads";
    EXPECT_LT(waitFrames(), 60u);
    EXPECT_EQ(mpScene->getStep(), u32(nVX::uScene::STEP_IDLE));
    EXPECT_TRUE(run("S228"));
    frames(1);
    EXPECT_FALSE(waits());
}

// Clearing fades every slot's character out, also the one whose id is read
// as another while its alias holds (10 as 5 under scenario-04 flag 200).
TEST_F(VXStageCommandTest, ClearingTheStageTakesEverySlotAlsoUnderAnAlias) {
    mSystems.mpFlag->setFlag(5, 200, true);
    put(5, 5);
    put(10, 10);
    mSystems.step(5);
    ASSERT_EQ(mpScene->getCharacter(10), mpScene->getCharacterSlot(5));
    EXPECT_TRUE(run("S520", "3"));
    mSystems.step();
    EXPECT_EQ(mpScene->getCharacterUnit(5)->getRoutine(), u32(nVX::uCharacter::ROUTINE_LEAVING));
    EXPECT_EQ(static_cast<nVX::uCharacter*>(mpScene->getCharacterSlot(10))->getRoutine(),
              u32(nVX::uCharacter::ROUTINE_LEAVING));
    EXPECT_LT(waitFrames(), 60u);
    EXPECT_FALSE(mpScene->hasCharacters());
    put(7, 7);
    EXPECT_TRUE(run("S522"));
    EXPECT_EQ(mpScene->getCharacterSlot(7), nullptr) << "at once";
    frames(1);
    EXPECT_FALSE(waits());
}

// 143 deletes the characters of its list and waits one frame.
TEST_F(VXStageCommandTest, RemovingThePositionCharactersWaitsOneFrame) {
    put(24, 24);
    put(38, 38);
    nVX::uCharacter* kept = put(31, 31);
    EXPECT_TRUE(run("S143"));
    frames(1);
    EXPECT_FALSE(waits());
    mSystems.step(2);
    EXPECT_EQ(mpScene->getCharacterSlot(24), nullptr);
    EXPECT_EQ(mpScene->getCharacterSlot(38), nullptr);
    EXPECT_EQ(mpScene->getCharacterSlot(31), kept);
}

// After the background fade, character 1 of a court place drops its court
// pattern request (pattern 3) and its frames; elsewhere it keeps them.
TEST_F(VXStageCommandTest, TheBackgroundFadeWaitDropsCharacterOnesCourtPattern) {
    nVX::uCharacter* one = put(1, 1);
    // A fader at a clear colour covers nothing.
    const KxVector4 clear{1.0f, 1.0f, 1.0f, 0.0f};
    mSystems.mpFade->getBgFader()->start(clear, clear, 0.0f);
    for (u8 place : {u8(2), u8(7)}) {
        mpScene->enterPlace(place);
        one->mRequestedPattern = 3;
        one->mExpressionLength = 20;
        EXPECT_TRUE(run("S073"));
        frames(1);
        EXPECT_FALSE(waits());
        const bool court = place == 7;
        EXPECT_EQ(one->mRequestedPattern, court ? 0 : 3) << int(place);
        EXPECT_EQ(one->mExpressionLength, court ? 0 : 20) << int(place);
    }
}

// The VX set's 121 sets the flat-transparency prepass too, without the QK
// scene's material rule.
TEST_F(VXCommandTest, AVXOrnamentShownDrawsItsFlatPrepass) {
    auto* scene = kxNew<nVX::uScene>();
    auto* layout = kxNew<nVX::uAppLayout>();
    const u64 mask = 0;
    ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask));
    ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_LAYOUT, layout, &mask));
    mSystems.step();
    scene->setLayout(layout);
    scenario().setScene(scene);
    scenario().mScenarioNo = 4;
    scenario().mChapterNo = 500;
    scenario().mSceneNo = 80;
    nVX::uOrnament* ornament = layout->getOrnament(14);
    ASSERT_NE(ornament, nullptr);
    EXPECT_FALSE(ornament->getFlatTransparency());
    run("S121", "31 14 1 0");
    EXPECT_TRUE(ornament->getFlatTransparency());
    EXPECT_TRUE(ornament->getDraw());
    scenario().setScene(nullptr);
    scene->setLayout(nullptr);
    layout->requestDelete();
    scene->requestDelete();
    mSystems.step(3);
}

}  // namespace
