#include "game/setqk/stage/uAppLayout.h"

#include <gtest/gtest.h>

#include "app/resource/sResource.h"
#include "fx/environment/uColorFog.h"
#include "fx/filter/PostFilters.h"
#include "fx/light/uGlobalLights.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/setqk/model/uBg.h"
#include "game/setqk/model/uCameraFollowModel.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/rCameraPosition.h"
#include "game/setqk/stage/rLayoutParameter.h"
#include "game/support/CameraTestSupport.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/SbcScene.h"

using namespace nCameraTest;
using nQK::rLayoutParameter;
using nQK::uAppLayout;

namespace {

constexpr u32 kCutFrames = 10;

// Every cut 0-9 lasts kCutFrames frames, its eye moving along x.
Owned<rCameraList> tenCuts() {
    std::vector<std::optional<kxfixture::LcmCut>> cuts;
    for (u32 i = 0; i < 10; ++i) cuts.push_back(movingCut(kCutFrames, {0, 100, -500}, {100, 100, -500}, {0, 100, 0}));
    return loadList(cuts);
}

// A layout on the layout line with the systems it reaches; the camera
// positions of the court table (from `setCourt`) and a layout parameter.
class AppLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        mpCameras->setupCameras();
        mpCourt = static_cast<nQK::rCameraPosition*>(
            mpResources->createEntry(&nQK::rCameraPosition::DTI, uAppLayout::CAMERA_POSITION_PATH, 0, 0));
        ASSERT_NE(mpCourt, nullptr);
        mpParameter = static_cast<rLayoutParameter*>(
            mpResources->createEntry(&rLayoutParameter::DTI, "QK\\scene\\test\\test_lpm", 0, 0));
        ASSERT_NE(mpParameter, nullptr);
        mpLayout = kxNew<uAppLayout>();
        const u64 mask = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpLayout, &mask));
        step();
        ASSERT_NE(camera(), nullptr);
        mpList = tenCuts();
        camera()->setCameraList(mpList.get());
        // The stage moves its camera; the layout only creates it.
        camera()->setMove(true);
    }
    void TearDown() override {
        mpLayout->requestDelete();
        step(3);
        mpResources->release(mpParameter);
        mpResources->release(mpCourt);
    }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
        }
    }
    uAppMotionCamera* camera() const { return mpLayout->getCamera(0); }
    void setCourt(s32 position, s32 cut) { mpCourt->mData[position].mCut = cut; }
    void setTransition(s32 from, s32 to, s8 t) { mpCourt->mData[from].mTransition[to] = t; }
    static rLayoutParameter::cOrnamentInfo* addOrnament(rLayoutParameter& parameter) {
        auto* info = kxNew<rLayoutParameter::cOrnamentInfo>();
        parameter.mOrnamentList.push(info);
        return info;
    }

    Owned<sAppUnit> mpUnits{kxNew<sAppUnit>()};
    AppSystems mSystems;
    Owned<sResource> mpResources{kxNew<sResource>()};
    Owned<sAppCamera> mpCameras{kxNew<sAppCamera>()};
    Owned<rCameraList> mpList;
    nQK::rCameraPosition* mpCourt = nullptr;
    rLayoutParameter* mpParameter = nullptr;
    uAppLayout* mpLayout = nullptr;
};

TEST_F(AppLayoutTest, ConstructionFilesTheOwnedUnitsOnTheirLines) {
    for (u32 i = 0; i < 2; ++i) {
        uAppMotionCamera* c = mpLayout->getCamera(i);
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(c->getMoveLine(), sAppUnit::LINE_CAMERA);
        EXPECT_EQ(c->mUnitGroup & sAppUnit::GROUP_KEEP, sAppUnit::GROUP_KEEP);
        EXPECT_FALSE(c->getDraw());
    }
    EXPECT_FALSE(mpLayout->getCamera(1)->getMove());
    ASSERT_NE(mpLayout->getBg(), nullptr);
    EXPECT_EQ(mpLayout->getBg()->getMoveLine(), sAppUnit::LINE_BG);
    EXPECT_EQ(mpLayout->getBg()->getDrawView(), 2u) << "set-up: viewport 1";
    for (u32 i = 0; i < uAppLayout::ORNAMENT_NUM; ++i) {
        ASSERT_NE(mpLayout->getOrnament(i), nullptr) << i;
        EXPECT_EQ(mpLayout->getOrnament(i)->getMoveLine(), sAppUnit::LINE_BG);
        EXPECT_FALSE(mpLayout->getOrnament(i)->getMove()) << "without a model resource its first move switches it off";
    }
    EXPECT_EQ(mpLayout->getOrnament(uAppLayout::ORNAMENT_NUM), nullptr);
    for (cUnit* unit : {mpLayout->getBloomFilter(), static_cast<cUnit*>(mpLayout->getColorFog()),
                        mpLayout->getHemiSphereLight(), mpLayout->getInfiniteLight()}) {
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->getMoveLine(), sAppUnit::LINE_FILTER);
        EXPECT_EQ(unit->getDrawView(), 6u);
        EXPECT_FALSE(unit->getDraw());
    }
    EXPECT_TRUE(mpLayout->getBloomFilter()->isKindOf(&uBloomFilter::DTI));
    EXPECT_TRUE(mpLayout->getHemiSphereLight()->isKindOf(&uHemiSphereLight::DTI));
    EXPECT_TRUE(mpLayout->getInfiniteLight()->isKindOf(&uInfiniteLight::DTI));
    nQK::uCameraFollowModel* follow = mpLayout->getCameraFollowModel();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->getDrawView(), 4u) << "its own set-up follows the layout's";
    EXPECT_EQ(follow->mUnitGroup & sAppUnit::GROUP_KEEP, 0u);
    EXPECT_FALSE(follow->isShown());
    EXPECT_EQ(follow->mTransparency, 0.0f);
    EXPECT_EQ(follow->mOffsetAngle.y, 180.0f);
    EXPECT_EQ(follow->getCamera(), camera()) << "set-up: it follows camera 0";
    EXPECT_EQ(mpLayout->getCameraPositionTable(), mpCourt);
    EXPECT_EQ(mpLayout->mDepthRange, 9.0f);
    EXPECT_EQ(mpLayout->mDepthBias, 1.0f);
    EXPECT_EQ(mpLayout->getFogDensity(), 1.0f);
    mpLayout->setFogDensity(0.25f);
    EXPECT_EQ(mpLayout->getColorFog()->mDensity, 0.25f);

    // Before any set-up: the follow model on viewport 0, the scenery on the
    // default views.
    Owned<uAppLayout> fresh(kxNew<uAppLayout>());
    EXPECT_EQ(fresh->getCameraFollowModel()->getDrawView(), 1u);
    EXPECT_EQ(fresh->getBg()->getDrawView(), cUnit::DEFAULT_DRAW_VIEW);
    for (u32 i = 0; i < uAppLayout::ORNAMENT_NUM; ++i)
        EXPECT_TRUE(fresh->getOrnament(i)->getDraw()) << "made with its Move and Draw bits set";
    fresh->requestDelete();
}

TEST_F(AppLayoutTest, ChangingToTheCurrentPositionStartsNothing) {
    camera()->mCut = 4;
    camera()->mSpeed = 1.0f;
    EXPECT_TRUE(mpLayout->changeCameraPosition(0, false, false));
    EXPECT_EQ(mpLayout->mRno, 0u);
    EXPECT_EQ(camera()->mCut, 4u);
    EXPECT_EQ(camera()->mSpeed, 1.0f);
}

TEST_F(AppLayoutTest, ABackwardTransitionPlaysItsCutToFrameZeroAndThenRests) {
    mpLayout->setLayoutParameter(mpParameter);
    setCourt(0, 0);
    setCourt(1, 1);
    setTransition(0, 1, -5);
    EXPECT_FALSE(mpLayout->changeCameraPosition(1, false, true));
    EXPECT_EQ(camera()->mCut, 5u);
    EXPECT_EQ(camera()->mFrame, f32(kCutFrames));
    EXPECT_EQ(camera()->mSpeed, -1.0f);
    EXPECT_TRUE(camera()->mEyeOffsetFreeMove && camera()->mTargetOffsetFreeMove);
    EXPECT_EQ(mpLayout->getCameraPosition(), 1);
    EXPECT_EQ(mpLayout->getPreviousCameraPosition(), 0);
    EXPECT_EQ(mpLayout->mRno, uAppLayout::RNO_CHANGING);
    int frames = 0;
    while (mpLayout->isCameraMotionPlaying() && frames < 100) {
        EXPECT_GT(camera()->mFrame, 0.0f);
        EXPECT_EQ(camera()->mCut, 5u);
        step();
        ++frames;
    }
    EXPECT_EQ(camera()->mFrame, 0.0f);
    EXPECT_EQ(frames, int(kCutFrames) - 1) << "from the last frame, one frame a step";
    step();
    EXPECT_EQ(camera()->mCut, 1u) << "the resting cut of the new position";
    EXPECT_EQ(camera()->mSpeed, 0.0f);
    EXPECT_EQ(mpLayout->mRno, 0u);
}

TEST_F(AppLayoutTest, AForwardTransitionAndTheSharedRestingCut) {
    mpLayout->setLayoutParameter(mpParameter);
    setCourt(0, 3);
    setCourt(1, 6);
    setCourt(2, 6);
    setTransition(0, 1, 7);
    EXPECT_FALSE(mpLayout->changeCameraPosition(1, false, false));
    EXPECT_EQ(camera()->mCut, 7u);
    EXPECT_EQ(camera()->mFrame, 0.0f);
    EXPECT_EQ(camera()->mSpeed, 1.0f);
    step(int(kCutFrames) + 1);
    EXPECT_EQ(camera()->mCut, 6u);
    EXPECT_EQ(mpLayout->mRno, 0u);

    // 1 -> 2 rests on the same cut without a transition: it continues from
    // its frame, forwards when the frame is above 0.
    camera()->mFrame = 4.0f;
    EXPECT_FALSE(mpLayout->changeCameraPosition(2, false, false));
    EXPECT_EQ(camera()->mCut, 6u);
    EXPECT_EQ(camera()->mFrame, 4.0f);
    EXPECT_EQ(camera()->mSpeed, 1.0f);
    // A different resting cut without a transition stands still at frame 0.
    setCourt(3, 2);
    step(20);
    EXPECT_TRUE(mpLayout->changeCameraPosition(3, false, false));
    EXPECT_EQ(camera()->mCut, 2u);
    EXPECT_EQ(camera()->mFrame, 0.0f);
    EXPECT_EQ(camera()->mSpeed, 0.0f);
    // Immediate to a position without a cut changes nothing.
    setCourt(4, -1);
    EXPECT_TRUE(mpLayout->changeCameraPosition(4, true, false));
    EXPECT_EQ(mpLayout->getCameraPosition(), 3);
}

TEST_F(AppLayoutTest, PlayTypesSetTheStartFrameSpeedAndWhetherAnyoneWaits) {
    constexpr f32 L = f32(kCutFrames);
    struct Case {
        s32 type;
        f32 previous;
        f32 frame;
        f32 speed;
        bool playing;
    } cases[] = {
        {0, 0, 0, 1, true},        {1, 0, L - 1, -1, true}, {2, 0, 0, 0, false},      {3, 0, L - 1, 0, false},
        {4, 0, 0, 1, false},       {5, 3, L - 1, -1, true}, {5, 0, 0, 0, false},      {6, L - 1, L - 1, 0, false},
        {6, L - 2, 0, 1, true},    {7, 0, 0, 2, true},      {8, 0, L - 1, -2, true},  {9, 0, 0, 1, false},
        {-1, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        mpLayout->changeCameraPosition(2, true, false);
        camera()->mFrame = c.previous;
        mpLayout->playCameraMotion(8, c.type);
        EXPECT_EQ(camera()->mCut, 8u) << c.type;
        EXPECT_EQ(camera()->mFrame, c.frame) << c.type << " after " << c.previous;
        EXPECT_EQ(camera()->mSpeed, c.speed) << c.type << " after " << c.previous;
        EXPECT_EQ(mpLayout->isCameraMotionPlaying(), c.playing) << c.type << " after " << c.previous;
        EXPECT_EQ(mpLayout->getCameraPosition(), 0) << "a motion resets the camera position";
        EXPECT_EQ(mpLayout->getPlayType(), c.type);
    }
}

TEST_F(AppLayoutTest, AMotionPlaysOnTheSecondCameraWhileItIsShown) {
    uAppMotionCamera* second = mpLayout->getCamera(1);
    second->setCameraList(mpList.get());
    second->setDraw(true);
    mpLayout->playCameraMotion(3, 1);
    EXPECT_EQ(second->mCut, 3u);
    EXPECT_EQ(second->mSpeed, -1.0f);
    EXPECT_NE(camera()->mCut, 3u);
    second->setShown(false);
    mpLayout->playCameraMotion(4, 0);
    EXPECT_EQ(camera()->mCut, 4u);
    EXPECT_EQ(second->mCut, 3u);
}

TEST_F(AppLayoutTest, OrnamentMasksFollowTheStageAndViewportOneCuts) {
    mpLayout->setLayoutParameter(mpParameter);
    rLayoutParameter::cOrnamentInfo* info = addOrnament(*mpParameter);
    info->mVisible[3] = false;
    info->mVisible[8] = true;
    uAppMotionCamera* second = mpLayout->getCamera(1);
    mpCameras->setViewportCamera(1, second);
    camera()->mCut = 3;
    second->mCut = 8;
    for (const auto& [onTop, mask] : {std::pair{true, 0xFFFFFFFEu}, std::pair{false, 0xFFFFFFFBu}}) {
        mpCameras->mStageOnTop = onTop;
        mpLayout->move();
        EXPECT_EQ(mpLayout->getOrnament(0)->mViewMask, mask) << onTop;
        EXPECT_EQ(mpLayout->getOrnament(1)->mViewMask, 0xFFFFFFFFu) << "no entry, no change";
    }
    // Hidden on viewport 1's cut too: bit 1 goes as well.
    second->mCut = 3;
    mpLayout->move();
    EXPECT_EQ(mpLayout->getOrnament(0)->mViewMask, 0xFFFFFFF9u);
}

TEST_F(AppLayoutTest, MoreOrnamentEntriesThanUnitsUseTheFirst32) {
    mpLayout->setLayoutParameter(mpParameter);
    for (u32 i = 0; i < 40; ++i) addOrnament(*mpParameter)->mVisible[0] = false;
    mpCameras->setViewportCamera(1, mpLayout->getCamera(1));
    camera()->mCut = 0;
    mpLayout->move();
    for (u32 i = 0; i < uAppLayout::ORNAMENT_NUM; ++i)
        EXPECT_EQ(mpLayout->getOrnament(i)->mViewMask, 0xFFFFFFF9u) << i;
}

TEST_F(AppLayoutTest, WithoutALayoutParameterTheMoveStepDoesNothing) {
    addOrnament(*mpParameter)->mVisible[0] = false;
    setCourt(1, 4);
    setTransition(0, 1, 2);
    mpLayout->changeCameraPosition(1, false, false);
    step(30);
    EXPECT_EQ(mpLayout->getOrnament(0)->mViewMask, 0xFFFFFFFFu);
    EXPECT_EQ(mpLayout->mRno, uAppLayout::RNO_CHANGING) << "nothing settles";
    EXPECT_EQ(camera()->mCut, 2u);
}

TEST_F(AppLayoutTest, CharacterViewMasksByPositionRulesAndCameraPositions) {
    EXPECT_EQ(mpLayout->getCharacterViewMask(25), ~0x2u) << "no layout parameter: only the pair-reasoning rule";
    mpLayout->setLayoutParameter(mpParameter);
    for (s32 p = 0; p < 8; ++p) setCourt(p, p);
    mpLayout->changeCameraPosition(3, true, false);
    mpLayout->changeCameraPosition(4, true, false);
    EXPECT_EQ(mpLayout->getCharacterViewMask(25), ~0x6u) << "3 -> 4: bit 2 goes";
    EXPECT_EQ(mpLayout->getCharacterViewMask(23), ~0x2u);
    mpLayout->changeCameraPosition(7, true, false);
    EXPECT_EQ(mpLayout->getCharacterViewMask(25), ~0x2u) << "7 is a front position";

    auto* general = kxNew<rLayoutParameter::cPositionInfo>();
    general->mVisible[5] = false;
    auto* forCut = kxNew<rLayoutParameter::cPositionInfo>();
    forCut->mCutNo = 7;
    forCut->mVisible[6] = false;
    mpParameter->mPositionList.push(general);
    mpParameter->mPositionList.push(forCut);
    mpCameras->mStageOnTop = false;
    EXPECT_EQ(mpLayout->getCharacterViewMask(6), ~0x6u) << "hidden in the stage camera's cut";
    mpCameras->mStageOnTop = true;
    EXPECT_EQ(mpLayout->getCharacterViewMask(6), ~0x3u);

    uPairReasoningCtrl* pair = uPairReasoningCtrl::createInstance() ? uPairReasoningCtrl::getInstance() : nullptr;
    ASSERT_NE(pair, nullptr);
    pair->getSubGUI()->showPlate(true, false);
    EXPECT_EQ(mpLayout->getCharacterViewMask(1), 0xFFFFFFFFu);
    EXPECT_EQ(mpLayout->getCharacterViewMask(5), ~0x2u) << "the general rule still hides viewport 1";
    pair->requestDelete();  // the unit line it is filed on frees it
}

TEST_F(AppLayoutTest, HitListsSwitchOnlyTheSlotOfTheHandleByPartIdentifier) {
    std::vector<SbcPartDesc> parts;
    for (s32 id : {0, 1, 70, 1, 0, 1}) parts.push_back({sbcUnitBox(), id});
    // Made before the manager, so the bodies let go of it first.
    SbcOwned<rCollision> resource = makeSbcResource(parts);
    ASSERT_NE(resource, nullptr);
    Owned<sCollision> system(kxNew<sCollision>());
    sCollision& collision = *system;
    const u32 other = collision.registSbc(resource.get(), -1, 0, true, false);
    const u32 slot = collision.registSbc(resource.get(), -1, 0, true, false);
    sCollision::Sbc& sbc = *collision.getSbcArray().getBody(s32(slot));
    sCollision::Sbc& otherSbc = *collision.getSbcArray().getBody(s32(other));
    auto active = [](const sCollision::Sbc& body) {
        std::vector<u8> flags;
        for (u32 k = 0; k < body.mPartsNum; ++k) flags.push_back(body.mpParts[k].mFlgActive);
        return flags;
    };
    for (u32 k = 0; k < sbc.mPartsNum; ++k) sbc.mpParts[k].mFlgActive = 0;

    mpLayout->applyHitList(0xFFFFFFFF, 0);
    mpLayout->applyHitList(collision.getSbcNum(), 0);
    EXPECT_EQ(active(sbc), std::vector<u8>(6, 0)) << "a handle past the slots";

    mpLayout->applyHitList(slot, 0);
    EXPECT_EQ(active(sbc), (std::vector<u8>{1, 1, 0, 1, 1, 1})) << "an identifier of 64 or more stays off";
    for (u32 k = 0; k < sbc.mPartsNum; ++k) sbc.mpParts[k].mFlgActive = 0;
    EXPECT_EQ(active(otherSbc), std::vector<u8>(6, 1)) << "another slot is not touched";

    mpLayout->setLayoutParameter(mpParameter);
    auto* hit0 = kxNew<rLayoutParameter::cHitInfo>();
    auto* hit1 = kxNew<rLayoutParameter::cHitInfo>();
    hit1->mActive[5] = false;
    mpParameter->mHitList.push(hit0);
    mpParameter->mHitList.push(hit1);
    mpLayout->applyHitList(slot, 5);
    EXPECT_EQ(active(sbc), (std::vector<u8>{1, 0, 0, 0, 1, 0})) << "hit entry 1 switches the parts of identifier 1";
    mpLayout->applyHitList(slot, 40);
    EXPECT_EQ(active(sbc), (std::vector<u8>{1, 1, 0, 1, 1, 1})) << "a cut past the 32 counts as active";

    sbc.release();
    mpLayout->applyHitList(slot, 5);
    EXPECT_EQ(sbc.mPartsNum, 0u) << "a free slot has no parts to switch";
}

TEST_F(AppLayoutTest, CollisionEnableSwitchesTheSlotsOfThePlacesCollision) {
    Owned<sCollision> system(kxNew<sCollision>());
    sCollision& collision = *system;
    rCollision* resource = static_cast<rCollision*>(mpResources->createEntry(&rCollision::DTI, "QK\\col", 0, 0));
    Owned<rCollision> foreign(kxNew<rCollision>());
    collision.registSbc(resource, -1, 0, true, false);
    collision.registSbc(foreign.get(), -1, 0, true, false);
    const sCollision::Sbc& place = *collision.getSbcArray().getBody(0);
    const sCollision::Sbc& other = *collision.getSbcArray().getBody(1);
    mpLayout->setCollisionEnable(false);
    EXPECT_EQ(place.mFlgActive, 1) << "no collision of the place yet";
    mpLayout->setCollisionResource(resource);
    EXPECT_EQ(*mpLayout->getCollision(), resource);
    mpLayout->setCollisionEnable(false);
    EXPECT_EQ(place.mFlgActive, 0);
    EXPECT_EQ(other.mFlgActive, 1);
    mpLayout->setCollisionEnable(true);
    EXPECT_EQ(place.mFlgActive, 1);
    collision.clearSbcs();
    mpResources->release(resource);
}

TEST_F(AppLayoutTest, SettingACutResetsTheCameraAndActivatingMakesItTheStageCamera) {
    camera()->mAppFlags |= uAppMotionCamera::FLAG_EYE_OFFSET;
    camera()->mCameraOffset = {1, 2, 3, 0};
    camera()->mNearPlane = 22.0f;
    camera()->mFarPlane = 9000.0f;
    Owned<nQK::uScene> scene(kxNew<nQK::uScene>());
    mpLayout->setCameraCut(5);
    EXPECT_EQ(scene->mCutPlacements, 0u) << "not the scenario's scene";
    mSystems.mpScenario->setScene(scene.get());
    mpLayout->setCameraCut(6);
    mSystems.mpScenario->setScene(nullptr);
    EXPECT_EQ(scene->mCutPlacements, 1u) << "the scene re-places its characters for the cut";
    EXPECT_EQ(mpLayout->getCameraCut(), 6);
    EXPECT_EQ(mpLayout->getCameraFrame(), 0.0f);
    EXPECT_EQ(mpLayout->getCameraSpeed(), 0.0f);
    EXPECT_EQ(mpLayout->getCameraCutLength(), f32(kCutFrames));
    EXPECT_EQ(camera()->mAppFlags & uAppMotionCamera::FLAG_EYE_OFFSET, 0u);
    EXPECT_EQ(camera()->mCameraOffset.x, 0.0f);
    mpLayout->activateStageCamera();
    EXPECT_EQ(mpCameras->getStageCamera(), camera());
    EXPECT_EQ(mpCameras->getCameraMode(), sAppCamera::MODE_MOTION);
    EXPECT_EQ(camera()->mDefaultNear, 22.0f);
    EXPECT_EQ(camera()->mDefaultFar, 9000.0f);
    camera()->mRepeat = true;
    EXPECT_FALSE(mpLayout->isCameraRepeat());
    camera()->mCutRepeat = true;
    EXPECT_TRUE(mpLayout->isCameraRepeat());
}

TEST_F(AppLayoutTest, OffsetMovesWhileTheCutRunsTakeTheRestOfTheCut) {
    camera()->mSpeed = 0.0f;
    mpLayout->moveCameraOffsets({10, 0, 0, 0}, {0, 5, 0, 0}, -1.0f, 20.0f, 3);
    EXPECT_NE(camera()->mAppFlags & uAppMotionCamera::FLAG_EYE_OFFSET, 0u);
    EXPECT_NE(camera()->mAppFlags & uAppMotionCamera::FLAG_TARGET_OFFSET, 0u);
    EXPECT_FLOAT_EQ(camera()->mCameraOffset.x, 10.0f) << "standing still: at once";
    EXPECT_FLOAT_EQ(camera()->mTargetOffset.y, 5.0f);

    camera()->mSpeed = 1.0f;
    camera()->mFrame = 2.0f;
    mpLayout->moveCameraOffsets({20, 0, 0, 0}, {0, 0, 0, 0}, -1.0f, 20.0f, 3);
    EXPECT_EQ(camera()->mEyeOffsetMove.mDuration, f32(kCutFrames) - 1.0f);
    EXPECT_EQ(camera()->mEyeOffsetMove.mKind, 0);
    camera()->mFrame = f32(kCutFrames) - 1.0f;
    mpLayout->moveCameraOffsets({30, 0, 0, 0}, {0, 0, 0, 0}, -1.0f, 20.0f, 3);
    EXPECT_EQ(camera()->mEyeOffsetMove.mDuration, 20.0f) << "the cut has ended: the asked length and easing";
    EXPECT_EQ(camera()->mEyeOffsetMove.mKind, 3);

    // A cut frame: offsets off, the frame moves there.
    camera()->mSpeed = 0.0f;
    mpLayout->moveCameraOffsets({}, {}, 6.0f, 20.0f, 2);
    EXPECT_EQ(camera()->mAppFlags & (uAppMotionCamera::FLAG_EYE_OFFSET | uAppMotionCamera::FLAG_TARGET_OFFSET), 0u);
    EXPECT_NEAR(camera()->mFrame, 6.0f, 1e-4f);
}

TEST_F(AppLayoutTest, RequestDeleteTakesEveryOwnedUnitWithIt) {
    std::vector<cUnit*> owned = {mpLayout->getCamera(0), mpLayout->getCamera(1), mpLayout->getBg(),
                                 mpLayout->getBloomFilter(), mpLayout->getCameraFollowModel()};
    for (u32 i = 0; i < uAppLayout::ORNAMENT_NUM; ++i) owned.push_back(mpLayout->getOrnament(i));
    std::vector<std::unique_ptr<cUnitRef>> refs;
    for (cUnit* unit : owned) refs.push_back(std::make_unique<cUnitRef>(unit));
    mpLayout->setFix(true);
    mpLayout->requestDelete();
    EXPECT_TRUE(mpLayout->isAlive()) << "a fixed layout stays";
    EXPECT_EQ(mpLayout->getCamera(0), nullptr);
    EXPECT_EQ(mpLayout->getColorFog(), nullptr);
    EXPECT_EQ(mpLayout->getFogDensity(), -1.0f);
    step(3);
    for (const auto& ref : refs) EXPECT_EQ(ref->get(), nullptr);
    // Without cameras every accessor answers its default.
    EXPECT_EQ(mpLayout->getCameraCut(), -1);
    EXPECT_EQ(mpLayout->getCameraCutLength(), 0.0f);
    EXPECT_EQ(mpLayout->getCameraNearPlane(), 50.0f);
    EXPECT_FALSE(mpLayout->isCameraMotionPlaying());
    EXPECT_TRUE(mpLayout->changeCameraPosition(3, false, false));
    mpLayout->playCameraMotion(2, 0);
    mpLayout->setCameraSpeed(3.0f);
    EXPECT_EQ(mpLayout->getCameraSpeed(), 0.0f);
    mpLayout->setFix(false);
}

TEST_F(AppLayoutTest, ClearingModelCamerasEmptiesEveryBackgroundModelsCamera) {
    mpLayout->getBg()->setCamera(camera());
    mpLayout->getOrnament(3)->setCamera(camera());
    uAppLayout::clearModelCameras();
    EXPECT_EQ(mpLayout->getBg()->getCamera(), nullptr);
    EXPECT_EQ(mpLayout->getOrnament(3)->getCamera(), nullptr);
}

TEST_F(AppLayoutTest, TheScenesCameraQueriesGoThroughItsLayout) {
    Owned<nQK::uScene> scene(kxNew<nQK::uScene>());
    EXPECT_EQ(scene->getCameraPosition(), 0);
    EXPECT_FALSE(scene->isCameraMotionPlaying());
    scene->setLayout(mpLayout);
    mpLayout->setLayoutParameter(mpParameter);
    setCourt(2, 4);
    setTransition(0, 2, 3);
    scene->setCameraPosition(2, false, 10.0f, 3);
    EXPECT_EQ(scene->getCameraPosition(), 2);
    EXPECT_TRUE(scene->isCameraMotionPlaying());
    EXPECT_EQ(camera()->mCut, 3u);
    mpLayout->playCameraMotion(1, 2);
    EXPECT_EQ(scene->getCameraPosition(), 0) << "a motion puts the layout back on position 0";

    mpLayout->activateStageCamera();
    struct Case {
        u8 place;
        u32 cut;
        bool flag84;
        bool lookDown;
    } cases[] = {
        {7, 13, false, true}, {1, 0, false, true},  {23, 65, false, true}, {7, 40, false, true},
        {7, 40, true, false}, {7, 5, false, false}, {2, 13, false, false}, {7, 66, false, false},
    };
    for (const Case& c : cases) {
        scene->mPlaceNo = c.place;
        camera()->mCut = c.cut;
        mSystems.mpFlag->setFlag(0, 84, c.flag84);
        EXPECT_EQ(scene->isCourtPlace(), c.place != 2) << int(c.place);
        EXPECT_EQ(scene->isLookDownCut(), c.lookDown) << int(c.place) << " cut " << c.cut << " flag " << c.flag84;
    }
    mSystems.mpFlag->setFlag(0, 84, false);

    // The VX scene answers its layout's camera position, 0 without a layout.
    Owned<nVX::uScene> vx(kxNew<nVX::uScene>());
    Owned<nVX::uAppLayout> vxLayout(kxNew<nVX::uAppLayout>());
    vx->setCameraPosition(5, true);
    EXPECT_EQ(vx->getCameraPosition(), 0) << "no layout";
    vx->setLayout(vxLayout.get());
    EXPECT_EQ(vx->getCameraPosition(), vxLayout->getCameraPosition()) << "the layout's, not the one it was given";
    EXPECT_EQ(vx->getCameraPosition(), 0);
}

}  // namespace
