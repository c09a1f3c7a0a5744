// The actor model on the generated figure: the position and angle offsets
// that reach only the matrices, the joint-constraint records (attaching,
// freeing, copying the parent unit's matrices) and the montage, called only
// through the interface its class implements.
#include <gtest/gtest.h>

#include <cmath>

#include "app/resource/cResource.h"
#include "core/object/KxDefineClass.h"
#include "model/animated/FigureTestSupport.h"
#include "model/units/uActorModel.h"

namespace {

// A montage that notes what it was applied with.
class MontageProbe : public cResource, public uActorModelMontage {
    KX_DECLARE_CLASS(MontageProbe)

public:
    void applyMontage(uActorModel* model, u32 montageNo) override {
        mpModel = model;
        mMontageNo = montageNo;
        ++mCalls;
    }

    uActorModel* mpModel = nullptr;
    u32 mMontageNo = 0;
    u32 mCalls = 0;
};

KxVector3 translationOf(const KxMatrix44& m) { return {m.m[3][0], m.m[3][1], m.m[3][2], 0.0f}; }

class ActorModelTest : public FigureTest {
protected:
    uActorModel* makeActor() {
        uActorModel* actor = kxNew<uActorModel>();
        mUnits.push_back(actor);
        actor->setBeFlag(cUnit::BE_ALIVE);
        actor->setModel(mpModel);
        return actor;
    }
};

}  // namespace

KX_DEFINE_CLASS(MontageProbe, cResource, 0);

TEST_F(ActorModelTest, LayersStartPausedWithTheActorsRootAttributes) {
    uActorModel* actor = makeActor();
    for (u32 i = 0; i < uModel::LAYER_NUM; ++i) EXPECT_EQ(actor->getMotionLayer(i).mAttr, 0x2090u) << i;
    for (u32 i = 0; i < uActorModel::CONSTRAINT_NUM; ++i) {
        EXPECT_EQ(actor->getConstraint(i).getOwner(), actor);
        EXPECT_EQ(actor->getConstraint(i).getJntNo(), 255u);
    }
}

TEST_F(ActorModelTest, OffsetsReachTheMatricesButNotThePositionOrRotation) {
    uActorModel* actor = makeActor();
    actor->mPos = KxVector3{1.0f, 0.0f, 0.0f, 0.0f};
    actor->setAngle(KxVector3{0.0f, 0.5f, 0.0f, 0.0f});
    // Zero offsets: the world matrix is the unit's own.
    actor->move();
    EXPECT_TRUE(sameVector(translationOf(actor->worldMatrix()), KxVector3{1.0f, 0.0f, 0.0f, 0.0f}));
    actor->mOffsetPos = KxVector3{0.0f, 2.0f, 0.0f, 0.0f};
    actor->mOffsetAngle = KxVector3{0.0f, 0.25f, 0.0f, 0.0f};
    actor->move();
    EXPECT_TRUE(sameVector(actor->mPos, KxVector3{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(sameVector(actor->getAngle(), KxVector3{0.0f, 0.5f, 0.0f, 0.0f}));
    const KxMatrix44& world = actor->worldMatrix();
    EXPECT_TRUE(sameVector(translationOf(world), KxVector3{1.0f, 2.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(world.m[0][0], std::cos(0.75f), 1e-5f);
    // The skeleton carries the offsets too: the hips sit 1 above the unit.
    EXPECT_TRUE(sameVector(translationOf(actor->findJoint(HIPS)->mWorldMatrix), KxVector3{1.0f, 3.0f, 0.0f, 0.0f}));
}

TEST_F(ActorModelTest, AJointHoldsTheLastRecordAndReassigningAnyFreesIt) {
    uActorModel* actor = makeActor();
    uActorModel::Constraint& first = actor->getConstraint(0);
    uActorModel::Constraint& second = actor->getConstraint(1);
    first.setJntNo(SPINE);
    EXPECT_EQ(joint(SPINE).mpConstraint, nullptr);  // the figure test's unit is another model
    EXPECT_EQ(actor->findJoint(SPINE)->mpConstraint, &first);
    EXPECT_NE(actor->mMotionCalcFlag & uModel::CALC_CONSTRAINTS, 0u);
    first.setJntNo(SPINE);  // the same number again keeps it attached
    EXPECT_EQ(actor->findJoint(SPINE)->mpConstraint, &first);
    second.setJntNo(SPINE);
    EXPECT_EQ(actor->findJoint(SPINE)->mpConstraint, &second);
    first.setJntNo(HEAD);
    EXPECT_EQ(actor->findJoint(SPINE)->mpConstraint, nullptr);
    EXPECT_EQ(actor->findJoint(HEAD)->mpConstraint, &first);
    // A number the model lacks detaches and attaches nothing.
    first.setJntNo(200);
    EXPECT_EQ(actor->findJoint(HEAD)->mpConstraint, nullptr);
    EXPECT_EQ(first.getJntNo(), 200u);
    // A record without an owner only stores the number.
    uActorModel::Constraint* lone = kxNew<uActorModel::Constraint>();
    ASSERT_NE(lone, nullptr);
    lone->setJntNo(SPINE);
    EXPECT_EQ(lone->getJntNo(), u32(SPINE));
    kxDelete(lone);
}

TEST_F(ActorModelTest, RecordsCopyTheParentUnitsMatricesIntoTheirJoints) {
    uActorModel* actor = makeActor();
    actor->getConstraint(0).setJntNo(SPINE);
    actor->move();
    // No parent unit: the spine keeps its evaluated matrix (1.5 above the unit).
    EXPECT_TRUE(sameVector(translationOf(actor->findJoint(SPINE)->mWorldMatrix), KxVector3{0.0f, 1.5f, 0.0f, 0.0f}));
    mpUnit->setBeFlag(cUnit::BE_ALIVE);
    mpUnit->mPos = KxVector3{5.0f, 0.0f, 0.0f, 0.0f};
    mpUnit->move();
    actor->setParent(mpUnit, -1);
    struct Case {
        u32 parentJoint;
        KxVector3 expected;
    };
    // 255: the parent model's own world matrix; the head: its joint matrix.
    for (const Case& c : {Case{255, {5.0f, 0.0f, 0.0f, 0.0f}}, Case{HEAD, {5.0f, 2.0f, 0.0f, 0.0f}}}) {
        SCOPED_TRACE(c.parentJoint);
        actor->getConstraint(0).mParentJntNo = c.parentJoint;
        actor->move();
        EXPECT_TRUE(sameVector(translationOf(actor->findJoint(SPINE)->mWorldMatrix), c.expected));
        // The spine's children follow the matrix the record left.
        EXPECT_TRUE(sameVector(translationOf(actor->findJoint(HEAD)->mWorldMatrix),
                               KxVector3{c.expected.x, c.expected.y + 0.5f, 0.0f, 0.0f}));
    }
}

TEST_F(ActorModelTest, MontageIsAppliedOnlyThroughItsInterface) {
    uActorModel* actor = makeActor();
    // A resource whose class does not implement the interface is held, never called.
    actor->setMontage(mpModel);
    actor->move();
    EXPECT_EQ(actor->getMontage(), mpModel);
    MontageProbe* probe = kxNew<MontageProbe>();
    ASSERT_NE(probe, nullptr);
    actor->setMontage(probe);
    actor->mMontageNo = 7;
    actor->move();
    EXPECT_EQ(probe->mCalls, 1u);
    EXPECT_EQ(probe->mpModel, actor);
    EXPECT_EQ(probe->mMontageNo, 7u);
    EXPECT_EQ(probe->getRefCount(), 2);
    actor->setMontage(nullptr);
    EXPECT_EQ(probe->getRefCount(), 1);
    kxDelete(probe);
}
