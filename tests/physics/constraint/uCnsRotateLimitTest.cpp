// The rotation-limit constraint: its limit properties, "lim" files through
// the resource manager bound to units on generated models, and the joints'
// world matrices after the model's update in every rotation order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "model_fixture/ConstraintWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/constraint/uCnsRotateLimit.h"

namespace {

KxQuaternion quaternionOfAngles(const KxVector3& angles, u32 order) {
    return uModel::Joint::quaternionOf(uCnsSingleJoint::rotationOfOrder(angles, order));
}

class RotateLimitTest : public ConstraintTest {
protected:
    void SetUp() override {
        ConstraintTest::SetUp();
        mpModelUnit = makeUnit(mpTree);
        mpModelUnit->updateLocalMatrix();
        // The parent of joint 1 turned about an oblique axis, so that the
        // limit works in the parent's space and not the world's.
        uModel::Joint& root = *mpModelUnit->findJoint(0);
        const f32 s = std::sin(0.3f), c = std::cos(0.3f);
        const KxVector3 axis = KxVector3{1.0f, -2.0f, 0.5f, 0.0f}.normalized();
        root.mQuat = KxQuaternion{axis.x * s, axis.y * s, axis.z * s, c};
    }
    void TearDown() override {
        for (uCnsRotateLimit* unit : mConstraints) kxDelete(unit);
        for (rCnsRotateLimit* resource : mResources) mpManager->release(resource);
        ConstraintTest::TearDown();
    }
    rCnsRotateLimit* requestLim(const char* path, const std::vector<u8>& bytes) {
        writeNative(path, "lim", bytes);
        auto* resource = static_cast<rCnsRotateLimit*>(
            mpManager->getResource(&rCnsRotateLimit::DTI, path, sResource::OPTION_SYNC));
        if (resource != nullptr) mResources.push_back(resource);
        return resource;
    }
    uCnsRotateLimit* makeConstraint() {
        auto* unit = static_cast<uCnsRotateLimit*>(uCnsRotateLimit::DTI.newInstance());
        if (unit != nullptr) mConstraints.push_back(unit);
        return unit;
    }
    // Joint 1's world matrix for a local rotation `local` (translation kept).
    KxMatrix44 worldOfLocal(const KxMatrix44& rotation) {
        KxMatrix44 local = rotation;
        local.m[3][0] = 0.0f;
        local.m[3][1] = 0.25f;
        local.m[3][2] = 0.0f;
        return local * mpModelUnit->findJoint(0)->mWorldMatrix;
    }

    uModel* mpModelUnit = nullptr;
    std::vector<uCnsRotateLimit*> mConstraints;
    std::vector<rCnsRotateLimit*> mResources;
};

}  // namespace

TEST_F(RotateLimitTest, LimitPropertiesStoreRadiansClampedIntoTheirRanges) {
    uCnsRotateLimit* unit = makeConstraint();
    ASSERT_NE(unit, nullptr);
    KxPropertyList list;
    unit->buildPropertyList(list);
    const char* names[] = {"mpResouce", "Joint", "Order", "Axis", "RotMax", "RotMin"};
    const s32 first = s32(list.count()) - 6;
    for (s32 i = 0; i < 6; ++i) EXPECT_STREQ(list.get(first + i)->mName, names[i]);
    EXPECT_EQ(list.find(KX_PROP_TYPE_U32, "Order")->mAttr, 0x800006u);
    KxProperty* rotMax = list.find(KX_PROP_TYPE_VECTOR3, "RotMax");
    KxProperty* rotMin = list.find(KX_PROP_TYPE_VECTOR3, "RotMin");
    ASSERT_NE(rotMax, nullptr);
    ASSERT_NE(rotMin, nullptr);
    EXPECT_EQ(rotMax->mAttr, 0x800014u);
    // Defaults: order 3, all axes, +-pi.
    EXPECT_EQ(unit->getLimitWord(), 0x7300u);
    EXPECT_EQ(unit->getMaxRadians().x, uCnsRotateLimit::PI);
    EXPECT_EQ(unit->getMinRadians().z, -uCnsRotateLimit::PI);

    rotMax->setVector3({200.0f, 10.0f, 10.0f, 0.0f});
    EXPECT_EQ(unit->getMaxRadians().x, uCnsRotateLimit::PI);
    EXPECT_FLOAT_EQ(unit->getMaxRadians().y, 10.0f * kDegree);
    KxVector3 degrees;
    rotMax->getVector3(degrees);
    EXPECT_FLOAT_EQ(degrees.x, 180.0f);
    EXPECT_FLOAT_EQ(degrees.y, 9.999999f);
    EXPECT_EQ(degrees.w, 0.0f);
    rotMin->setVector3({10.0f, -10.0f, 0.0f, 0.0f});
    EXPECT_EQ(unit->getMinRadians().x, 0.0f);
    EXPECT_FLOAT_EQ(unit->getMinRadians().y, -10.0f * kDegree);
    EXPECT_EQ(unit->getMinRadians().z, 0.0f);
    // Not a number is outside every range: it warns and clamps, never stores NaN.
    unit->setRotMax({std::numeric_limits<f32>::quiet_NaN(), -5.0f, 10.0f, 0.0f});
    EXPECT_EQ(unit->getMaxRadians().x, uCnsRotateLimit::PI);
    unit->setRotMin({std::numeric_limits<f32>::quiet_NaN(), 5.0f, -10.0f, 0.0f});
    EXPECT_EQ(unit->getMinRadians().x, -uCnsRotateLimit::PI);
    EXPECT_EQ(unit->getMinRadians().y, 0.0f);
    EXPECT_EQ(unit->getMaxRadians().y, 0.0f);

    list.find(KX_PROP_TYPE_U32, "Order")->setU32(0x13);
    EXPECT_EQ(unit->getOrder(), 3u);
    list.find(KX_PROP_TYPE_U32, "Axis")->setU32(1);
    EXPECT_EQ(unit->getAxis(), 1u);
    EXPECT_EQ(unit->getLimitWord(), 0x1300u);
    KxVector3 angles{1.0f, 1.0f, -1.0f, 0.0f};
    unit->setRotMax({20.0f, 20.0f, 20.0f, 0.0f});
    unit->setRotMin({-20.0f, -20.0f, -20.0f, 0.0f});
    unit->limitAngles(angles);
    EXPECT_FLOAT_EQ(angles.x, 20.0f * kDegree);
    EXPECT_EQ(angles.y, 1.0f);
    EXPECT_EQ(angles.z, -1.0f);
}

TEST_F(RotateLimitTest, AJointTurnedPastItsMaximumEndsAtIt) {
    uCnsRotateLimit* unit = makeConstraint();
    unit->attachModel(mpModelUnit);
    ASSERT_TRUE(unit->setJointNo(1));
    EXPECT_EQ(unit->getLimitWord() & 0xFF, 1u);
    EXPECT_EQ(mpModelUnit->findJoint(1)->mpConstraint, unit->getLink());
    unit->setOrder(0);
    unit->setRotMax({90.0f, 180.0f, 180.0f, 0.0f});
    const f32 half = 60.0f * kDegree;
    mpModelUnit->findJoint(1)->mQuat = KxQuaternion{std::sin(half), 0.0f, 0.0f, std::cos(half)};
    mpModelUnit->updateWorldMatrix();
    EXPECT_TRUE(sameRows(mpModelUnit->findJoint(1)->mWorldMatrix, worldOfLocal(KxMatrix44::rotationX(90.0f * kDegree))));
    // Joint 3 under it inherits the limited frame.
    const KxMatrix44 child = mpModelUnit->findJoint(3)->mWorldMatrix;
    KxMatrix44 offset = KxMatrix44::identity();
    offset.m[3][1] = 0.25f;
    EXPECT_TRUE(sameRows(child, offset * mpModelUnit->findJoint(1)->mWorldMatrix));
    // Half weight: the blend of the limited and the animated matrices.
    unit->mBlendWeight = 0.5f;
    mpModelUnit->updateWorldMatrix();
    KxMatrix44 expected;
    expected.blend(worldOfLocal(KxMatrix44::rotationX(90.0f * kDegree)), worldOfLocal(KxMatrix44::rotationX(120.0f * kDegree)),
                   0.5f);
    EXPECT_TRUE(sameRows(mpModelUnit->findJoint(1)->mWorldMatrix, expected));
    // Disabled: as animated.
    unit->mEnable = false;
    mpModelUnit->updateWorldMatrix();
    EXPECT_TRUE(sameRows(mpModelUnit->findJoint(1)->mWorldMatrix, worldOfLocal(KxMatrix44::rotationX(120.0f * kDegree))));
}

TEST_F(RotateLimitTest, EveryOrderClampsItsOwnAngles) {
    // Angles (rad) and limits (deg) such that every axis is clamped: x above
    // its maximum, y above, z below its minimum.
    const KxVector3 animated{0.5f, 0.9f, -0.7f, 0.0f};
    const KxVector3 clamped{20.0f * kDegree, 30.0f * kDegree, -30.0f * kDegree, 0.0f};
    const KxVector3 xOnly{20.0f * kDegree, 0.9f, -0.7f, 0.0f};
    for (u32 order = 0; order < 6; ++order) {
        SCOPED_TRACE(order);
        nModelFixture::LimSpec spec;
        spec.id = 4;
        spec.priority = 30;
        spec.jointNo = 1;
        spec.order = u8(order | 0x10);  // the high bits are dropped
        spec.rotMax = {20.0f * kDegree, 30.0f * kDegree, 10.0f * kDegree};
        spec.rotMin = {-10.0f * kDegree, -20.0f * kDegree, -30.0f * kDegree};
        rCnsRotateLimit* resource = requestLim(("cns\\lim" + std::to_string(order)).c_str(), nModelFixture::limFile(spec));
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->mData.order, order | 0x10);
        uCnsRotateLimit* unit = makeConstraint();
        unit->attachModel(mpModelUnit);
        const s32 references = resource->getRefCount();
        unit->setResourceParams(resource);
        EXPECT_EQ(resource->getRefCount(), references + 1);
        EXPECT_EQ(unit->getPriority(), 30u);
        EXPECT_EQ(unit->getOrder(), order);
        // Binding does not hook on the new joint; relink does.
        EXPECT_NE(mpModelUnit->findJoint(1)->mpConstraint, unit->getLink());
        unit->relink();
        ASSERT_EQ(mpModelUnit->findJoint(1)->mpConstraint, unit->getLink());
        mpModelUnit->findJoint(1)->mQuat = quaternionOfAngles(animated, order);
        mpModelUnit->updateWorldMatrix();
        EXPECT_TRUE(sameRows(mpModelUnit->findJoint(1)->mWorldMatrix,
                             worldOfLocal(uCnsSingleJoint::rotationOfOrder(clamped, order))));
        unit->setAxis(1);
        mpModelUnit->updateWorldMatrix();
        EXPECT_TRUE(sameRows(mpModelUnit->findJoint(1)->mWorldMatrix,
                             worldOfLocal(uCnsSingleJoint::rotationOfOrder(xOnly, order))));
        mConstraints.pop_back();
        kxDelete(unit);
        EXPECT_EQ(resource->getRefCount(), references);
        EXPECT_EQ(mpModelUnit->findJoint(1)->mpConstraint, nullptr);
    }
}

TEST_F(RotateLimitTest, TheRebuiltRotationDropsTheLocalScaleEvenWithNoAxisLimited) {
    uCnsRotateLimit* unit = makeConstraint();
    unit->attachModel(mpModelUnit);
    ASSERT_TRUE(unit->setJointNo(1));
    unit->setAxis(0);
    uModel::Joint& joint = *mpModelUnit->findJoint(1);
    joint.mScale = {2.0f, 2.0f, 2.0f, 0.0f};
    const KxVector3 angles{0.2f, -0.4f, 0.6f, 0.0f};
    joint.mQuat = quaternionOfAngles(angles, 3);
    mpModelUnit->updateWorldMatrix();
    EXPECT_TRUE(sameRows(joint.mWorldMatrix, worldOfLocal(uCnsSingleJoint::rotationOfOrder(angles, 3))));
    // An order code above 5 keeps the joint's own matrix, scale and all.
    unit->setOrder(7);
    mpModelUnit->updateWorldMatrix();
    KxMatrix44 scaled = uCnsSingleJoint::rotationOfOrder(angles, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) scaled.m[r][c] *= 2.0f;
    EXPECT_TRUE(sameRows(joint.mWorldMatrix, worldOfLocal(scaled)));
    // A root joint is left alone.
    ASSERT_TRUE(unit->setJointNo(0));
    unit->setOrder(0);
    mpModelUnit->findJoint(0)->mScale = {3.0f, 3.0f, 3.0f, 0.0f};
    mpModelUnit->updateWorldMatrix();
    const KxMatrix44 rootLimited = mpModelUnit->findJoint(0)->mWorldMatrix;
    unit->mEnable = false;
    mpModelUnit->updateWorldMatrix();
    EXPECT_TRUE(sameRows(rootLimited, mpModelUnit->findJoint(0)->mWorldMatrix));
    EXPECT_NEAR(rootLimited.m[1][1] * rootLimited.m[1][1] + rootLimited.m[1][0] * rootLimited.m[1][0] +
                    rootLimited.m[1][2] * rootLimited.m[1][2],
                9.0f, 1e-4f);
}

TEST_F(RotateLimitTest, ANonFiniteLimitFromAFileLeavesItsAxisFree) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    struct Case {
        std::array<f32, 3> rotMax, rotMin;
    };
    const Case cases[] = {
        {{nan, 30.0f * kDegree, 10.0f * kDegree}, {-10.0f * kDegree, -20.0f * kDegree, -30.0f * kDegree}},
        {{20.0f * kDegree, 30.0f * kDegree, 10.0f * kDegree}, {inf, -20.0f * kDegree, -30.0f * kDegree}},
        {{-inf, 30.0f * kDegree, 10.0f * kDegree}, {-10.0f * kDegree, -20.0f * kDegree, -30.0f * kDegree}},
    };
    const KxVector3 animated{0.5f, 0.9f, -0.7f, 0.0f};
    const KxVector3 xFree{0.5f, 30.0f * kDegree, -30.0f * kDegree, 0.0f};
    u32 index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        nModelFixture::LimSpec spec;
        spec.jointNo = 1;
        spec.rotMax = c.rotMax;
        spec.rotMin = c.rotMin;
        rCnsRotateLimit* resource = requestLim(("cns\\limbad" + std::to_string(index++)).c_str(), nModelFixture::limFile(spec));
        ASSERT_NE(resource, nullptr);
        uCnsRotateLimit* unit = makeConstraint();
        unit->attachModel(mpModelUnit);
        unit->setResourceParams(resource);
        unit->relink();
        mpModelUnit->findJoint(1)->mQuat = quaternionOfAngles(animated, 0);
        mpModelUnit->updateWorldMatrix();
        const KxMatrix44& world = mpModelUnit->findJoint(1)->mWorldMatrix;
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) ASSERT_TRUE(std::isfinite(world.m[r][k]));
        EXPECT_TRUE(sameRows(world, worldOfLocal(uCnsSingleJoint::rotationOfOrder(xFree, 0))));
        unit->unlink();
    }
}

TEST_F(RotateLimitTest, ALimFileOfAnotherTagOrVersionOrCutShortIsRefused) {
    nModelFixture::LimSpec spec;
    spec.id = 9;
    std::vector<u8> valid = nModelFixture::limFile(spec);
    EXPECT_EQ(valid.size(), 44u);
    std::vector<u8> version = valid;
    version[4] = 1;
    std::vector<u8> tag = valid;
    tag[1] = 'A';
    std::vector<u8> cut = valid;
    cut.resize(43);
    for (const std::vector<u8>* bytes : {&version, &tag, &cut}) {
        rCnsRotateLimit resource;
        KxMemoryStream stream;
        stream.attach(const_cast<u8*>(bytes->data()), u32(bytes->size()), KxMemoryStream::READABLE);
        EXPECT_FALSE(resource.load(stream));
        EXPECT_EQ(resource.mID, 0u);
    }
    rCnsRotateLimit resource;
    EXPECT_STREQ(resource.getExtension(), "lim");
    KxMemoryStream stream;
    stream.attach(valid.data(), u32(valid.size()), KxMemoryStream::READABLE);
    EXPECT_TRUE(resource.load(stream));
    EXPECT_EQ(resource.mID, 9u);
    EXPECT_EQ(resource.mData.axis, 7u);
    EXPECT_FALSE(resource.save(stream));
}
