// The tiny IK unit: axis codes, chain counting and hooking, resource binding
// and the closed-form two-bone positions.
#include <gtest/gtest.h>

#include <cmath>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "model_fixture/ConstraintSerialWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/constraint/rCnsIK.h"
#include "physics/constraint/rCnsTinyIK.h"
#include "physics/constraint/uCnsTinyIK.h"

namespace {

bool loadTik(rCnsTinyIK& resource, std::vector<u8> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

class TinyIKTest : public ConstraintTest {
protected:
    void SetUp() override {
        ConstraintTest::SetUp();
        mpModelUnit = makeUnit(mpTree);
        mpUnit = static_cast<uCnsTinyIK*>(uCnsTinyIK::DTI.newInstance());
        ASSERT_NE(mpUnit, nullptr);
    }
    void TearDown() override {
        kxDelete(mpUnit);
        ConstraintTest::TearDown();
    }
    void setJoints(u32 a, u32 b, u32 c, u32 d) {
        mpUnit->setJointNo(a, 0);
        mpUnit->setJointNo(b, 1);
        mpUnit->setJointNo(c, 2);
        mpUnit->setJointNo(d, 3);
    }

    uModel* mpModelUnit = nullptr;
    uCnsTinyIK* mpUnit = nullptr;
};

TEST(TinyIKAxisCodes, CrossAxisCodeIsTheSignedAxisOfUpCrossDir) {
    struct Case {
        u32 dir, up, code;
    };
    const Case cases[] = {{6, 3, 1}, {2, 3, 5}, {2, 2, 0}, {1, 2, 7}, {5, 2, 3}, {5, 6, 7}, {0, 3, 0}, {4, 3, 0}};
    for (const Case& c : cases) EXPECT_EQ(uCnsTinyIK::crossAxisCode(c.dir, c.up), c.code) << c.dir << "," << c.up;
}

TEST_F(TinyIKTest, DefaultsAndMaskedModeFields) {
    EXPECT_EQ(mpUnit->getIKDir(), 6u);
    EXPECT_EQ(mpUnit->getIKUp(), 3u);
    EXPECT_EQ(mpUnit->getFitDir(), 2u);
    EXPECT_EQ(mpUnit->getFitUp(), 7u);
    EXPECT_EQ(mpUnit->getBlendMode(), 1u);
    EXPECT_EQ(mpUnit->getJntRotMode(), 1u);
    EXPECT_EQ(mpUnit->getEffRotMode(), 1u);
    EXPECT_EQ(mpUnit->getFitMode(), 1u);
    EXPECT_EQ(mpUnit->getFitBlendMode(), 0u);
    EXPECT_EQ(mpUnit->mAxisCodes, 1u | 1u << 3);
    // A wide value stays inside its own field.
    mpUnit->setAttr(0xFFFFFFFF);
    EXPECT_EQ(mpUnit->getAttr(), 0xFFFu);
    EXPECT_EQ(mpUnit->getIKDir(), 6u);
    mpUnit->setIKDir(2);
    EXPECT_EQ(mpUnit->getBendAxisCode(), 5u);
    mpUnit->setIKUp(2);
    EXPECT_EQ(mpUnit->getBendAxisCode(), 0u);
}

TEST_F(TinyIKTest, ChainOfThreeOrFourHooksAtTheEffector) {
    mpUnit->attachModel(mpModelUnit);
    setJoints(10, 11, 255, 255);
    EXPECT_FALSE(mpUnit->isHooked());
    mpUnit->setJointNo(12, 2);
    EXPECT_EQ(mpModelUnit->findJoint(12)->mpConstraint, mpUnit->getLink());
    EXPECT_EQ(mpUnit->countChain(nullptr), 3u);
    mpUnit->setJointNo(13, 3);
    EXPECT_EQ(mpModelUnit->findJoint(13)->mpConstraint, mpUnit->getLink());
    EXPECT_EQ(mpModelUnit->findJoint(12)->mpConstraint, nullptr);
    // Element 4 is not an element: nothing is stored and nothing relinks.
    mpUnit->setJointNo(1, 4);
    EXPECT_EQ(mpModelUnit->findJoint(13)->mpConstraint, mpUnit->getLink());
    EXPECT_EQ(mpUnit->getJointNo(4), 255u);
    // A number the model does not have ends the chain.
    mpUnit->setJointNo(200, 1);
    EXPECT_FALSE(mpUnit->isHooked());
}

TEST_F(TinyIKTest, ResourceCopiesSettingsButNotPriorityIdOrKeptFields) {
    Owned<rCnsTinyIK> resource(kxNew<rCnsTinyIK>());
    EXPECT_FALSE(resource->isKindOf(&rConstraint::DTI));
    resource->mAttr = 0x105;
    resource->mJointNo[0] = 10;
    resource->mJointNo[1] = 11;
    resource->mJointNo[2] = 300;
    resource->mIKDir = 2;
    resource->mGroundOffset = 3.0f;
    mpUnit->attachModel(mpModelUnit);
    mpUnit->mID = 9;
    mpUnit->setPriority(40);
    mpUnit->mGroundLevel = 7.0f;
    mpUnit->mEffPos = {1.0f, 2.0f, 3.0f, 0.0f};
    mpUnit->setResourceParams(resource.get());
    EXPECT_EQ(mpUnit->getResource(), resource.get());
    EXPECT_EQ(mpUnit->getAttr(), 0x105u);
    EXPECT_EQ(mpUnit->getJointNo(2), 44u);
    EXPECT_EQ(mpUnit->getBendAxisCode(), 5u);
    EXPECT_EQ(mpUnit->getFitMode(), 1u);
    EXPECT_EQ(mpUnit->mGroundOffset, 3.0f);
    EXPECT_EQ(mpUnit->mCashTargetJntNo, 0xFFFFFFFFu);
    EXPECT_EQ(mpUnit->mID, 9u);
    EXPECT_EQ(mpUnit->getPriority(), 40u);
    EXPECT_EQ(mpUnit->mGroundLevel, 7.0f);
    EXPECT_EQ(mpUnit->mEffPos.y, 2.0f);
    // Another resource kind is ignored.
    Owned<rCnsIK> other(kxNew<rCnsIK>());
    mpUnit->setResourceParams(other.get());
    EXPECT_EQ(mpUnit->getResource(), resource.get());
    mpUnit->setResourceParams(nullptr);
    EXPECT_EQ(mpUnit->getResource(), nullptr);
    EXPECT_FALSE(mpUnit->isHooked());
}

TEST_F(TinyIKTest, TikFileGivesItsValuesAndEveryOtherDefault) {
    Owned<rCnsTinyIK> source(kxNew<rCnsTinyIK>());
    EXPECT_STREQ(source->getExtension(), "tik");
    EXPECT_EQ(source->getAttr(), 16u);
    KxPropertyList list;
    source->buildPropertyList(list);
    EXPECT_EQ(list.findByName("mPri"), nullptr);
    // Only the resource's own 64-bit id, not the constraint resources' one.
    ASSERT_NE(list.findByName("mID"), nullptr);
    EXPECT_EQ(list.findByName("mID")->getType(), KX_PROP_TYPE_U64);
    ASSERT_NE(list.findByName("col_filter"), nullptr);

    source->mAttr = 0x4;
    const u32 joints[] = {10, 11, 300, 255};
    for (u32 i = 0; i < 4; ++i) source->mJointNo[i] = joints[i];
    const std::vector<u8> file = nModelFixture::tikFile(source.get());
    ASSERT_FALSE(file.empty());
    Owned<rCnsTinyIK> loaded(kxNew<rCnsTinyIK>());
    ASSERT_TRUE(loadTik(*loaded, file));
    EXPECT_EQ(loaded->mJointNo[2], 300u);
    mpUnit->setResourceParams(loaded.get());
    EXPECT_EQ(mpUnit->getAttr(), 0x4u);
    const u32 expected[] = {10, 11, 44, 255};
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(mpUnit->getJointNo(i), expected[i]);
    // Everything else as the unit's own defaults.
    uCnsTinyIK* plain = static_cast<uCnsTinyIK*>(uCnsTinyIK::DTI.newInstance());
    EXPECT_EQ(mpUnit->mAttrWord & ~0xFFFu, plain->mAttrWord & ~0xFFFu);
    EXPECT_EQ(mpUnit->mAxisCodes, plain->mAxisCodes);
    EXPECT_EQ(mpUnit->mGroundBlendDist, plain->mGroundBlendDist);
    EXPECT_EQ(mpUnit->mCheckGroundLengthLower, plain->mCheckGroundLengthLower);
    EXPECT_EQ(mpUnit->mCollisionParam.mAttributeMask, plain->mCollisionParam.mAttributeMask);
    kxDelete(plain);
    mpUnit->setResourceParams(nullptr);

    // Another kind's type value, or a stream cut short, is refused.
    Owned<rCnsTinyIK> refused(kxNew<rCnsTinyIK>());
    EXPECT_FALSE(loadTik(*refused, nModelFixture::tikFile(source.get(), 4)));
    EXPECT_FALSE(loadTik(*refused, std::vector<u8>(file.begin(), file.begin() + 12)));
    // So is a file of type 1 whose root object is another constraint resource.
    Owned<rCnsIK> ik(kxNew<rCnsIK>());
    EXPECT_FALSE(loadTik(*refused, nModelFixture::ikFile(ik.get(), 1)));
}

TEST_F(TinyIKTest, CacheShareTakesOnlyATinyIKOnAModel) {
    uCnsTinyIK* other = static_cast<uCnsTinyIK*>(uCnsTinyIK::DTI.newInstance());
    mpUnit->setCashShareIK(mpModelUnit);
    EXPECT_EQ(mpUnit->getCacheOwner(), mpUnit);
    mpUnit->setCashShareIK(other);
    EXPECT_EQ(mpUnit->getCacheOwner(), mpUnit);  // no model yet
    other->attachModel(mpModelUnit);
    EXPECT_EQ(mpUnit->getCacheOwner(), other);
    kxDelete(other);
    EXPECT_EQ(mpUnit->getCacheOwner(), mpUnit);
}

TEST(TinyIKTwoBone, ClosedFormPositions) {
    struct Case {
        f32 l1, l2;
        KxVector3 target, joint1, joint2;
        bool otherSide;
    };
    const KxVector3 bend{0.0f, 1.0f, 0.0f, 0.0f};
    const Case cases[] = {
        {1, 1, {3, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, false},          // out of reach
        {2, 1, {0.5f, 0, 0, 0}, {-2, 0, 0, 0}, {-1, 0, 0, 0}, false},     // too near: folds back
        {1, 1, {2, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, false},          // exactly straight
        {3, 4, {5, 0, 0, 0}, {1.8f, 2.4f, 0, 0}, {5, 0, 0, 0}, false},    // law of cosines
        {3, 4, {5, 0, 0, 0}, {1.8f, -2.4f, 0, 0}, {5, 0, 0, 0}, true},
        // Rounding below zero under the root gives h = 0, not NaN.
        {1, 1, {1.9999999f, 0, 0, 0}, {1, 0, 0, 0}, {1.9999999f, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        KxVector3 j1, j2;
        uCnsTinyIK::twoBonePositions({0, 0, 0, 0}, c.target, bend, c.l1, c.l2, c.otherSide, &j1, &j2);
        for (const KxVector3* v : {&j1, &j2}) ASSERT_TRUE(std::isfinite(v->x + v->y + v->z));
        EXPECT_NEAR(j1.x, c.joint1.x, 1e-3f);
        EXPECT_NEAR(j1.y, c.joint1.y, 1e-3f);
        EXPECT_NEAR(j2.x, c.joint2.x, 1e-4f);
        EXPECT_NEAR(j2.y, c.joint2.y, 1e-4f);
    }
}

}  // namespace
