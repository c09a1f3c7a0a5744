// The soft-body simulation unit on the generated arm and strip: defaults and
// property order, when the set-up runs and what it makes, move and update,
// the impact sound scan, the target facade and a lost target.
#include <cstring>

#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "physics/secondary/SoftBodyTestSupport.h"
#include "render/objects/DrawTexture.h"
#include "sound/physics/cSoundPhysicsPlayer.h"
#include "sound/physics/rSoundPhysicsSoftBody.h"
#include "sound/support/ManualSound.h"
#include "sound/support/SoundResourceTest.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/sSound.h"

namespace {

using nModelFixture::DwmFile;

std::vector<std::string> propertyNames(uSimSoftBody& body, size_t skip) {
    KxPropertyList list;
    body.buildPropertyList(list);
    std::vector<std::string> names;
    for (s32 i = s32(skip); i < s32(list.count()); ++i) names.push_back(list.get(i)->mName);
    return names;
}

size_t unitPropertyCount() {
    cUnit plain;
    KxPropertyList list;
    plain.buildPropertyList(list);
    return list.count();
}

}  // namespace

TEST_F(SoftBodyTest, ANewUnitSimulatesByDefaultAndRegistersItsPropertiesInOrder) {
    uSimSoftBody* body = makeBody();
    EXPECT_TRUE(body->mEnableVTF);
    EXPECT_FALSE(body->mEnableR2VB);
    EXPECT_EQ(body->getDrawView() & 0x200u, 0x200u);
    EXPECT_EQ(body->getDrawMode(), 1u);
    EXPECT_EQ(body->mColliderSphere.mType, u32(KX_GEOM_SPHERE));
    EXPECT_EQ(body->mColliderSphere.mMargin, 0.04f);
    EXPECT_EQ(body->mDrawRingIndex, 1u);
    const std::vector<std::string> expected = {
        "mpTargetUnit", "mRecalcNormal", "mEnableVTF", "mEnableR2VB", "mGrassWind", "mDetailedWind", "mPseudoWind",
        "mWindScalePoint", "mWindScaleDirection", "mWindGroupMask", "mSbRayDirection0", "mSbRayStartPos0",
        "mSbRayRadius0", "mSbRayPower0", "mSbRayAttenuator0", "mSbRayDirection1", "mSbRayStartPos1", "mSbRayRadius1",
        "mSbRayPower1", "mSbRayAttenuator1", "mColTest", "mMaxForce", "mColMode", "mBlowSpPos", "mBlowSpRad",
        "mSphereFriction", "mNCollision", "mNCGlobalWeight", "mImageSpaceCollision", "mpISC", "mApproxScrCollision",
        "mScrCollision", "mSbcType", "mSbcFilter", "mColliderCollision", "mpColliderNode", "mColliderFilter",
        "mColliderType", "mVtxColSize", "mAvoidZFight", "mpResWeightMap", "mSoundTrace", "mDevelopDrawScale",
        "mDevelopDrawOffset", "mpResSPS", "mSoundThreashold", "Stop", "Start", "Simulation", "mResetRestart",
        "mSimCulling", "Sim TimeStep", "mAlpha", "mMaxIterate", "mGravity", "mWeightOffset", "mIsDbDisp", "mSimState",
        "mWorldCoeffTrans", "mWorldCoeffRot", "BaseJointNo", "mLocalOnly", "mpTexDepthNorm[0]", "mpTexDepthNorm[1]",
        "mpTexColTerrain[0]", "mUseLOD", "mUse16bit", "mUse8Weight"};
    EXPECT_EQ(propertyNames(*body, unitPropertyCount()), expected);
    body->stop();
    EXPECT_FALSE(body->mSimulation);
    body->start();
    EXPECT_TRUE(body->mSimulation);
}

TEST_F(SoftBodyTest, TheSetUpRunsWhenBothMapAndTargetAreThereAndCopiesTheMapsSettings) {
    DwmFile file = nModelFixture::softStrip(2);
    file.settings[3] = 0x42c80000;  // mWindScalePoint 100
    file.settings[27] = 1;          // BaseJointNo
    rDeformWeightMap* map = requestMap(file);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getAttr() & cResource::ATTR_NATIVE, cResource::ATTR_NATIVE);

    // attachTarget before any map stores no target; the map then finds none.
    uSimSoftBody* early = makeBody();
    uModel* arm = makeArm();
    early->attachTarget(arm);
    EXPECT_EQ(early->getTarget(), nullptr);
    early->setResWeightMap(map);
    EXPECT_EQ(early->getLevelRecordNum(), 0u);
    // Map first, then attach: the set-up runs at attach.
    early->mSimState = 1;
    early->attachTarget(arm);
    EXPECT_EQ(early->getTarget(), arm);
    EXPECT_EQ(early->mSimState, 0u);
    ASSERT_EQ(early->getLevelRecordNum(), 1u);
    EXPECT_TRUE(early->isSimulationReady());
    EXPECT_EQ(early->mVertexNum, 64u);
    EXPECT_EQ(early->mWindScalePoint, 100.0f);
    EXPECT_EQ(early->BaseJointNo, 1);
    EXPECT_EQ(early->mGravity[1], -980.0f);

    // A target set through its property first: the map's setter sets up.
    uSimSoftBody* late = makeBody();
    KxPropertyList list;
    late->buildPropertyList(list);
    KxProperty* target = nullptr;
    for (s32 i = 0; i < s32(list.count()); ++i)
        if (std::strcmp(list.get(i)->mName, "mpTargetUnit") == 0) target = list.get(i);
    ASSERT_NE(target, nullptr);
    target->setU64(reinterpret_cast<u64>(static_cast<KxObject*>(arm)));
    EXPECT_EQ(late->getTarget(), arm);
    late->mUse16bit = true;
    late->setResWeightMap(map);
    ASSERT_EQ(late->getLevelRecordNum(), 1u);
    const uSimSoftBody::Level& level = *late->getLevel(0);
    for (const nDraw::Texture* texture : {level.mpTargetPosTexture, level.mpRingTexture[2], level.mpDrawPosTexture,
                                          late->mpSoundTraceTex[0]}) {
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getFormat(), 2u);
        EXPECT_EQ(texture->getWidth(), 32u);
        EXPECT_EQ(texture->getHeight(), 2u);
    }
    ASSERT_NE(late->getShapeSet(uSimSoftBody::SHAPE_BOX).mpTexture[1], nullptr);
    EXPECT_EQ(late->getShapeSet(uSimSoftBody::SHAPE_BOX).mpTexture[1]->getFormat(), 1u);
    EXPECT_EQ(late->getShapeSet(uSimSoftBody::SHAPE_UNUSED).mpTexture[0], nullptr);
    ASSERT_NE(late->mpApproxDepthTexture, nullptr);
    EXPECT_EQ(late->mpApproxDepthTexture->getWidth(), 32u);
}

TEST_F(SoftBodyTest, LevelsWithoutRowsOrStreamAreNotSimulatedAndAZeroCountHoldsOneLevel) {
    DwmFile zero = nModelFixture::softStrip(1);
    zero.levelCount = 0;
    uSimSoftBody* one = attached(zero);
    EXPECT_EQ(one->mLevelNum, 0u);
    EXPECT_EQ(one->getLevelRecordNum(), 1u);
    EXPECT_TRUE(one->isSimulationReady());

    DwmFile empty;
    empty.levels.push_back(nModelFixture::DwmLevel{});
    uSimSoftBody* idle = attached(empty);
    ASSERT_EQ(idle->getLevelRecordNum(), 1u);
    EXPECT_EQ(idle->getLevel(0)->mpRingTexture[0], nullptr);
    EXPECT_FALSE(idle->isSimulationReady());
}

TEST_F(SoftBodyTest, MoveAndUpdateDoNothingWithoutVertexTexturesAndUpdateAlternatesItsBuffers) {
    uModel* arm = nullptr;
    uSimSoftBody* body = attached(nModelFixture::softStrip(2), &arm);
    body->mSimState = 1;
    body->mStepNum = 1;
    for (u32 expected : {0u, 1u, 0u}) {
        body->update();
        EXPECT_EQ(body->mBufferIndex, expected);
    }
    EXPECT_EQ(body->mUpdateCount, 3u);
    body->mStepNum = 0;
    body->update();
    EXPECT_EQ(body->mUpdateCount, 3u);

    body->mStepNum = 1;
    body->mEnableVTF = false;
    body->update();
    EXPECT_EQ(body->mUpdateCount, 3u);
    arm->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    body->move();
    EXPECT_EQ(body->getTarget(), arm);
    // With the path on, a target past alive is dropped, and a deleted one
    // reads as null.
    body->mEnableVTF = true;
    body->move();
    EXPECT_EQ(body->getTarget(), nullptr);
    uSimSoftBody* other = attached(nModelFixture::softStrip(1), &arm);
    deleteUnit(arm);
    EXPECT_EQ(other->getTarget(), nullptr);
    EXPECT_FALSE(other->isTargetReady());
    other->move();
    other->update();
}

TEST_F(SoftBodyTest, JointIndicesModelMatricesAndSkinMatricesComeFromTheTarget) {
    uModel* arm = nullptr;
    uSimSoftBody* body = attached(nModelFixture::softStrip(1), &arm);
    EXPECT_EQ(body->getJointIndex(-1), -1);
    EXPECT_EQ(body->getJointIndex(1), 1);
    EXPECT_EQ(body->getJointIndex(7), -1);    // its map entry is 255
    EXPECT_EQ(body->getJointIndex(257), 1);  // the low 8 bits index the map
    EXPECT_EQ(body->getJointMatrix(-1), &arm->worldMatrix());

    arm->mPos = KxVector3{0.0f, 2.0f, 0.0f, 0.0f};
    arm->updateLocalMatrix();
    arm->updateWorldMatrix();
    KxMatrix44 model;
    body->getJointModelMatrix(model, 1);
    EXPECT_FLOAT_EQ(model.m[3][0], 1.0f);  // relative to the model, not the world
    EXPECT_FLOAT_EQ(model.m[3][1], 0.0f);

    f32 out[2 * 12 + 1];
    std::fill(std::begin(out), std::end(out), -7.0f);
    body->getSkinMatrices(out, 0);
    EXPECT_FLOAT_EQ(out[7], 2.0f);  // row 1, column 3: the world translation's y
    EXPECT_EQ(out[12], -7.0f);      // one matrix, no more
    body->getSkinMatrices(out, 2);
    // Joint 1's inverse bind times its world matrix: the model's own frame.
    EXPECT_FLOAT_EQ(out[12 + 3], 0.0f);
    EXPECT_FLOAT_EQ(out[12 + 7], 2.0f);
    EXPECT_EQ(out[24], -7.0f);

    KxVector4 box[2];
    arm->mWorldSphere = {1.0f, 2.0f, 3.0f, 0.5f};
    body->getTargetBoundingBox(box);
    EXPECT_EQ(box[0].x, 0.5f);
    EXPECT_EQ(box[1].z, 3.5f);
    EXPECT_TRUE(body->isTargetOrParent(arm));
    EXPECT_FALSE(body->isTargetOrParent(body));
}

TEST_F(SoftBodyTest, TheSoundScanPlaysTheFirstLargestImpactWithinTheLimitsOnly) {
    kxtest::ManualSound sound;
    rSoundPhysicsSoftBody source;
    for (u32 id : {0u, 3u, 5u, 63u}) {
        auto* entry = kxNew<rSoundPhysicsSoftBody::cSoundPhysicsRequestData>();
        entry->mId = id;
        entry->mDistance = 150.0f;
        entry->mRequest.mReqNo = 10 * id + 1;
        source.entries().push(entry);
    }
    writeResource("softbody\\sound", "spsr", savedBytes(source));
    auto* sps = static_cast<rSoundPhysicsSoftBody*>(
        mpManager->getResource(&rSoundPhysicsSoftBody::DTI, "softbody\\sound", sResource::OPTION_SYNC));
    ASSERT_NE(sps, nullptr);
    mResources.push_back(sps);

    // Set before the map, the set-up takes the resource's threshold too.
    uSimSoftBody* body = makeBody();
    uModel* arm = makeArm();
    body->setResSPS(sps);
    ASSERT_NE(body->getSoundPlayer(), nullptr);
    body->setResWeightMap(requestMap(nModelFixture::softStrip(1)));
    body->attachTarget(arm);
    EXPECT_EQ(body->mSoundThreashold, sps->getMinDistance());
    ASSERT_NE(body->mpSoundTrace, nullptr);
    body->mSoundThreashold = 150.0f;
    body->mSimState = 1;
    body->mStepNum = 1;

    struct Impact {
        f32 impact;
        f32 soundNo;
    };
    struct Case {
        std::vector<Impact> records;
        s32 reqNo;  // -1: nothing plays
    };
    const std::vector<Case> cases = {
        {{{20.0f, 3.0f}, {20.0f, 5.0f}}, 31},   // a tie keeps the first
        {{{20.0f, 3.0f}, {-30.0f, 5.0f}}, 51},  // the square decides
        {{{20.0f, 63.5f}}, 631},
        {{{20.0f, 64.0f}}, -1},
        {{{20.0f, -1.0f}}, -1},
        {{{3163.0f, 3.0f}}, -1},  // 3163 squared is above 10,000,000
        {{{3163.0f, 3.0f}, {20.0f, 0.0f}}, 1},
        {{{12.0f, 3.0f}}, -1},  // 144 is not above the threshold
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        std::memset(body->mpSoundTrace, 0, 32 * sizeof(uSimSoftBody::SoundTrace));
        for (size_t i = 0; i < cases[c].records.size(); ++i) {
            body->mpSoundTrace[i * 7].mImpact = cases[c].records[i].impact;
            body->mpSoundTrace[i * 7].mSoundNo = cases[c].records[i].soundNo;
        }
        body->update();
        std::vector<sSound::Request> filed;
        sound.p->getSeRing().forEachPending([&](const sSound::Request& r) { filed.push_back(r); });
        sound.p->getSeRing().clear();
        if (cases[c].reqNo < 0) {
            EXPECT_TRUE(filed.empty()) << c;
            continue;
        }
        ASSERT_EQ(filed.size(), 1u) << c;
        EXPECT_EQ(filed[0].mNumber, cases[c].reqNo) << c;
        EXPECT_EQ(filed[0].mParams.mpObject, arm) << c;
        EXPECT_EQ(filed[0].mParams.mJoint, -1) << c;
        EXPECT_EQ(filed[0].mOwner, reinterpret_cast<u64>(body)) << c;
    }
    // The player itself: numbers past 63, no model or no entry reached play nothing.
    const cSoundPhysicsPlayer& player = *body->getSoundPlayer();
    EXPECT_FALSE(player.request(64, 400.0f, arm, -1, 0));
    EXPECT_FALSE(player.request(3, 400.0f, nullptr, -1, 0));
    EXPECT_FALSE(player.request(3, 100.0f, arm, -1, 0));
    EXPECT_TRUE(player.request(3, 400.0f, arm, 1, 9));
    std::vector<sSound::Request> filed;
    sound.p->getSeRing().forEachPending([&](const sSound::Request& r) { filed.push_back(r); });
    sound.p->getSeRing().clear();
    ASSERT_EQ(filed.size(), 1u);
    EXPECT_EQ(filed[0].mParams.mJoint, 1);
    EXPECT_EQ(filed[0].mOwner, 9u);

    // Set after the map, the resource's threshold replaces the map's.
    body->mSoundThreashold = 1.0f;
    body->setResSPS(sps);
    EXPECT_EQ(body->mSoundThreashold, sps->getMinDistance());
    body->setResSPS(nullptr);
    EXPECT_NE(body->getSoundPlayer(), nullptr);
}
