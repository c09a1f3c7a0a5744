// The matrix and joint-offset constraints: the world matrices they give a
// joint of a posed tree (joint i under (i - 1) / 2, 0.25 above it), their
// switches and weights, the guards on collapsed rows and unknown orders,
// and "mtx" and "jof" files through the resource manager.
#include <gtest/gtest.h>

#include <cmath>

#include "core/property/KxPropertyList.h"
#include "geometry/shape/KxMatrixOps.h"
#include "model_fixture/ConstraintSerialWriter.h"
#include "physics/constraint/ConstraintTestSupport.h"
#include "physics/constraint/uCnsJointOffset.h"
#include "physics/constraint/uCnsMatrix.h"

namespace {


class MatrixTest : public PosedConstraintTest {
protected:
    // A matrix unit on joint 1, whose parent (joint 0) is turned and scaled.
    uCnsMatrix* matrixOnJoint1() {
        uModel::Joint& root = *mpModelUnit->findJoint(0);
        root.mQuat = turnZ(0.6f);
        root.mScale = {2.0f, 2.0f, 2.0f, 0.0f};
        auto* unit = make<uCnsMatrix>();
        unit->setup(mpModelUnit, 1, 1000);
        unit->mMat = turnedAt(1.1f, {3.0f, -1.0f, 2.0f, 0.0f}, 1.5f);
        return unit;
    }
    uCnsJointOffset* offsetOnJoint1(f32 weight) {
        auto* unit = make<uCnsJointOffset>();
        unit->attachModel(mpModelUnit);
        EXPECT_TRUE(unit->setJointNo(1));
        unit->mBlendWeight = weight;
        return unit;
    }
};

}  // namespace

TEST_F(MatrixTest, FullWeightGivesTheMatrixWhateverTheParentAndTheChildrenFollow) {
    uCnsMatrix* unit = matrixOnJoint1();
    ASSERT_NE(mpModelUnit->findJoint(1)->mpConstraint, nullptr);
    for (f32 weight : {1.0f, 2.0f}) {
        unit->mBlendWeight = weight;
        for (f32 turn : {0.0f, 0.9f}) {
            mpModelUnit->findJoint(0)->mQuat = turnZ(turn);
            const KxMatrix44 world = constrained(mpModelUnit, 1);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) EXPECT_EQ(world.m[r][c], unit->mMat.m[r][c]) << weight << " " << turn;
            // Joint 3 hangs under joint 1: 0.25 along the new frame's Y.
            EXPECT_TRUE(sameVector(matrixRow(mpModelUnit->findJoint(3)->mWorldMatrix, 3),
                                   matrixRow(unit->mMat, 3) + matrixRow(unit->mMat, 1) * 0.25f));
        }
    }
}

TEST_F(MatrixTest, BelowFullWeightTheBlendRunsInTheParentsSpace) {
    uCnsMatrix* unit = matrixOnJoint1();
    const KxMatrix44 parent = constrained(mpModelUnit, 0);
    const KxMatrix44 anim = animated(mpModelUnit, *unit, 1);
    // Weight 0: the animated matrix, scale (2 from the parent) and all.
    unit->mBlendWeight = 0.0f;
    EXPECT_TRUE(sameRows(constrained(mpModelUnit, 1), anim));
    EXPECT_NEAR(std::sqrt(kxRowLengthSq(anim, 0)), 2.0f, 1e-5f);
    // Halfway: a local target of a quarter turn at the animated position
    // gives an eighth of a turn there, in the parent's frame.
    KxMatrix44 localTarget = turnedAt(kQuarterTurn, {0.0f, 0.25f, 0.0f, 0.0f});
    unit->mMat = localTarget * parent;
    unit->mBlendWeight = 0.5f;
    EXPECT_TRUE(sameRows(constrained(mpModelUnit, 1), turnedAt(kQuarterTurn * 0.5f, {0.0f, 0.25f, 0.0f, 0.0f}) * parent));
    // A root joint blends in the model's space: the model stands at
    // (10, 0, 0) turned a quarter about Z.
    mpModelUnit->findJoint(0)->mQuat = turnZ(0.0f);
    mpModelUnit->findJoint(0)->mScale = {1.0f, 1.0f, 1.0f, 0.0f};
    mpModelUnit->mPos = {10.0f, 0.0f, 0.0f, 0.0f};
    mpModelUnit->mQuat = turnZ(kQuarterTurn);
    mpModelUnit->updateLocalMatrix();
    mpModelUnit->updateWorldMatrix();
    unit->setJointNo(0);
    const KxMatrix44 model = *mpModelUnit->getJointMatrix(-1);
    unit->mMat = turnedAt(kQuarterTurn, {0.0f, 0.25f, 0.0f, 0.0f}) * model;
    EXPECT_TRUE(sameRows(constrained(mpModelUnit, 0), turnedAt(kQuarterTurn * 0.5f, {0.0f, 0.25f, 0.0f, 0.0f}) * model));
}

TEST_F(MatrixTest, TheSwitchesKeepTheJointsOwnTranslationOrAxes) {
    uCnsMatrix* unit = matrixOnJoint1();
    const KxMatrix44 anim = animated(mpModelUnit, *unit, 1);
    unit->mUseTrans = false;
    KxMatrix44 axes = unit->mMat;
    for (int c = 0; c < 4; ++c) axes.m[3][c] = anim.m[3][c];
    EXPECT_TRUE(sameRows(constrained(mpModelUnit, 1), axes));
    unit->mUseRot = false;
    EXPECT_TRUE(sameRows(constrained(mpModelUnit, 1), anim));
    unit->mUseTrans = true;
    KxMatrix44 position = anim;
    for (int c = 0; c < 4; ++c) position.m[3][c] = unit->mMat.m[3][c];
    EXPECT_TRUE(sameRows(constrained(mpModelUnit, 1), position));
    // addPosition moves the target along world X; a disabled unit leaves the joint.
    unit->mUseRot = true;
    unit->addPosition({1.0f, 0.0f, 0.0f, 0.0f}, {});
    EXPECT_TRUE(sameVector(matrixRow(constrained(mpModelUnit, 1), 3), {4.0f, -1.0f, 2.0f, 0.0f}));
    unit->mEnable = false;
    EXPECT_TRUE(sameRows(constrained(mpModelUnit, 1), anim));
}

// The model skips evaluating a joint only when the unit will overwrite all of it.
TEST_F(MatrixTest, OnlyAnEnabledFullWeightWholeMatrixReplacesTheEvaluatedOne) {
    uCnsMatrix* unit = matrixOnJoint1();
    const uModel::Joint* joint = mpModelUnit->findJoint(1);
    const auto replaces = [&] { return joint->mpConstraint->replacesWorld(joint, mpModelUnit); };
    unit->mBlendWeight = 1.0f;
    EXPECT_TRUE(replaces());
    unit->mBlendWeight = 0.5f;
    EXPECT_FALSE(replaces());
    unit->mBlendWeight = 1.0f;
    unit->mUseTrans = false;
    EXPECT_FALSE(replaces());
    unit->mUseTrans = true;
    unit->mUseRot = false;
    EXPECT_FALSE(replaces());
    unit->mUseRot = true;
    unit->mEnable = false;
    EXPECT_FALSE(replaces());
}

TEST_F(MatrixTest, StoreFirstJointNumbersAndSetupWithoutAModel) {
    uCnsMatrix embedded;
    embedded.setup(nullptr, 4, 300);
    EXPECT_EQ(embedded.getJointNo(), 4u);
    EXPECT_EQ(embedded.getPriority(), 300u);
    EXPECT_FALSE(embedded.isHooked());
    embedded.setModel(mpModelUnit);
    embedded.relink();
    EXPECT_TRUE(embedded.isHooked());
    // A number the model lacks is stored and leaves the unit unhooked.
    EXPECT_FALSE(embedded.setJointNo(40));
    EXPECT_EQ(embedded.getJointNo(), 40u);
    EXPECT_FALSE(embedded.isHooked());
    embedded.unlink();
}

TEST_F(MatrixTest, AnMtxFileBindsItsMatrixAndJoint) {
    Owned<rCnsMatrix> source(kxNew<rCnsMatrix>());
    source->mJoint = 2;
    source->mMat = turnedAt(0.3f, {1.0f, 2.0f, 3.0f, 0.0f});
    source->mPri = 40;
    source->mID = 9;
    auto* resource = requestFile<rCnsMatrix>("cns\\hold", "mtx", nModelFixture::mtxFile(source.get()));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->getRefCount(), 1);
    auto* unit = make<uCnsMatrix>();
    unit->attachModel(mpModelUnit);
    unit->setResourceParams(resource);
    EXPECT_EQ(unit->getResource(), resource);
    EXPECT_EQ(unit->getJointNo(), 2u);
    EXPECT_EQ(unit->getPriority(), 40u);
    EXPECT_EQ(unit->mID, 9u);
    EXPECT_TRUE(sameRows(constrained(mpModelUnit, 2), source->mMat, 0.0f));
    // Type 1, a joint-offset root, and a file cut short are refused.
    EXPECT_EQ(requestFile<rCnsMatrix>("cns\\type", "mtx", nModelFixture::mtxFile(source.get(), 1)), nullptr);
    Owned<rCnsJointOffset> other(kxNew<rCnsJointOffset>());
    EXPECT_EQ(requestFile<rCnsMatrix>("cns\\other", "mtx", nModelFixture::jofFile(other.get())), nullptr);
    std::vector<u8> cut = nModelFixture::mtxFile(source.get());
    cut.resize(cut.size() / 2);
    EXPECT_EQ(requestFile<rCnsMatrix>("cns\\cut", "mtx", cut), nullptr);
    unit->setResourceParams(nullptr);
    EXPECT_EQ(resource->getRefCount(), 1);
}

TEST_F(MatrixTest, TheOffsetTurnsScalesAndMovesTheJointByTheWeight) {
    uModel::Joint& root = *mpModelUnit->findJoint(0);
    root.mQuat = turnZ(0.4f);
    root.mScale = {2.0f, 2.0f, 2.0f, 0.0f};
    mpModelUnit->findJoint(1)->mQuat = turnZ(-0.3f);
    uCnsJointOffset* unit = offsetOnJoint1(0.0f);
    unit->mRot = {10.0f, 20.0f, 90.0f, 0.0f};
    unit->mScl = {3.0f, 0.5f, 2.0f, 0.0f};
    unit->mTrans = {1.0f, 2.0f, 3.0f, 0.0f};
    const KxMatrix44 anim = animated(mpModelUnit, *unit, 1);
    const KxMatrix44 parent = constrained(mpModelUnit, 0);
    // Weight 0 recomposes the joint unchanged.
    EXPECT_TRUE(sameRows(constrained(mpModelUnit, 1), anim));
    const KxMatrix44 local = anim * kxInverseOrIdentity(parent);
    const struct {
        KxVector3 rot, scl, trans;
        f32 weight;
        u32 order;
        KxMatrix44 turn;  // what multiplies the local matrix's axes
        KxVector3 move;   // what adds to its translation, in the parent's space
    } cases[] = {
        // A quarter turn about the joint's own Z, in place.
        {{0, 0, 90, 0}, {1, 1, 1, 0}, {}, 1.0f, 0, KxMatrix44::rotationZ(kQuarterTurn), {}},
        // One unit along the parent's Y (twice that in the world: the parent's scale).
        {{}, {1, 1, 1, 0}, {0, 1, 0, 0}, 1.0f, 0, KxMatrix44::identity(), {0, 1, 0, 0}},
        // Half of a scale of 3 is 2.
        {{}, {3, 1, 1, 0}, {}, 0.5f, 0, turnedAt(0.0f, {}, 1.0f), {}},
        // Half of 270 degrees is -45, the shorter arc.
        {{0, 0, 270, 0}, {1, 1, 1, 0}, {}, 0.5f, 0, KxMatrix44::rotationZ(-kQuarterTurn * 0.5f), {}},
        // Order codes pick the sequence; 7 names none and turns nothing.
        {{90, 0, 90, 0}, {1, 1, 1, 0}, {}, 1.0f, 4,
         KxMatrix44::rotationZ(kQuarterTurn) * KxMatrix44::rotationX(kQuarterTurn), {}},
        {{90, 0, 90, 0}, {1, 1, 1, 0}, {0, 0, 2, 0}, 0.5f, 7, KxMatrix44::identity(), {0, 0, 1, 0}},
    };
    for (const auto& row : cases) {
        unit->mRot = row.rot;
        unit->mScl = row.scl;
        unit->mTrans = row.trans;
        unit->mOrder = row.order;
        unit->mBlendWeight = row.weight;
        KxMatrix44 expected = row.turn * local;
        if (row.scl.x != 1.0f)
            for (int c = 0; c < 4; ++c) expected.m[0][c] *= 2.0f;
        for (int c = 0; c < 3; ++c) expected.m[3][c] = local.m[3][c] + (&row.move.x)[c];
        const KxMatrix44 world = constrained(mpModelUnit, 1);
        EXPECT_TRUE(sameRows(world, expected * parent)) << row.order << " " << row.weight;
        if (row.trans.y == 1.0f) {
            EXPECT_NEAR(std::sqrt(kxTransformDirection({0, 1, 0, 0}, parent).dot(kxTransformDirection({0, 1, 0, 0}, parent))), 2.0f, 1e-5f);
            EXPECT_TRUE(sameVector(matrixRow(world, 3) - matrixRow(anim, 3), matrixRow(parent, 1)));
        }
    }
}

TEST_F(MatrixTest, ACollapsedAxisStaysZeroUnderTheOffset) {
    mpModelUnit->findJoint(1)->mScale = {0.0f, 1.0f, 1.0f, 0.0f};
    uCnsJointOffset* unit = offsetOnJoint1(1.0f);
    // A turn about X keeps the collapsed X row out of the Y row.
    unit->mRot = {30.0f, 0.0f, 0.0f, 0.0f};
    unit->mScl = {4.0f, 2.0f, 1.0f, 0.0f};
    const KxMatrix44 world = constrained(mpModelUnit, 1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(world.m[r][c]));
    EXPECT_TRUE(sameVector(matrixRow(world, 0), {0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(std::sqrt(kxRowLengthSq(world, 1)), 2.0f, 1e-5f);
}

TEST_F(MatrixTest, AJofFileBindsItsOffsetAndIsReadByTheMatrixLoadingStep) {
    Owned<rCnsJointOffset> source(kxNew<rCnsJointOffset>());
    source->mJoint = 1;
    source->mOrder = 3;
    source->mRot = {0.0f, 0.0f, 90.0f, 0.0f};
    source->mScl = {3.0f, 1.0f, 1.0f, 0.0f};
    source->mTrans = {0.0f, 1.0f, 0.0f, 0.0f};
    source->mPri = 12;
    auto* resource = requestFile<rCnsJointOffset>("cns\\bend", "jof", nModelFixture::jofFile(source.get()));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->mOrder, 3u);
    EXPECT_TRUE(sameVector(resource->mScl, source->mScl));
    uCnsJointOffset* unit = make<uCnsJointOffset>();
    unit->attachModel(mpModelUnit);
    unit->setResourceParams(resource);
    EXPECT_EQ(unit->getJointNo(), 1u);
    EXPECT_EQ(unit->mOrder, 3u);
    EXPECT_TRUE(sameVector(unit->mRot, source->mRot));
    EXPECT_TRUE(sameVector(unit->mTrans, source->mTrans));
    EXPECT_EQ(unit->getPriority(), 12u);
    EXPECT_TRUE(unit->isHooked());
    // The properties come in their order after the base's.
    KxPropertyList list;
    unit->buildPropertyList(list);
    const char* names[] = {"mpCnsJointOffsetRes", "Joint", "mScl", "mOrder", "mRot", "mTrans"};
    const s32 first = s32(list.count()) - 6;
    for (s32 i = 0; i < 6; ++i) EXPECT_STREQ(list.get(first + i)->mName, names[i]);
    // A matrix resource is not a joint offset's.
    Owned<rCnsMatrix> matrix(kxNew<rCnsMatrix>());
    EXPECT_EQ(requestFile<rCnsJointOffset>("cns\\mat", "jof", nModelFixture::mtxFile(matrix.get())), nullptr);
    unit->setResourceParams(nullptr);
}
