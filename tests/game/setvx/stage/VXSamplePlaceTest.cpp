// The VX set's sample place 2 loaded headless from its archive through the
// VX layout-scheduler factory: the layout its schedule makes, the stage
// camera while the sub-panel controller is open, the colour fog it turns on, the ornament limits of the
// place's cuts, a camera-position change through its transition cut and
// the water unit the place with water makes.
#include <gtest/gtest.h>

#include <string>

#include "fx/environment/uColorFog.h"
#include "fx/environment/uWater.h"
#include "fx/screen/uAmbientShadow.h"
#include "fx/screen/uMirage.h"
#include "fx/screen/uReflectionMap.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/scenario/VXScenario.h"
#include "game/setvx/model/uBg.h"
#include "game/setvx/model/uOrnament.h"
#include "game/setvx/stage/rCharacter.h"
#include "game/setvx/stage/rCameraPosition.h"
#include "game/setvx/stage/rLayoutParameter.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/support/StageFixture.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "game/table/sAppTable.h"
#include "render/camera/rCameraList.h"
#include "sampledata/SampleData.h"
#include "model/support/ModelTestSupport.h"
#include "stage_writer/CharacterSamples.h"
#include "stage_writer/ExaminationSamples.h"
#include "stage_writer/PlaceSamples.h"

namespace {

constexpr u32 GUI_SUB_PANEL_CTRL = 33;

class VXSamplePlaceTest : public VXStageFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        VXStageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(loadSamplePlace());
        createSystems(0);
    }
    void TearDown() override {
        if (mpScheduler != nullptr) mpScheduler->requestDelete();
        if (sAppGUI* guis = sAppGUI::getInstance()) guis->closeAll();
        step(3);
        if (mpList != nullptr) mpResource->release(mpList);
        VXStageFixture::TearDown();
    }
    void loadPlace() {
        mpScheduler = mpUnits->createVXLayoutScheduler(nStageWriter::kVXPlacePath);
        ASSERT_NE(mpScheduler, nullptr);
        mpLayout = static_cast<nVX::uLayoutScheduler*>(mpScheduler)->getLayout();
        ASSERT_NE(mpLayout, nullptr);
        ASSERT_NE(mpLayout->getCamera(0), nullptr);
    }
    // Camera 0 plays the place's camera list.
    void useCameraList() {
        mpList = static_cast<rCameraList*>(
            mpResource->getResource(&rCameraList::DTI, nStageWriter::kVXPlaceCameraListPath, sResource::OPTION_SYNC));
        ASSERT_NE(mpList, nullptr);
        ASSERT_TRUE(mpList->isLoaded());
        mpLayout->getCamera(0)->setCameraList(mpList);
        mpLayout->getCamera(0)->setMove(true);
    }

    uScheduler* mpScheduler = nullptr;
    nVX::uAppLayout* mpLayout = nullptr;
    rCameraList* mpList = nullptr;
};

TEST_F(VXSamplePlaceTest, WithTheSubPanelClosedTheLayoutIsKeptButTheStageCameraStays) {
    EXPECT_EQ(nVX::uAppLayout::DTI.getId(), nStageWriter::kVXLayoutClassId);
    EXPECT_EQ(nVX::rLayoutParameter::DTI.getId(), nStageWriter::kVXLayoutParameterClassId);
    cUnit* before = mpCameras->getStageCamera();
    loadPlace();
    const u32 track = mpScheduler->findUnitTrack(&nVX::uAppLayout::DTI, "Layout");
    ASSERT_NE(track, uScheduler::NO_INDEX);
    EXPECT_EQ(mpScheduler->getUnit(track), mpLayout) << "the schedule's own unit";
    EXPECT_EQ(mpLayout->getMoveLine(), sAppUnit::LINE_LAYOUT);
    ASSERT_NE(mpLayout->getLayoutParameter(), nullptr);
    EXPECT_TRUE(mpLayout->isTalkable(2));
    EXPECT_FALSE(mpLayout->isTalkable(3));
    const nVX::rCameraPosition* court = mpLayout->getCameraPositionTable();
    ASSERT_NE(court, nullptr);
    EXPECT_EQ(court->getTransition(0, 1), 2);
    EXPECT_EQ(mpCameras->getStageCamera(), before);
    EXPECT_EQ(mpCameras->mLayoutCamera, 0u);
    ASSERT_NE(mpLayout->getBg(), nullptr);
    ASSERT_NE(mpLayout->getBg()->getModel(), nullptr) << "the schedule gives the background its model";
    EXPECT_STREQ(mpLayout->getBg()->getModel()->getPath(), nStageWriter::kVXPlaceBgModelPath);
    ASSERT_NE(mpLayout->getOrnament(0)->getModel(), nullptr) << "and ornament 0 its model";
    EXPECT_STREQ(mpLayout->getOrnament(0)->getModel()->getPath(), nStageWriter::kVXPlaceOrnamentModelPath);
    EXPECT_EQ(mpLayout->getOrnament(1)->getModel(), nullptr);
    nStageTest::expectPlaceCollision(mpLayout->getCollisionResource(), nStageWriter::kVXPlaceCollisionPath);
    {
        SCOPED_TRACE("the hit list: each spot up to 40 shown per camera position as the examination's");
        const auto* parameter = static_cast<const nVX::rLayoutParameter*>(mpLayout->getLayoutParameter());
        ASSERT_EQ(parameter->getHitNum(), nStageWriter::kHitListNum);
        for (u32 spot = 0; spot < nStageWriter::kHitListNum; ++spot)
            for (u32 cut = 0; cut < 3; ++cut)
                EXPECT_EQ(parameter->getHitInfo(spot)->isOn(s32(cut)), nStageWriter::isHitShown(spot, cut)) << spot << " " << cut;
    }
    {
        SCOPED_TRACE("the layout's colour fog, which the schedule turns on over the background's viewport");
        uColorFog* fog = mpLayout->getColorFog();
        ASSERT_NE(fog, nullptr);
        EXPECT_TRUE(fog->getDraw());
        EXPECT_EQ(fog->getDrawView(), nStageWriter::kVXPlaceFogView);
        EXPECT_EQ(fog->mStart, nStageWriter::kVXPlaceFogStart);
        EXPECT_EQ(fog->mEnd, nStageWriter::kVXPlaceFogEnd);
        EXPECT_EQ(mpLayout->getFogDensity(), nStageWriter::kVXPlaceFogDensity);
        for (u32 k = 0; k < 3; ++k) EXPECT_EQ((&fog->mColor.x)[k], nStageWriter::kVXPlaceFogColor[k]) << k;
        step(2);
        // Alive, the update pass of its move line builds the plain law's block.
        EXPECT_TRUE(fog->getMove());
        mpUnits->updateAll();
        EXPECT_EQ(fog->getColourVariant(), uColorFog::PLAIN_COLOUR);
        const f32* block = fog->getFogBlock();
        EXPECT_EQ(block[3], nStageWriter::kVXPlaceFogDensity);
        EXPECT_EQ(block[6], nStageWriter::kVXPlaceFogStart);
        EXPECT_FLOAT_EQ(block[7], 1.0f / (nStageWriter::kVXPlaceFogEnd - nStageWriter::kVXPlaceFogStart));
    }

    // Deleting the scheduler deletes the units its schedule made.
    mpScheduler->requestDelete();
    mpScheduler = nullptr;
    step(3);
    EXPECT_EQ(mpUnits->findUnitOfClass(sAppUnit::LINE_LAYOUT, &nVX::uAppLayout::DTI, 0), nullptr);
}

// The place with water: beside the layout its schedule makes the unit
// "Water" on the background line with what its frame-0 tracks give (moving,
// drawn, placed, scaled, reflecting, foamed, lit); its first move spans the
// world box over the scaled grid and makes it move. Detaching the schedule deletes it.
TEST_F(VXSamplePlaceTest, ThePlaceWithWaterMakesItsWaterUnitFromItsTracks) {
    mpScheduler = mpUnits->createVXLayoutScheduler(nStageWriter::kVXWaterPlacePath);
    ASSERT_NE(mpScheduler, nullptr);
    EXPECT_NE(static_cast<nVX::uLayoutScheduler*>(mpScheduler)->getLayout(), nullptr);
    const u32 track = mpScheduler->findUnitTrack(&uWater::DTI, "Water");
    ASSERT_NE(track, uScheduler::NO_INDEX);
    cUnit* unit = mpScheduler->getUnit(track);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->isKindOf(&uWater::DTI));
    auto* water = static_cast<uWater*>(unit);
    EXPECT_EQ(water->getMoveLine(), nStageWriter::kWaterPlaceLine);
    EXPECT_EQ(nStageWriter::kWaterPlaceLine, u32(sAppUnit::LINE_BG));
    EXPECT_TRUE(water->getDraw());
    EXPECT_TRUE(water->getDynamicReflection());
    EXPECT_TRUE(water->mBubbleEnable);
    EXPECT_TRUE(water->mLightingEnable);
    EXPECT_FLOAT_EQ(water->mPos.y, nStageWriter::kWaterPlaceHeight);
    step(1);
    EXPECT_TRUE(water->getMove());
    // The local box's half side is 1000 x the scale, which the world matrix
    // scales again.
    const f32 half = 1000.0f * nStageWriter::kWaterPlaceScale * nStageWriter::kWaterPlaceScale;
    EXPECT_FLOAT_EQ(water->mWorldMin.x, -half);
    EXPECT_FLOAT_EQ(water->mWorldMax.z, half);
    cUnitRef held;
    held.set(water);
    mpScheduler->requestDelete();
    mpScheduler = nullptr;
    step(3);
    EXPECT_EQ(held.get(), nullptr) << "the schedule's units go with it";
}

// The place with screen lighting comes from the archive too: its schedule
// makes the blob shadow, the mirror and the haze on the background line.
TEST_F(VXSamplePlaceTest, ThePlaceWithScreenLightingMakesItsScreenUnitsFromTheArchive) {
    mpScheduler = mpUnits->createVXLayoutScheduler(nStageWriter::kVXScreenPlacePath);
    ASSERT_NE(mpScheduler, nullptr);
    const struct {
        const KxDTI* dti;
        const char* name;
    } units[] = {{&uAmbientShadow::DTI, "AmbientShadow"}, {&uReflectionMap::DTI, "ReflectionMap"},
                 {&uMirage::DTI, "Mirage"}};
    for (const auto& expected : units) {
        const u32 track = mpScheduler->findUnitTrack(expected.dti, expected.name);
        ASSERT_NE(track, uScheduler::NO_INDEX) << expected.name;
        cUnit* unit = mpScheduler->getUnit(track);
        ASSERT_NE(unit, nullptr) << expected.name;
        EXPECT_TRUE(unit->isKindOf(expected.dti)) << expected.name;
        EXPECT_EQ(unit->getMoveLine(), u32(sAppUnit::LINE_BG)) << expected.name;
    }
    step(1);
    auto* mirage = static_cast<uMirage*>(mpScheduler->getUnit(mpScheduler->findUnitTrack(&uMirage::DTI, "Mirage")));
    EXPECT_EQ(mirage->getType(), uMirage::TYPE_REFRACTION);
    EXPECT_EQ(mirage->mNear, nStageWriter::kScreenMirageNear);
    EXPECT_TRUE(mirage->mRefraction);
}

TEST_F(VXSamplePlaceTest, WithTheSubPanelOpenCameraZeroIsTheStageCameraAtCutZero) {
    sAppGUI* guis = sAppGUI::getInstance();
    ASSERT_NE(guis, nullptr);
    guis->open(GUI_SUB_PANEL_CTRL);
    ASSERT_TRUE(guis->isOpen(GUI_SUB_PANEL_CTRL));
    Owned<uInvestigationGUI> investigation(kxNew<uInvestigationGUI>());
    loadPlace();
    uAppMotionCamera* camera = mpLayout->getCamera(0);
    EXPECT_EQ(mpCameras->getStageCamera(), camera);
    // The examination looks through the place's cuts; without them the
    // camera kept its default pose and its picks met other spots.
    ASSERT_NE(camera->getCameraList(), nullptr) << "the schedule gives the stage camera the place's cuts";
    EXPECT_STREQ(camera->getCameraList()->getPath(), nStageWriter::kVXPlaceCameraListPath);
    EXPECT_EQ(camera->mCut, 0u);
    EXPECT_EQ(camera->mFrame, 0.0f);
    EXPECT_EQ(camera->mSpeed, 0.0f);
    EXPECT_EQ(camera->mDefaultNear, camera->mNearPlane);
    EXPECT_EQ(camera->mDefaultFar, camera->mFarPlane);
    EXPECT_EQ(mpCameras->mLayoutCamera, 1u);
    EXPECT_EQ(investigation->mLayoutReady, 1);
    EXPECT_EQ(investigation->getLayoutParameter(), mpLayout->getLayoutParameter());
    investigation->setLayoutParameter(nullptr);
    step();
    EXPECT_TRUE(camera->getMove()) << "the stage camera plays its cuts";
    EXPECT_EQ(camera->mTargetPos.y, nStageWriter::kPlaceTarget0[1]) << "cut 0's target";

    // Modes 8 and 16 keep the parameter they have.
    mpScheduler->requestDelete();
    step(2);
    investigation->mMode = 8;
    loadPlace();
    EXPECT_EQ(investigation->getLayoutParameter(), nullptr);
    investigation->mMode = 0;
}

TEST_F(VXSamplePlaceTest, OrnamentZeroLosesTheStageViewInCutTwoAndAPositionChangeRestsOnTheTargetsCut) {
    loadPlace();
    useCameraList();
    uAppMotionCamera* camera = mpLayout->getCamera(0);
    camera->mCut = 0;
    step();
    nVX::uOrnament* ornament = mpLayout->getOrnament(0);
    ASSERT_NE(ornament, nullptr);
    EXPECT_EQ(ornament->mViewLimit, -1) << "shown in cut 0";
    EXPECT_EQ(ornament->getDrawView(), 0x4u) << "the stage camera's viewport";
    EXPECT_EQ(mpLayout->getBg()->getDrawView(), 0x4u);

    mpLayout->changeCameraPosition(1, false, true);
    EXPECT_EQ(camera->mCut, u32(nStageWriter::kVXHiddenOrnamentCut)) << "the transition cut";
    EXPECT_EQ(camera->mSpeed, 1.0f);
    step();
    EXPECT_EQ(u32(ornament->mViewLimit), ~0x4u) << "hidden from the stage camera in cut 2";
    EXPECT_EQ(ornament->getDrawView(), 0u);
    EXPECT_EQ(mpLayout->getBg()->getDrawView(), 0x4u) << "the background keeps its viewport";
    u32 frames = 1;
    while (mpLayout->isCameraMotionPlaying() && frames < 100) {
        step();
        ++frames;
    }
    step();
    EXPECT_EQ(frames, nStageWriter::kPlaceCutFrames - 1);
    EXPECT_EQ(camera->mCut, 1u) << "position 1's own cut";
    EXPECT_EQ(camera->mSpeed, 0.0f);
    EXPECT_EQ(mpLayout->getCameraPosition(), 1);
    EXPECT_EQ(mpLayout->getMoveState(), nVX::uAppLayout::MOVE_IDLE);
    step();
    EXPECT_EQ(ornament->mViewLimit, -1) << "shown again in cut 1";
}

// The sample characters 1 and 2 of the set: their character resources name
// the model, the motion list and the three timelines of their folder.
TEST_F(VXSamplePlaceTest, TheSampleCharactersLoadWithTheirMotionsAndFaces) {
    for (int number : {1, 2}) {
        std::string error;
        ASSERT_TRUE(nStageWriter::writeVXCharacterSample(mDir.path(), number, error))
            << error;
        const std::string path = nStageWriter::vxCharacterPath(number);
        EXPECT_EQ(path.rfind("VX\\chr\\c00", 0), 0u) << path;
        cResource* resource = mpResource->getResource(&nVX::rCharacter::DTI, path.c_str(), sResource::OPTION_SYNC);
        ASSERT_NE(resource, nullptr) << path;
        ASSERT_TRUE(resource->isLoaded()) << path;
        const auto* character = static_cast<const nVX::rCharacter*>(resource);
        EXPECT_NE(character->getModel(), nullptr);
        EXPECT_NE(character->getMotionList(), nullptr);
        ASSERT_EQ(character->getMotionNum(), 3u);
        EXPECT_TRUE(character->getMotion(0)->mLoop);
        EXPECT_FALSE(character->getMotion(1)->mLoop);
        for (u32 i = 0; i < 3; ++i) EXPECT_NE(character->getMotion(i)->getScheduler(), nullptr) << i;
        EXPECT_EQ(character->getUpperWaitMotionNo(0), -1);
        EXPECT_EQ(character->getUpperTalkMotionNo(0), -1);
        EXPECT_EQ(character->getLowerWaitMotionNo(0), 1);
        EXPECT_EQ(character->getLowerTalkMotionNo(0), 2);
        EXPECT_EQ(character->getNeckJointNo(), 1);
        mpResource->release(resource);
    }
}

// The sample data set names the place and its characters in the VX set's
// tables: place 2 loads from its ID_PLACE row through the VX factory, and
// the characters' rows name resources their archives hold.
class VXSampleDataPlaceTest : public VXSamplePlaceTest {
protected:
    void SetUp() override {
        VXSamplePlaceTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        ASSERT_TRUE(nSampleData::writeDataSet(mDir.path(), error)) << error;
        ASSERT_TRUE(loadStartPhases());
        mpTables = kxNew<nVX::sAppTable>();
        ASSERT_NE(mpTables, nullptr);
        while (!mpTables->pollLoad()) {
        }
        ASSERT_NE(mpTables->mID_PLACE, nullptr);
        ASSERT_NE(mpTables->mID_CHARACTER, nullptr);
        ASSERT_NE(mpTables->mPOSITION, nullptr);
    }
    void TearDown() override {
        if (mpTables != nullptr) mpTables->requestLoad();
        kxDelete(mpTables);
        mpTables = nullptr;
        VXSamplePlaceTest::TearDown();
    }
};

TEST_F(VXSampleDataPlaceTest, PlaceTwoLoadsFromItsRowAndTheCharacterRowsNameTheirResources) {
    const auto& place = mpTables->mID_PLACE->list[2];
    EXPECT_STREQ(place.path.text(), nStageWriter::kVXPlacePath);
    ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_PLACE, place.archive.text(), false));
    sAppGUI::getInstance()->open(GUI_SUB_PANEL_CTRL);
    mpScheduler = mpUnits->createVXLayoutScheduler(place.path.text());
    ASSERT_NE(mpScheduler, nullptr);
    mpLayout = static_cast<nVX::uLayoutScheduler*>(mpScheduler)->getLayout();
    ASSERT_NE(mpLayout, nullptr);
    EXPECT_EQ(mpCameras->getStageCamera(), mpLayout->getCamera(0));
    EXPECT_EQ(mpLayout->getCamera(0)->mCut, 0u);
    EXPECT_NE(mpLayout->getLayoutParameter(), nullptr);

    for (u32 number : {1u, 2u}) {
        const auto& row = mpTables->mID_CHARACTER->list[number];
        EXPECT_EQ(row.id, number);
        EXPECT_EQ(row.backlogNameId, s32(number));
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_PLACE, row.archive.text(), false)) << number;
        cResource* resource = mpResource->getResource(&nVX::rCharacter::DTI, row.path.text(), sResource::OPTION_SYNC);
        ASSERT_NE(resource, nullptr) << row.path.text();
        EXPECT_TRUE(resource->isLoaded());
        EXPECT_EQ(static_cast<const nVX::rCharacter*>(resource)->getMotionNum(), 3u);
        mpResource->release(resource);
    }
    EXPECT_EQ(mpTables->mPOSITION->list[3].x, -60.0f);
    EXPECT_EQ(mpTables->mPOSITION->list[4].x, 60.0f);
    EXPECT_EQ(mpTables->mPOSITION->list[4].scale, 1.0f);
}

}  // namespace
