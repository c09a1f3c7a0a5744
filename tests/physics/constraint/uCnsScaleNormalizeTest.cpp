// The scale-normalise constraint end to end: "scl" files through the
// resource manager, bound to units on generated models, and the joints'
// world matrices after the model's update; the family's binding steps and
// check-first joint setter.
#include <gtest/gtest.h>

#include <cmath>

#include "core/property/KxPropertyList.h"
#include "core/property/KxPropertyTypeHandler.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/constraint/uCnsScaleNormalize.h"

namespace {

f32 rowLength(const KxMatrix44& m, int r) {
    return std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2] + m.m[r][3] * m.m[r][3]);
}

class ScaleNormalizeTest : public ConstraintTest {
protected:
    void SetUp() override {
        ConstraintTest::SetUp();
        mpModelUnit = makeUnit(mpTree);
        mpModelUnit->updateLocalMatrix();
    }
    void TearDown() override {
        for (uCnsScaleNormalize* unit : mConstraints) kxDelete(unit);
        for (rCnsScaleNormalize* resource : mResources) mpManager->release(resource);
        ConstraintTest::TearDown();
    }
    rCnsScaleNormalize* requestScl(const char* path, const std::vector<u8>& bytes) {
        writeNative(path, "scl", bytes);
        auto* resource = static_cast<rCnsScaleNormalize*>(
            mpManager->getResource(&rCnsScaleNormalize::DTI, path, sResource::OPTION_SYNC));
        if (resource != nullptr) mResources.push_back(resource);
        return resource;
    }
    uCnsScaleNormalize* makeConstraint() {
        auto* unit = static_cast<uCnsScaleNormalize*>(uCnsScaleNormalize::DTI.newInstance());
        if (unit != nullptr) mConstraints.push_back(unit);
        return unit;
    }
    // Joint 0 scaled by `scale` and turned about an oblique axis, so its
    // descendants carry that scale along skew directions.
    void scaleRoot(KxVector3 scale) {
        uModel::Joint& root = *mpModelUnit->findJoint(0);
        root.mScale = scale;
        const f32 s = std::sin(0.35f), c = std::cos(0.35f);
        const KxVector3 axis = KxVector3{1.0f, 2.0f, 0.5f, 0.0f}.normalized();
        root.mQuat = KxQuaternion{axis.x * s, axis.y * s, axis.z * s, c};
    }

    uModel* mpModelUnit = nullptr;
    std::vector<uCnsScaleNormalize*> mConstraints;
    std::vector<rCnsScaleNormalize*> mResources;
};

}  // namespace

TEST_F(ScaleNormalizeTest, AnSclFileBindsItsIdPriorityAndJoint) {
    rCnsScaleNormalize* resource = requestScl("cns\\joint3", nModelFixture::sclFile(7, 20, 3));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->mJointNo, 3u);
    uCnsScaleNormalize* unit = makeConstraint();
    ASSERT_NE(unit, nullptr);
    unit->attachModel(mpModelUnit);
    const s32 references = resource->getRefCount();
    unit->setResourceParams(resource);
    EXPECT_EQ(resource->getRefCount(), references + 1);
    EXPECT_EQ(unit->mID, 7u);
    EXPECT_EQ(unit->getPriority(), 20u);
    EXPECT_EQ(unit->getJointNo(), 3u);
    EXPECT_EQ(unit->getResource(), resource);
    EXPECT_EQ(mpModelUnit->findJoint(3)->mpConstraint, unit->getLink());
    // The same resource again changes nothing; null keeps the settings.
    unit->setResourceParams(resource);
    EXPECT_EQ(resource->getRefCount(), references + 1);
    unit->setResourceParams(nullptr);
    EXPECT_EQ(resource->getRefCount(), references);
    EXPECT_EQ(unit->getResource(), nullptr);
    EXPECT_EQ(unit->getPriority(), 20u);
    EXPECT_EQ(unit->getJointNo(), 3u);
    // Another resource class is ignored.
    unit->setResourceParams(mpTree);
    EXPECT_EQ(unit->getResource(), nullptr);
    // Deleting a unit drops its reference.
    unit->setResourceParams(resource);
    mConstraints.clear();
    kxDelete(unit);
    EXPECT_EQ(resource->getRefCount(), references);
    EXPECT_EQ(mpModelUnit->findJoint(3)->mpConstraint, nullptr);
}

TEST_F(ScaleNormalizeTest, AJointNumberTheModelLacksIsNeitherStoredNorHooked) {
    rCnsScaleNormalize* far = requestScl("cns\\joint300", nModelFixture::sclFile(1, 2, 300));
    rCnsScaleNormalize* missing = requestScl("cns\\joint40", nModelFixture::sclFile(1, 2, 40));
    ASSERT_NE(far, nullptr);
    ASSERT_NE(missing, nullptr);
    uCnsScaleNormalize* unit = makeConstraint();
    unit->attachModel(mpModelUnit);
    KxPropertyList list;
    unit->buildPropertyList(list);
    KxProperty* joint = list.find(KX_PROP_TYPE_U32, "Joint");
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->mAttr, 0x800006u);
    // The resource property stands between the base properties and "Joint".
    ASSERT_EQ(list.last(), joint);
    const KxProperty* resourceProperty = list.get(s32(list.count()) - 2);
    EXPECT_STREQ(resourceProperty->mName, "mpResource");
    EXPECT_EQ(resourceProperty->getType(), kxCustomPropertyTypeCode("resource"));
    EXPECT_STREQ(list.get(s32(list.count()) - 3)->mName, "mpModel");
    joint->setU32(5);
    EXPECT_EQ(unit->getJointNo(), 5u);
    EXPECT_EQ(mpModelUnit->findJoint(5)->mpConstraint, unit->getLink());
    for (u32 refused : {300u, 40u, 256u}) {
        joint->setU32(refused);
        EXPECT_EQ(joint->getU32(), 5u) << refused;
        EXPECT_EQ(mpModelUnit->findJoint(5)->mpConstraint, unit->getLink()) << refused;
    }
    for (rCnsScaleNormalize* resource : {far, missing}) {
        unit->setResourceParams(resource);
        EXPECT_EQ(unit->getJointNo(), 5u);
        EXPECT_TRUE(unit->isHooked());
        EXPECT_EQ(unit->mID, 1u);
    }
    // setJoints takes the first joint's number; "remove" and "update".
    unit->setJoints(mpModelUnit->findJoint(9), 1);
    EXPECT_EQ(unit->getJointNo(), 9u);
    unit->unlink();
    EXPECT_FALSE(unit->isHooked());
    unit->relink();
    EXPECT_EQ(mpModelUnit->findJoint(9)->mpConstraint, unit->getLink());
    // Without a model any number up to 255 is stored.
    uCnsScaleNormalize* loose = makeConstraint();
    EXPECT_TRUE(loose->setJointNo(200));
    EXPECT_FALSE(loose->setJointNo(256));
    EXPECT_EQ(loose->getJointNo(), 200u);
    EXPECT_FALSE(loose->isHooked());
}

TEST_F(ScaleNormalizeTest, TheJointsAxesComeOutOfUnitLengthAndTheTranslationStays) {
    rCnsScaleNormalize* resource = requestScl("cns\\joint3", nModelFixture::sclFile(7, 20, 3));
    ASSERT_NE(resource, nullptr);
    uCnsScaleNormalize* unit = makeConstraint();
    unit->attachModel(mpModelUnit);
    unit->setResourceParams(resource);
    scaleRoot({2.0f, 3.0f, 4.0f, 0.0f});
    // Disabled: the joint is as the motion left it.
    unit->mEnable = false;
    mpModelUnit->updateWorldMatrix();
    const KxMatrix44 scaled = mpModelUnit->findJoint(3)->mWorldMatrix;
    const KxMatrix44 childScaled = mpModelUnit->findJoint(7)->mWorldMatrix;
    EXPECT_NEAR(rowLength(scaled, 0), 2.0f, 1e-5f);
    EXPECT_NEAR(rowLength(scaled, 1), 3.0f, 1e-5f);
    EXPECT_NEAR(rowLength(scaled, 2), 4.0f, 1e-5f);
    KxMatrix44 expected = scaled;
    for (int r = 0; r < 3; ++r) {
        const f32 length = rowLength(scaled, r);
        for (int c = 0; c < 4; ++c) expected.m[r][c] = scaled.m[r][c] / length;
    }
    for (f32 weight : {1.0f, 0.5f}) {
        unit->mEnable = true;
        unit->mBlendWeight = weight;
        mpModelUnit->updateWorldMatrix();
        const KxMatrix44& world = mpModelUnit->findJoint(3)->mWorldMatrix;
        EXPECT_TRUE(sameRows(world, expected)) << weight;
        EXPECT_EQ(world.m[3][0], scaled.m[3][0]);
        EXPECT_EQ(world.m[3][1], scaled.m[3][1]);
        EXPECT_EQ(world.m[3][2], scaled.m[3][2]);
        // The child inherits the unscaled frame: its offset 0.25 is no longer stretched.
        const KxMatrix44& child = mpModelUnit->findJoint(7)->mWorldMatrix;
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(rowLength(child, r), 1.0f, 1e-5f);
        const KxVector3 step{child.m[3][0] - world.m[3][0], child.m[3][1] - world.m[3][1],
                             child.m[3][2] - world.m[3][2], 0.0f};
        EXPECT_NEAR(step.length(), 0.25f, 1e-5f);
        EXPECT_FALSE(sameRows(child, childScaled));
    }
}

TEST_F(ScaleNormalizeTest, AZeroRowStaysZero) {
    uCnsScaleNormalize* unit = makeConstraint();
    unit->attachModel(mpModelUnit);
    ASSERT_TRUE(unit->setJointNo(3));
    scaleRoot({0.0f, 3.0f, 4.0f, 0.0f});
    mpModelUnit->updateWorldMatrix();
    const KxMatrix44& world = mpModelUnit->findJoint(3)->mWorldMatrix;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(world.m[0][c], 0.0f);
    EXPECT_NEAR(rowLength(world, 1), 1.0f, 1e-5f);
    EXPECT_NEAR(rowLength(world, 2), 1.0f, 1e-5f);
    for (int c = 0; c < 4; ++c) EXPECT_FALSE(std::isnan(world.m[1][c]));
}

namespace {

// A store-first member of the family, as the matrix and joint-offset kinds are.
class uStoreFirstConstraint : public uCnsSingleJoint {
public:
    void updateJoint(uModel::Joint*, uModel*) override {}
    bool setJointNo(u32 jointNo) override { return setJointNoStoreFirst(jointNo, false); }
    void buildPropertyList(KxPropertyList& list) override {
        uConstraint::buildPropertyList(list);
        addResourceProperty(list, "mpCnsMatrixRes");
        addJointProperty(list, false);
    }

protected:
    const KxDTI& getResourceClass() const override { return rCnsScaleNormalize::DTI; }
};

}  // namespace

TEST_F(ScaleNormalizeTest, AStoreFirstSetterKeepsARefusedNumberAndEndsUnhooked) {
    uStoreFirstConstraint unit;
    EXPECT_TRUE(unit.setJointNo(300));  // no model: stored, nothing to hook
    EXPECT_EQ(unit.getJointNo(), 300u);
    unit.attachModel(mpModelUnit);
    EXPECT_FALSE(unit.isHooked());
    EXPECT_TRUE(unit.setJointNo(4));
    EXPECT_EQ(mpModelUnit->findJoint(4)->mpConstraint, unit.getLink());
    // The store-first "Joint" is an s32.
    KxPropertyList list;
    unit.buildPropertyList(list);
    KxProperty* joint = list.find(KX_PROP_TYPE_S32, "Joint");
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->mAttr, 0x80000Au);
    EXPECT_EQ(joint->getU32(), 4u);
    for (u32 refused : {300u, 40u}) {
        EXPECT_FALSE(unit.setJointNo(refused));
        EXPECT_EQ(unit.getJointNo(), refused);
        EXPECT_FALSE(unit.isHooked());
        EXPECT_EQ(mpModelUnit->findJoint(4)->mpConstraint, nullptr);
    }
}

TEST(uCnsSingleJointTest, RotationOrdersGiveTheirAnglesBack) {
    const KxVector3 angles{0.3f, -0.6f, 1.1f, 0.0f};
    const KxMatrix44 rx = KxMatrix44::rotationX(angles.x);
    const KxMatrix44 ry = KxMatrix44::rotationY(angles.y);
    const KxMatrix44 rz = KxMatrix44::rotationZ(angles.z);
    // The first axis of the order acts first on a row vector.
    const KxMatrix44 products[6] = {rx * ry * rz, rx * rz * ry, ry * rx * rz, ry * rz * rx, rz * rx * ry, rz * ry * rx};
    for (u32 order = 0; order < 6; ++order) {
        const KxMatrix44 m = uCnsSingleJoint::rotationOfOrder(angles, order);
        EXPECT_TRUE(sameRows(m, products[order])) << order;
        const KxVector3 back = uCnsSingleJoint::anglesOfOrder(m, order);
        EXPECT_NEAR(back.x, angles.x, 1e-5f) << order;
        EXPECT_NEAR(back.y, angles.y, 1e-5f) << order;
        EXPECT_NEAR(back.z, angles.z, 1e-5f) << order;
    }
    EXPECT_TRUE(sameRows(uCnsSingleJoint::rotationOfOrder(angles, 9), products[0]));
}

TEST(uCnsSingleJointTest, EachBlendUseWritesTheJointAsItsKindSays) {
    KxMatrix44 constrained = KxMatrix44::identity();
    constrained.m[3][0] = 4.0f;
    const KxMatrix44 old = KxMatrix44::identity();
    using Use = uCnsSingleJoint::BlendUse;
    struct Case {
        Use use;
        f32 weight;
        bool written;
        f32 x;  // the translation's x afterwards
    };
    const Case cases[] = {
        {Use::NONE, 0.0f, true, 4.0f},          {Use::NONE, 0.5f, true, 4.0f},
        {Use::ALWAYS, 1.0f, true, 4.0f},        {Use::ALWAYS, 0.25f, true, 1.0f},
        {Use::EXACT_ONE_COPIES, 1.0f, true, 4.0f}, {Use::EXACT_ONE_COPIES, 0.0f, true, 0.0f},
        {Use::EXACT_ONE_COPIES, 0.5f, true, 2.0f}, {Use::ZERO_SKIPS, 0.0f, false, 0.0f},
        {Use::ZERO_SKIPS, 1.0f, true, 4.0f},    {Use::ZERO_SKIPS, 0.75f, true, 3.0f},
    };
    for (const Case& c : cases) {
        KxMatrix44 world = old;
        EXPECT_EQ(uCnsSingleJoint::applyBlend(world, constrained, c.weight, c.use), c.written) << c.weight;
        EXPECT_NEAR(world.m[3][0], c.x, 1e-6f) << int(c.use) << " " << c.weight;
    }
}
