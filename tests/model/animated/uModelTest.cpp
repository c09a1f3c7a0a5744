// The animated model over generated skinned models: joints built from the
// model resource with their bind pose, ordered, read back by joint number,
// kept or rebuilt on a model change; the joint records' properties and
// accessors; the skin-update targets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/object/KxDefineClass.h"
#include "core/support/RecordingAllocator.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "model/support/ModelTestSupport.h"
#include "model_fixture/ModelWriter.h"
#include "model_fixture/MotionWriter.h"
#include "render/objects/DrawTexture.h"
#include "render/scene/sScene.h"

namespace {

using namespace nModelFixture;

class AnimatedModelTest : public ModelTest {
protected:
    void TearDown() override {
        for (uModel* unit : mUnits) kxDelete(unit);
        for (rModel* model : mModels) mpManager->release(model);
        ModelTest::TearDown();
    }
    uModel* makeUnit() {
        uModel* unit = kxNew<uModel>();
        mUnits.push_back(unit);
        return unit;
    }
    rModel* load(const char* path, const Model& model) {
        writeNative(path, "mod", writeModel(model));
        rModel* loaded = request(path);
        EXPECT_NE(loaded, nullptr) << path;
        if (loaded != nullptr) mModels.push_back(loaded);
        return loaded;
    }

    std::vector<uModel*> mUnits;
    std::vector<rModel*> mModels;
};

// The arm with a turned second joint: 90 degrees about z, scaled by 2 (so
// its quaternion is not of unit length).
Model turnedArm() {
    Model model = arm();
    model.joints[1].local = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1};
    model.joints[2].local = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 1};  // half turn about x
    return model;
}

// Joints with the given parents, numbered 1, 2, 3, ... in index order.
Model chain(std::vector<uint8_t> parents) {
    Model model = arm();
    model.joints.resize(parents.size());
    for (size_t i = 0; i < parents.size(); ++i) {
        model.joints[i].no = uint8_t(i + 1);
        model.joints[i].parent = parents[i];
        model.joints[i].local = translation(float(i), 0, 0);
    }
    for (Primitive& p : model.primitives) p.format = formatHandle(kFormatRigid), p.stride = kStrideRigid;
    model.primitives.resize(1);
    model.bounds.resize(1);
    model.vertices.clear();
    for (int v = 0; v < 4; ++v) appendRigidVertex(model.vertices, float(v & 1), float(v >> 1), 0, 0, 0);
    model.indices = {0, 1, 3, 0, 3, 2};
    model.primitives[0].vertexOffset = 0;
    model.primitives[0].firstIndex = 0;
    model.vertexCount = 4;
    return model;
}

}  // namespace

TEST_F(AnimatedModelTest, ANewModelHasNoJointsAndTheDefaultsOfItsRecord) {
    uModel* unit = makeUnit();
    EXPECT_EQ(unit->getDrawMode(), 0x1827u);
    EXPECT_EQ(unit->getJointNum(), 0u);
    EXPECT_EQ(unit->getBlendNum(), 4u);
    EXPECT_EQ(unit->getKeyFrameNum(), 4u);
    EXPECT_EQ(unit->getPaletteHandle(), -1);
    EXPECT_FLOAT_EQ(unit->mMotionBlurDist, 2000.0f);
    EXPECT_FLOAT_EQ(unit->mWaistAdjustCurve.a, 0.33333f);
    EXPECT_EQ(unit->mFootAdjustFilter, 0x3FFFFFFFu);
    EXPECT_EQ(unit->mpCollisionOwner, unit);
    EXPECT_FALSE(unit->mIsRCNEnable);
    for (s32 number : {-1, 0, 10, 255, 1000}) EXPECT_EQ(unit->getJointMatrix(number), &unit->worldMatrix());
    EXPECT_EQ(unit->getWorldMatrix(10), &unit->worldMatrix());

    // The property list: the first four in front of the base's, the joints last.
    KxPropertyList list;
    unit->buildPropertyList(list);
    const char* front[] = {"mpMotionList", "mMotionBlurDist", "mMotionBlurLimite", "mUpdateNormal"};
    for (u32 i = 0; i < 4; ++i) EXPECT_STREQ(list.get(s32(i))->mName, front[i]);
    KxProperty* motionLists = list.get(0);
    EXPECT_TRUE(motionLists->isArray());
    EXPECT_EQ(motionLists->mCountGetter(unit), 16u);
    EXPECT_STREQ(list.last()->mName, "mJoint");
    EXPECT_EQ(list.last()->mCountGetter(unit), 0u);
    KxProperty* request = list.findByName("Update Joint Dependency");
    ASSERT_NE(request, nullptr);
    request->mEvent(unit, request->mCount);
    EXPECT_TRUE(unit->isJointDependencyRequested());
    KxProperty* keyFrames = list.findByName("KeyFrameNum");
    ASSERT_NE(keyFrames, nullptr);
    EXPECT_EQ(keyFrames->getU32(), 4u);
    EXPECT_EQ(keyFrames->mSetter, nullptr);
}

TEST_F(AnimatedModelTest, JointsTakeTheBindPoseAndAreReadBackByNumber) {
    rModel* model = load("model\\turned", turnedArm());
    ASSERT_NE(model, nullptr);
    uModel* unit = makeUnit();
    unit->setModel(model);
    ASSERT_EQ(unit->getJointNum(), 3u);
    const uModel::Joint* root = unit->findJoint(10);
    const uModel::Joint* elbow = unit->findJoint(20);
    const uModel::Joint* hand = unit->findJoint(30);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(root->mParent, 255);
    EXPECT_EQ(elbow->mParent, 0);
    EXPECT_EQ(root->mChildNum, 1);
    EXPECT_EQ(hand->mChildNum, 0);
    EXPECT_EQ(hand->getParent(), elbow);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(elbow->mpOwner, unit);
    // mTrans is the bind offset; the world matrix the resource's local matrix.
    EXPECT_FLOAT_EQ(elbow->mTrans.x, 1.0f);
    EXPECT_FLOAT_EQ(elbow->mWorldMatrix.m[0][1], 2.0f);
    // The trace rule, not normalised: trace 2, s = sqrt 3.
    EXPECT_FLOAT_EQ(elbow->mQuat.w, std::sqrt(3.0f) / 2.0f);
    EXPECT_FLOAT_EQ(elbow->mQuat.z, (2.0f + 2.0f) * 0.5f / std::sqrt(3.0f));
    EXPECT_FLOAT_EQ(elbow->mQuat.x, 0.0f);
    // A half turn about x: the largest-diagonal branch with d = 0.
    EXPECT_FLOAT_EQ(hand->mQuat.x, 1.0f);
    EXPECT_FLOAT_EQ(hand->mQuat.w, 0.0f);
    EXPECT_FLOAT_EQ(root->mScale.x, 1.0f);

    EXPECT_EQ(unit->getJointMatrix(20), &elbow->mWorldMatrix);
    EXPECT_EQ(unit->getJointMatrix(20 + 256), &elbow->mWorldMatrix);  // the low 8 bits
    EXPECT_EQ(unit->getJointMatrix(11), &unit->worldMatrix());
    EXPECT_EQ(unit->getJointMatrix(-20), &unit->worldMatrix());
    EXPECT_EQ(hand->getCalcNo(), 2);
    const u8* order = unit->getCalcOrder();
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[2], 2);
    ASSERT_NE(unit->getJointBlendSources(), nullptr);
    EXPECT_EQ(unit->getJointBlendSources()[2].mOwner, -1);
    for (u32 layer = 0; layer < uModel::LAYER_NUM; ++layer) {
        const uModel::Motion& motion = unit->getMotionLayer(layer);
        EXPECT_EQ(motion.mpJointWork != nullptr, layer < 4) << layer;
        EXPECT_EQ((motion.mState & uModel::Motion::STATE_REBIND) != 0, layer < 4) << layer;
        EXPECT_EQ(motion.mpKeyFrameWork != nullptr, layer < 4) << layer;
    }

    // The joint records' properties.
    KxPropertyList list;
    unit->buildPropertyList(list);
    EXPECT_EQ(list.last()->mCountGetter(unit), 3u);
    list.last()->mIndex = 1;
    KxObject* object = nullptr;
    list.last()->callGetter(&object, sizeof(object));
    EXPECT_EQ(object, elbow);
}

TEST_F(AnimatedModelTest, DepthsOrderTheJointsAndEqualDepthsKeepTheirOrder) {
    rModel* model = load("model\\chain", chain({2, 255, 1}));
    ASSERT_NE(model, nullptr);
    uModel* unit = makeUnit();
    unit->setModel(model);
    ASSERT_EQ(unit->getJointNum(), 3u);
    EXPECT_EQ(unit->getJoint(0)->mDepth, 2u);
    EXPECT_EQ(unit->getJoint(1)->mDepth, 0u);
    const u8* order = unit->getCalcOrder();
    EXPECT_EQ(std::vector<u8>(order, order + 3), (std::vector<u8>{1, 2, 0}));
    EXPECT_EQ(unit->getJoint(0)->getCalcNo(), 2);
    EXPECT_EQ(unit->getJoint(1)->mChildNum, 1);

    rModel* five = load("model\\five", chain({255, 255, 255, 255, 255}));
    unit->setModel(five);
    for (u32 i = 0; i < 5; ++i) unit->getJoint(i)->mDepth = 1;
    unit->buildCalcOrder();
    order = unit->getCalcOrder();
    EXPECT_EQ(std::vector<u8>(order, order + 5), (std::vector<u8>{0, 1, 2, 3, 4}));

    uModel::Joint loose;
    EXPECT_EQ(loose.getCalcNo(), 255);
    EXPECT_EQ(loose.getParent(), nullptr);
}

TEST_F(AnimatedModelTest, AModelChangeKeepsOrResetsThePoseAndNullReleasesTheJoints) {
    rModel* first = load("model\\first", arm());
    Model same = arm();
    same.materials = {"other", "names"};  // the joint records stay byte-identical
    rModel* twin = load("model\\twin", same);
    rModel* turned = load("model\\turned", turnedArm());
    Model bent = arm();
    bent.joints[2].offset = {2, 0, 0};
    rModel* different = load("model\\bent", bent);
    ASSERT_NE(different, nullptr);
    uModel* unit = makeUnit();
    unit->setModel(first);
    unit->mModelStatus = 1;
    unit->setModel(first);  // the same model: nothing happens
    EXPECT_EQ(unit->mModelStatus, 1u);

    uModel::Joint* joints = unit->getJoint(0);
    unit->getJoint(2)->setQuat({0.0f, 1.0f, 0.0f, 0.0f});
    unit->setModel(twin);
    EXPECT_EQ(unit->mModelStatus, 0u);
    EXPECT_EQ(unit->getJoint(0), joints);
    EXPECT_FLOAT_EQ(unit->getJoint(2)->mQuat.y, 1.0f);  // the pose stays
    // turnedArm's records are those of the arm (only the matrices differ).
    unit->setModel(turned);
    EXPECT_FLOAT_EQ(unit->getJoint(2)->mQuat.y, 1.0f);
    unit->setModel(different);
    EXPECT_EQ(unit->getJoint(0), joints);  // the memory stays
    EXPECT_FLOAT_EQ(unit->getJoint(2)->mQuat.y, 0.0f);
    EXPECT_FLOAT_EQ(unit->getJoint(2)->mQuat.w, 1.0f);
    EXPECT_FLOAT_EQ(unit->getJoint(2)->mTrans.x, 2.0f);

    rModel* four = load("model\\four", chain({255, 0, 1, 2}));
    unit->setModel(four);
    EXPECT_EQ(unit->getJointNum(), 4u);
    EXPECT_EQ(unit->findJoint(4)->mParent, 2);
    unit->setModel(nullptr);
    EXPECT_EQ(unit->getJointNum(), 0u);
    EXPECT_EQ(unit->getJoint(0), nullptr);
    EXPECT_EQ(unit->getCalcOrder(), nullptr);
    EXPECT_EQ(unit->getPaletteHandle(), -1);
    EXPECT_EQ(unit->getJointMatrix(1), &unit->worldMatrix());
    EXPECT_EQ(unit->getMotionLayer(0).mpJointWork, nullptr);

    // A model without joints: no joint array, the unit's own matrix for every number.
    rModel* cubeModel = load("model\\cube", cube());
    unit->setModel(cubeModel);
    EXPECT_EQ(unit->getJointNum(), 0u);
    EXPECT_EQ(unit->getCalcOrder(), nullptr);
    EXPECT_EQ(unit->getJointMatrix(0), &unit->worldMatrix());
}

TEST_F(AnimatedModelTest, JointPropertySettersRefuseIndicesPastTheJointsAndParentLoops) {
    rModel* model = load("model\\four", chain({255, 0, 1, 2}));
    uModel* unit = makeUnit();
    unit->setModel(model);
    uModel::Joint* joint = unit->getJoint(1);
    KxPropertyList list;
    joint->buildPropertyList(list);
    KxProperty* parent = list.findByName("mParent");
    KxProperty* symmetry = list.findByName("mSymmetry");
    ASSERT_NE(symmetry, nullptr);
    struct Case {
        KxProperty* property;
        u32 written;
        u32 read;
    };
    const Case cases[] = {
        {parent, 4, 0},      // past the joints
        {parent, 3, 0},      // joint 3 descends from joint 1: a loop
        {parent, 1, 0},      // itself
        {parent, 255, 255},  // a root
        {parent, 3, 255},    // joint 3 still descends from joint 1
        {parent, 0, 0},      // joint 0 does not
        {symmetry, 4, 255},
        {symmetry, 2, 2},
        {symmetry, 255, 255},
    };
    for (const Case& c : cases) {
        c.property->setU32(c.written);
        EXPECT_EQ(c.property->getU32(), c.read) << c.property->mName << " " << c.written;
    }
    KxProperty* calcNo = list.findByName("mCalcNo");
    EXPECT_EQ(calcNo->getU8(), joint->getCalcNo());
    EXPECT_EQ(calcNo->mSetter, nullptr);
    EXPECT_EQ(list.findByName("mChildNum")->getU32(), 1u);
}

namespace {

class CountingConstraint : public uModel::Constraint {
    KX_DECLARE_CLASS(CountingConstraint)

public:
    void apply(uModel::Joint*, uModel*) override { ++mApplied; }
    u32 getDependencyNum() override { return 0; }
    uModel::Joint* getDependency(u32) override { return nullptr; }
    u32 mApplied = 0;
};

}  // namespace

KX_DEFINE_CLASS(CountingConstraint, uModel::Constraint, 0);

TEST_F(AnimatedModelTest, ConstraintsMarkTheirPathAndJointsFollowTheModel) {
    rModel* model = load("model\\four", chain({255, 0, 1, 255}));
    uModel* unit = makeUnit();
    unit->setModel(model);
    CountingConstraint constraint;
    // A model that is not alive (here: its deletion requested) only stores the constraint.
    unit->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    unit->getJoint(2)->setConstraint(&constraint);
    EXPECT_EQ(unit->getJoint(2)->mpConstraint, &constraint);
    EXPECT_EQ(unit->mMotionCalcFlag & uModel::CALC_CONSTRAINTS, 0u);
    EXPECT_FALSE(unit->getJoint(0)->hasMark(uModel::Joint::MARK_CONSTRAINT_PATH));
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->getJoint(2)->setConstraint(&constraint);
    EXPECT_NE(unit->mMotionCalcFlag & uModel::CALC_CONSTRAINTS, 0u);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(unit->getJoint(i)->hasMark(uModel::Joint::MARK_CONSTRAINT_PATH), i < 3) << i;
    unit->initJointDepths();
    EXPECT_TRUE(unit->getJoint(0)->hasMark(uModel::Joint::MARK_CONSTRAINT_PATH));
    EXPECT_FALSE(unit->getJoint(3)->hasMark(uModel::Joint::MARK_CONSTRAINT_PATH));
    unit->getJoint(2)->setConstraint(nullptr);

    // addPosition moves every joint's world position with the unit.
    unit->getJoint(3)->setWorldPosition({1.0f, 2.0f, 3.0f, 0.0f});
    unit->addPosition({10.0f, 0.0f, -1.0f, 0.0f}, {});
    EXPECT_FLOAT_EQ(unit->getJoint(3)->mWorldMatrix.m[3][0], 11.0f);
    EXPECT_FLOAT_EQ(unit->getJoint(3)->mWorldMatrix.m[3][2], 2.0f);
    EXPECT_FLOAT_EQ(unit->worldMatrix().m[3][0], 10.0f);
    EXPECT_FLOAT_EQ(unit->mPos.x, 10.0f);

    // The local matrix: rotation of mQuat, translation mTrans, no scale.
    uModel::Joint* joint = unit->getJoint(1);
    joint->mQuat = {0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)};
    joint->mScale = {5.0f, 5.0f, 5.0f, 0.0f};
    KxMatrix44 local;
    joint->getLocalMatrix(&local);
    EXPECT_NEAR(local.m[0][1], 1.0f, 1e-6f);
    EXPECT_NEAR(local.m[1][0], -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(local.m[3][0], 1.0f);
    joint->setFromMatrix(local);
    EXPECT_NEAR(joint->mQuat.z, std::sqrt(0.5f), 1e-6f);
}

TEST_F(AnimatedModelTest, MotionListSlotsHoldCountedReferences) {
    uModel* unit = makeUnit();
    const std::vector<u8> bytes = writeMotionList(sampleMotionList());
    std::filesystem::create_directories(mDir.host("resource/motion"));
    writeHostFile(mDir.host("resource/motion/sample.lmt"), std::string(bytes.begin(), bytes.end()));
    auto* list = static_cast<rMotionList*>(mpManager->getResource(&rMotionList::DTI, "motion\\sample", sResource::OPTION_SYNC));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->getMotion(16), nullptr);
    unit->setMotionList(list, 3);
    unit->setMotionList(list, 16);  // no such slot
    EXPECT_EQ(unit->getMotionList(3), list);
    EXPECT_EQ(unit->getMotionList(16), nullptr);
    unit->setMotionList(nullptr, 3);
    EXPECT_EQ(unit->getMotionList(3), nullptr);
    // Active layers playing from the slot rebind, with every other state bit cleared.
    unit->getMotionLayer(0).mMotionNo = 0x0305;
    unit->getMotionLayer(1).mMotionNo = 0x0405;
    unit->getMotionLayer(4).mMotionNo = 0x0305;  // not active
    for (u32 i = 0; i < 8; ++i) unit->getMotionLayer(i).mState = 0x0105;
    unit->setMotionList(list, 3);
    EXPECT_EQ(unit->getMotionLayer(0).mState, uModel::Motion::STATE_REBIND);
    EXPECT_EQ(unit->getMotionLayer(1).mState, 0x0105);
    EXPECT_EQ(unit->getMotionLayer(4).mState, 0x0105);
    unit->setMotionList(list, 15);  // released by the destructor
    mpManager->release(list);
}

TEST_F(AnimatedModelTest, OnlyModelsWithTheExtraVertexBlockGetSkinTargets) {
    rModel* extra = load("model\\extra", extraModel());
    rModel* plain = load("model\\arm", arm());
    uModel* unit = makeUnit();
    const u32 views = unit->getDrawView();
    unit->setModel(plain);
    EXPECT_EQ(unit->getSkinTexture(uModel::SKIN_POSITION), nullptr);
    EXPECT_EQ(unit->getDrawView(), views);
    unit->setModel(extra);
    EXPECT_EQ(unit->getDrawView(), views | uModel::SKIN_UPDATE_VIEW);
    for (u32 i = 0; i < uModel::SKIN_TEXTURE_NUM; ++i) {
        const nDraw::Texture* texture = unit->getSkinTexture(uModel::SkinTexture(i));
        ASSERT_NE(texture, nullptr) << i;
        EXPECT_EQ(texture->getWidth(), extra->getUpdateWidth());
        EXPECT_EQ(texture->getHeight(), extra->getUpdateHeight());
    }
    EXPECT_TRUE(unit->getSkinTexture(uModel::SKIN_WORK)->isShared());
    unit->setModel(nullptr);
    EXPECT_EQ(unit->getSkinTexture(uModel::SKIN_NORMAL), nullptr);
}

TEST_F(AnimatedModelTest, JointsTakeABlockOfTheScenePaletteUntilTheModelGoes) {
    sScene* scene = kxNew<sScene>();
    ASSERT_NE(scene, nullptr);
    rModel* model = load("model\\arm", arm());
    uModel* unit = makeUnit();
    unit->setModel(model);
    ASSERT_NE(unit->getPaletteHandle(), -1);
    EXPECT_EQ(unit->getPaletteHandle(), s32(1u << 24));  // one block, row 0
    EXPECT_EQ(scene->getJointAllocation(0), 1u);
    unit->setModel(nullptr);
    EXPECT_EQ(unit->getPaletteHandle(), -1);
    EXPECT_EQ(scene->getJointAllocation(0), 0u);
    unit->setModel(model);
    kxDelete(unit);
    mUnits.clear();
    EXPECT_EQ(scene->getJointAllocation(0), 0u);  // the destructor frees it too
    kxDelete(scene);
}

namespace {

// Refuses every allocation after the first `allowed`.
class cCountdownAllocator : public cRecordingAllocator {
public:
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override {
        mRefuse = mAllocs >= mAllowed;
        return cRecordingAllocator::allocEx(size, alignment, tag, info);
    }
    u32 mAllowed = 0;
};

}  // namespace

// A joint array, calculation order, work array or blend-source block that
// cannot be allocated drops the model resource, leaving nothing half built.
TEST_F(AnimatedModelTest, AFailedJointAllocationDropsTheModel) {
    rModel* model = load("model\\arm", arm());
    constexpr u32 slot = 60;
    struct Case {
        KxDTI* record;
        u32 allowed;  // allocations that succeed first
    };
    // uModel's own allocator: the key-frame block, then the order, the blend
    // sources and the four work arrays.
    const Case cases[] = {{&uModel::Joint::DTI, 0}, {&uModel::DTI, 1}, {&uModel::DTI, 2}, {&uModel::DTI, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.record->getName() << " " << c.allowed);
        uModel* unit = makeUnit();
        cCountdownAllocator allocator;
        allocator.mAllowed = c.allowed;
        {
            cSlotOverride heap(slot, &allocator);
            cRecordSlotOverride record(*c.record, slot);
            unit->setModel(model);
            EXPECT_EQ(unit->getModel(), nullptr);
            EXPECT_EQ(unit->getJointNum(), 0u);
            EXPECT_EQ(unit->getCalcOrder(), nullptr);
            EXPECT_EQ(unit->getJointMatrix(10), &unit->worldMatrix());
            EXPECT_GT(allocator.mAllocs, c.allowed);
        }
        unit->setModel(model);  // with memory, the joints are built
        EXPECT_EQ(unit->getJointNum(), 3u);
    }
}

TEST_F(AnimatedModelTest, TheLayerCountGivesEveryActiveLayerFreshWorkMemory) {
    rModel* model = load("model\\arm", arm());
    uModel* bare = makeUnit();
    bare->setBlendNum(20);  // without a model only the count changes, limited to the layers
    EXPECT_EQ(bare->getBlendNum(), 8u);
    EXPECT_EQ(bare->getMotionLayer(5).mpJointWork, nullptr);

    uModel* unit = makeUnit();
    unit->setModel(model);
    for (u32 i = 0; i < 4; ++i) unit->getMotionLayer(i).mState = 0;
    unit->setBlendNum(2);
    EXPECT_EQ(unit->getBlendNum(), 2u);
    for (u32 i = 0; i < 8; ++i) {
        const uModel::Motion& layer = unit->getMotionLayer(i);
        EXPECT_EQ(layer.mpJointWork != nullptr, i < 2) << i;
        EXPECT_EQ(layer.mpKeyFrameWork != nullptr, i < 2) << i;
        EXPECT_EQ((layer.mState & uModel::Motion::STATE_REBIND) != 0, i < 2) << i;
    }
    EXPECT_EQ(unit->getMotionLayer(1).mpKeyFrameWork, unit->getMotionLayer(0).mpKeyFrameWork + 4);
    unit->setBlendNum(8);
    EXPECT_NE(unit->getMotionLayer(7).mpJointWork, nullptr);
    EXPECT_EQ(unit->getMotionLayer(7).mpKeyFrameWork, unit->getMotionLayer(0).mpKeyFrameWork + 28);
    // The property's setter is the same.
    KxPropertyList list;
    unit->buildPropertyList(list);
    KxProperty* blendNum = list.findByName("mBlendNum");
    ASSERT_NE(blendNum, nullptr);
    blendNum->setU32(0);
    EXPECT_EQ(unit->getBlendNum(), 0u);
    EXPECT_EQ(unit->getMotionLayer(0).mpJointWork, nullptr);
    EXPECT_EQ(unit->getMotionLayer(0).mpKeyFrameWork, nullptr);
    EXPECT_EQ(unit->getJointNum(), 3u);
}

// ---- Joint evaluation ----

namespace {

// Records the world position its joint and another joint had when applied.
class RecordingConstraint : public uModel::Constraint {
    KX_DECLARE_CLASS(RecordingConstraint)

public:
    void apply(uModel::Joint* joint, uModel*) override {
        ++mApplied;
        mOwnX = joint->mWorldMatrix.m[3][0];
        if (mpDependency != nullptr) mDependencyX = mpDependency->mWorldMatrix.m[3][0];
    }
    u32 getDependencyNum() override { return mpDependency != nullptr ? 1 : 0; }
    uModel::Joint* getDependency(u32) override { return mpDependency; }
    uModel::Joint* mpDependency = nullptr;
    u32 mApplied = 0;
    f32 mOwnX = 0.0f;
    f32 mDependencyX = 0.0f;
};

void setPose(uModel::Joint* joint, KxVector3 trans, KxVector3 scale, KxQuaternion quat = {0, 0, 0, 1}) {
    joint->mTrans = trans;
    joint->mScale = scale;
    joint->mQuat = quat;
}

KxMatrix44 translationMatrix(f32 x, f32 y, f32 z) {
    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

void moveUnitTo(uModel* unit, KxVector3 pos, KxVector3 scale = {1, 1, 1, 0}) {
    unit->mPos = pos;
    unit->mScale = scale;
    unit->updateLocalMatrix();
}

}  // namespace

KX_DEFINE_CLASS(RecordingConstraint, uModel::Constraint, 0);

TEST_F(AnimatedModelTest, TheEvaluationModesPlaceJointsUnderTheirParents) {
    rModel* model = load("model\\pair", chain({255, 0}));
    const f32 h = std::sqrt(0.5f);
    const KxQuaternion quarterZ{0.0f, 0.0f, h, h};  // x axis onto y
    struct Case {
        const char* name;
        u32 calcFlag;
        KxVector3 unitScale;
        KxVector3 parentScale;
        KxQuaternion childQuat;
        KxVector3 childPos;    // expected world position of the child
        KxVector3 childAxisX;  // expected world x axis of the child
        bool scaledBounds;
    };
    const Case cases[] = {
        // Mode A: the child inherits the parent's scale with its translation.
        {"plain", 0, {1, 1, 1, 0}, {2, 2, 2, 0}, {0, 0, 0, 1}, {13, 0, 0, 0}, {2, 0, 0, 0}, false},
        {"plain, non-uniform parent", 0, {1, 1, 1, 0}, {2, 1, 1, 0}, quarterZ, {13, 0, 0, 0}, {0, 1, 0, 0}, false},
        // Mode B: no joint scale anywhere, the root's included.
        {"no scale", uModel::CALC_NO_SCALE, {1, 1, 1, 0}, {2, 2, 2, 0}, {0, 0, 0, 1}, {12, 0, 0, 0}, {1, 0, 0, 0},
         false},
        // Mode C: the position follows the parent's scale, the axes do not.
        {"unit scale", uModel::CALC_SCALE_TRACKS | uModel::CALC_UNIT_SCALE, {1, 1, 1, 0}, {2, 2, 2, 0}, {0, 0, 0, 1},
         {13, 0, 0, 0}, {1, 0, 0, 0}, true},
        // Unit scale 3 on x: the root's x axis is 6 long, the child's 3.
        {"unit scale (3, 1, 1)", uModel::CALC_SCALE_TRACKS | uModel::CALC_UNIT_SCALE, {3, 1, 1, 0}, {2, 2, 2, 0},
         {0, 0, 0, 1}, {19, 0, 0, 0}, {3, 0, 0, 0}, true},
        // Mode D: the parent's per-axis scale along the child's own axes, no shear.
        {"parent scale", uModel::CALC_SCALE_TRACKS, {1, 1, 1, 0}, {2, 1, 1, 0}, quarterZ, {13, 0, 0, 0}, {0, 2, 0, 0},
         true},
        // Bit 20 evaluates plainly but keeps the bounds scale-aware.
        {"scale tracks, plain", uModel::CALC_SCALE_TRACKS | uModel::CALC_PLAIN, {1, 1, 1, 0}, {2, 2, 2, 0},
         {0, 0, 0, 1}, {13, 0, 0, 0}, {2, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uModel* unit = makeUnit();
        unit->setModel(model);
        unit->mMotionCalcFlag = c.calcFlag;
        moveUnitTo(unit, {10, 0, 0, 0}, c.unitScale);
        setPose(unit->getJoint(0), {1, 0, 0, 0}, c.parentScale);
        setPose(unit->getJoint(1), {1, 0, 0, 0}, {1, 1, 1, 0}, c.childQuat);
        unit->updateWorldMatrix();
        const KxMatrix44& child = unit->getJoint(1)->mWorldMatrix;
        EXPECT_NEAR(child.m[3][0], c.childPos.x, 1e-5f);
        EXPECT_NEAR(child.m[3][1], c.childPos.y, 1e-5f);
        EXPECT_NEAR(child.m[0][0], c.childAxisX.x, 1e-5f);
        EXPECT_NEAR(child.m[0][1], c.childAxisX.y, 1e-5f);
        EXPECT_NEAR(child.m[0][2], c.childAxisX.z, 1e-5f);
        EXPECT_EQ((unit->getFlagB() & uBaseModel::FLAG_B_SCALED) != 0, c.scaledBounds);
        EXPECT_EQ(unit->mModelStatus & uModel::STATUS_JOINTS_EVALUATED, 1u);
    }
}

TEST_F(AnimatedModelTest, UpdateFlagsAndCalcBitsLimitWhatTheJointUpdateDoes) {
    rModel* model = load("model\\four", chain({255, 0, 1, 255}));
    uModel* unit = makeUnit();
    unit->setModel(model);
    RecordingConstraint constraint;
    unit->getJoint(1)->setConstraint(&constraint);
    for (u32 i = 0; i < 4; ++i) setPose(unit->getJoint(i), {1, 0, 0, 0}, {1, 1, 1, 0});
    moveUnitTo(unit, {0, 0, 0, 0});
    const KxMatrix44 sentinel = translationMatrix(100, 0, 0);
    auto markAll = [&] {
        for (u32 i = 0; i < 4; ++i) unit->getJoint(i)->mWorldMatrix = sentinel;
    };

    // Flags 4: the unit's matrix only; the joints and mModelStatus stay.
    markAll();
    unit->updateWorldMatrixWithFlags(uModel::UPDATE_UNIT_ONLY);
    EXPECT_EQ(unit->mModelStatus, 0u);
    EXPECT_FLOAT_EQ(unit->getJoint(0)->mWorldMatrix.m[3][0], 100.0f);
    EXPECT_EQ(constraint.mApplied, 0u);

    // Flags 0: every joint, the constraint sees its fresh matrix.
    unit->updateWorldMatrix();
    EXPECT_EQ(unit->mModelStatus, 1u);
    EXPECT_FLOAT_EQ(unit->getJoint(2)->mWorldMatrix.m[3][0], 3.0f);
    EXPECT_EQ(constraint.mApplied, 1u);
    EXPECT_FLOAT_EQ(constraint.mOwnX, 2.0f);
    const KxVector4 bounds = unit->mWorldSphere;

    // Flags 1: only the constraint path (joints 0 and 1), bounds kept.
    markAll();
    unit->updateWorldMatrixWithFlags(uModel::UPDATE_CONSTRAINT_PATHS);
    EXPECT_FLOAT_EQ(unit->getJoint(1)->mWorldMatrix.m[3][0], 2.0f);
    EXPECT_FLOAT_EQ(unit->getJoint(2)->mWorldMatrix.m[3][0], 100.0f);
    EXPECT_FLOAT_EQ(unit->getJoint(3)->mWorldMatrix.m[3][0], 100.0f);
    EXPECT_EQ(unit->mWorldSphere.x, bounds.x);
    EXPECT_EQ(unit->mWorldSphere.w, bounds.w);
    EXPECT_EQ(constraint.mApplied, 2u);

    // Flags 2: no constraints.
    unit->updateWorldMatrixWithFlags(uModel::UPDATE_NO_CONSTRAINTS);
    EXPECT_EQ(constraint.mApplied, 2u);

    // Bit 27: no matrices, constraints still run with bit 24.
    markAll();
    unit->mMotionCalcFlag |= uModel::CALC_NO_MATRICES;
    unit->updateWorldMatrix();
    for (u32 i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(unit->getJoint(i)->mWorldMatrix.m[3][0], 100.0f) << i;
    EXPECT_EQ(constraint.mApplied, 3u);
    unit->mMotionCalcFlag &= ~uModel::CALC_CONSTRAINTS;
    unit->updateWorldMatrix();
    EXPECT_EQ(constraint.mApplied, 3u);

    // A joint marked not evaluated keeps what game code wrote into it.
    unit->mMotionCalcFlag = 0;
    markAll();
    unit->getJoint(2)->mAttr |= uModel::Joint::ATTR_NOT_EVALUATED;
    unit->updateWorldMatrix();
    EXPECT_FLOAT_EQ(unit->getJoint(1)->mWorldMatrix.m[3][0], 2.0f);
    EXPECT_FLOAT_EQ(unit->getJoint(2)->mWorldMatrix.m[3][0], 100.0f);

    // Flags 8: the joints as flags 0 gives them, the bounds left as they were.
    markAll();
    unit->mWorldSphere = KxVector4{7.0f, 7.0f, 7.0f, 7.0f};
    unit->updateWorldMatrixWithFlags(uModel::UPDATE_NO_BOUNDS);
    EXPECT_FLOAT_EQ(unit->getJoint(1)->mWorldMatrix.m[3][0], 2.0f);
    EXPECT_FLOAT_EQ(unit->getJoint(3)->mWorldMatrix.m[3][0], 1.0f);
    EXPECT_EQ(unit->mWorldSphere.x, 7.0f);
    EXPECT_EQ(unit->mWorldSphere.w, 7.0f);
    unit->getJoint(1)->setConstraint(nullptr);
}

namespace {

// Sets its joint's world matrix to a fixed one, reading nothing; says so when asked.
class ReplacingConstraint : public uModel::Constraint {
    KX_DECLARE_CLASS(ReplacingConstraint)

public:
    void apply(uModel::Joint* joint, uModel*) override {
        mSeenX = joint->mWorldMatrix.m[3][0];
        joint->mWorldMatrix = mMatrix;
    }
    u32 getDependencyNum() override { return 0; }
    uModel::Joint* getDependency(u32) override { return nullptr; }
    bool replacesWorld(const uModel::Joint*, const uModel*) const override { return mReplaces; }
    KxMatrix44 mMatrix = KxMatrix44::identity();
    bool mReplaces = false;
    f32 mSeenX = 0.0f;
};

}  // namespace

KX_DEFINE_CLASS(ReplacingConstraint, uModel::Constraint, 0);

TEST_F(AnimatedModelTest, AJointItsConstraintReplacesIsNotEvaluatedAndItsChildrenFollowAsBefore) {
    rModel* model = load("model\\replaced", chain({255, 0, 1, 2}));
    const f32 h = std::sqrt(0.5f);
    ReplacingConstraint constraints[2];
    KxMatrix44 world[2][4];
    for (u32 pass = 0; pass < 2; ++pass) {
        uModel* unit = makeUnit();
        unit->setModel(model);
        ReplacingConstraint& constraint = constraints[pass];
        constraint.mReplaces = pass == 1;
        constraint.mMatrix = translationMatrix(5, 6, 7);
        constraint.mMatrix.m[0][0] = 2.0f;
        unit->getJoint(1)->setConstraint(&constraint);
        for (u32 i = 0; i < 4; ++i) setPose(unit->getJoint(i), {1, 0.5f, 0, 0}, {1, 1.5f, 1, 0}, {0, 0, h, h});
        moveUnitTo(unit, {0, 0, 0, 0});
        for (u32 i = 0; i < 4; ++i) unit->getJoint(i)->mWorldMatrix = translationMatrix(100, 0, 0);
        unit->updateWorldMatrix();
        for (u32 i = 0; i < 4; ++i) world[pass][i] = unit->getJoint(i)->mWorldMatrix;
        unit->getJoint(1)->setConstraint(nullptr);
    }
    // Evaluated first unless the constraint replaces the matrix.
    EXPECT_NE(constraints[0].mSeenX, 100.0f);
    EXPECT_EQ(constraints[1].mSeenX, 100.0f);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(&world[0][i], &world[1][i], sizeof(KxMatrix44)), 0) << i;
    EXPECT_EQ(world[1][1].m[3][1], 6.0f);
}

TEST_F(AnimatedModelTest, ConstraintDependenciesOrderTheJointsTheyRead) {
    // Joint 4 is a child of root 3 (depth 1); its constraint reads joint 2 (depth 2).
    rModel* model = load("model\\five", chain({255, 0, 1, 255, 3}));
    uModel* unit = makeUnit();
    unit->setModel(model);
    for (u32 i = 0; i < 5; ++i) setPose(unit->getJoint(i), {1, 0, 0, 0}, {1, 1, 1, 0});
    moveUnitTo(unit, {0, 0, 0, 0});
    RecordingConstraint reader;
    reader.mpDependency = unit->getJoint(2);
    unit->getJoint(4)->setConstraint(&reader);
    unit->requestJointDependencyUpdate();
    unit->updateWorldMatrix();
    EXPECT_FALSE(unit->isJointDependencyRequested());
    EXPECT_GE(unit->getJoint(4)->mDepth, unit->getJoint(2)->mDepth + 1);
    EXPECT_EQ(unit->getJoint(4)->mDepth, 3u);
    EXPECT_FLOAT_EQ(reader.mDependencyX, 3.0f);  // joint 2 already evaluated
    EXPECT_LT(unit->getJoint(2)->getCalcNo(), unit->getJoint(4)->getCalcNo());
    for (u32 i = 0; i < 5; ++i) EXPECT_TRUE(unit->getJoint(i)->hasMark(uModel::Joint::MARK_CONSTRAINT_PATH)) << i;
    EXPECT_EQ(unit->getConstraintDepth(&reader), 2u);
    EXPECT_EQ(unit->getConstraintDepth(nullptr), 0u);

    // A cycle between two constraints, and a joint of another model, are ignored.
    RecordingConstraint back;
    back.mpDependency = unit->getJoint(4);
    unit->getJoint(2)->setConstraint(&back);
    unit->requestJointDependencyUpdate();
    unit->updateWorldMatrix();
    EXPECT_GT(unit->getJoint(2)->mDepth, unit->getJoint(1)->mDepth);
    EXPECT_GT(unit->getJoint(4)->mDepth, unit->getJoint(3)->mDepth);
    for (u32 i = 0; i < 5; ++i) EXPECT_NE(unit->getJoint(i)->mDepth, 0xFFFFFFFFu) << i;

    uModel* other = makeUnit();
    other->setModel(model);
    reader.mpDependency = other->getJoint(2);
    unit->getJoint(2)->setConstraint(nullptr);
    unit->requestJointDependencyUpdate();
    unit->updateWorldMatrix();
    EXPECT_EQ(unit->getJoint(4)->mDepth, 1u);
    unit->getJoint(4)->setConstraint(nullptr);
}

TEST_F(AnimatedModelTest, BoundsFollowTheJoints) {
    rModel* model = load("model\\pair", chain({255, 0}));  // joint radius 1
    uModel* unit = makeUnit();
    unit->setModel(model);
    moveUnitTo(unit, {0, 0, 0, 0});
    setPose(unit->getJoint(0), {0, 0, 0, 0}, {1, 1, 1, 0});
    setPose(unit->getJoint(1), {4, 0, 0, 0}, {1, 1, 1, 0});
    unit->updateWorldMatrix();
    // Box -1 .. 5 on x, -1 .. 1 on y and z; centre (2, 0, 0); radius 2 + 1.
    EXPECT_FLOAT_EQ(unit->mWorldSphere.x, 2.0f);
    EXPECT_FLOAT_EQ(unit->mWorldSphere.y, 0.0f);
    EXPECT_FLOAT_EQ(unit->mWorldSphere.w, 3.0f);
    EXPECT_FLOAT_EQ(unit->mWorldObb.m[3][0], 2.0f);
    EXPECT_FLOAT_EQ(unit->mWorldObb.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(unit->mWorldObbHalf.x, 3.0f);
    EXPECT_FLOAT_EQ(unit->mWorldObbHalf.y, 1.0f);

    // Scale-aware: radii grow with the axes (root scale 2: both radii 2).
    unit->mMotionCalcFlag = uModel::CALC_SCALE_TRACKS | uModel::CALC_PLAIN;
    setPose(unit->getJoint(0), {0, 0, 0, 0}, {2, 2, 2, 0});
    setPose(unit->getJoint(1), {2, 0, 0, 0}, {1, 1, 1, 0});
    moveUnitTo(unit, {0, 10, 0, 0});
    unit->updateWorldMatrix();
    // Joints at (0, 10, 0) and (4, 10, 0), radius 2: box -2 .. 6; centre (2, 10, 0).
    EXPECT_FLOAT_EQ(unit->mWorldSphere.x, 2.0f);
    EXPECT_FLOAT_EQ(unit->mWorldSphere.y, 10.0f);
    EXPECT_FLOAT_EQ(unit->mWorldSphere.w, 4.0f);
    EXPECT_FLOAT_EQ(unit->mWorldObbHalf.y, 2.0f);
    EXPECT_FLOAT_EQ(unit->mLightReceiver.y, 10.0f);
}

TEST_F(AnimatedModelTest, PoseResetAndLocalPosesBackFromWorldMatrices) {
    Model figure = chain({255, 0});
    figure.joints[1].offset = {0, 3, 0};
    figure.joints[1].local = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 3, 0, 1};  // quarter turn about z
    rModel* model = load("model\\turned", figure);
    uModel* unit = makeUnit();
    unit->setModel(model);
    uModel::Joint* child = unit->getJoint(1);
    setPose(child, {9, 9, 9, 0}, {5, 5, 5, 0}, {1, 0, 0, 0});
    unit->resetJointPose();
    EXPECT_FLOAT_EQ(child->mTrans.y, 3.0f);
    EXPECT_NEAR(std::fabs(child->mQuat.z), std::sqrt(0.5f), 1e-6f);
    EXPECT_FLOAT_EQ(child->mScale.x, 1.0f);
    unit->mMotionCalcFlag = uModel::CALC_IDENTITY_RESET;
    EXPECT_TRUE(unit->isIdentityPoseReset());
    unit->resetJointPose();
    EXPECT_FLOAT_EQ(child->mTrans.y, 0.0f);
    EXPECT_FLOAT_EQ(child->mQuat.w, 1.0f);
    unit->mMotionCalcFlag = 0;

    // Under a uniformly scaled, turned parent the with-scale form gives the pose back.
    const f32 h = std::sqrt(0.5f);
    moveUnitTo(unit, {1, 2, 3, 0});
    setPose(unit->getJoint(0), {1, 0, 0, 0}, {2, 2, 2, 0}, {h, 0, 0, h});
    setPose(child, {0.5f, -1, 2, 0}, {3, 1, 0.5f, 0}, {0, 0.6f, 0, 0.8f});
    unit->updateWorldMatrix();
    setPose(child, {}, {}, {0, 0, 0, 1});
    unit->updateLocalFromWorld();
    EXPECT_NEAR(child->mTrans.x, 0.5f, 1e-5f);
    EXPECT_NEAR(child->mTrans.y, -1.0f, 1e-5f);
    EXPECT_NEAR(child->mTrans.z, 2.0f, 1e-5f);
    EXPECT_NEAR(child->mScale.x, 3.0f, 1e-5f);
    EXPECT_NEAR(child->mScale.z, 0.5f, 1e-5f);
    EXPECT_NEAR(child->mQuat.y, 0.6f, 1e-5f);
    EXPECT_NEAR(child->mQuat.w, 0.8f, 1e-5f);

    // A zero-length axis gives defined values.
    child->mWorldMatrix.m[0][0] = child->mWorldMatrix.m[0][1] = child->mWorldMatrix.m[0][2] = 0.0f;
    child->decomposeWorld(unit, true);
    EXPECT_TRUE(std::isfinite(child->mQuat.x) && std::isfinite(child->mQuat.w));
    EXPECT_FLOAT_EQ(child->mScale.x, 0.0f);
}

TEST_F(AnimatedModelTest, AModelWithoutJointsKeepsTheBaseBounds) {
    Model plain = chain({255});
    plain.joints.clear();
    rModel* model = load("model\\plain", plain);
    uModel* unit = makeUnit();
    unit->setModel(model);
    moveUnitTo(unit, {5, 0, 0, 0});
    unit->move();
    EXPECT_EQ(unit->mModelStatus, 1u);
    EXPECT_FLOAT_EQ(unit->mWorldSphere.x, model->mBoundingSphere.x + 5.0f);
}
