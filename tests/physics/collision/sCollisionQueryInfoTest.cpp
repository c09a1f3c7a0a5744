// The query records: their class tree, no-hit state, callbacks and bounds.
#include <gtest/gtest.h>

#include <cfloat>

#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/collision/sCollisionQueryInfo.h"
#include "physics/static/SbcScene.h"

namespace nQueryInfoTest {

using Info = sCollision;

KxVector3 v3(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

TEST(sCollisionQueryInfo, EveryKindIsMadeThroughItsOwnRecordUnderItsParent) {
    struct Kind {
        KxDTI* record;
        KxDTI* parent;
    };
    const Kind kinds[] = {
        {&Info::ScrCollisionInfoBase::DTI, &KxObject::DTI},
        {&Info::ScrCollisionInfo::DTI, &Info::ScrCollisionInfoBase::DTI},
        {&Info::ScrCollisionInfoFind::DTI, &Info::ScrCollisionInfo::DTI},
        {&Info::ScrCollisionInfoCastConvex::DTI, &Info::ScrCollisionInfoFind::DTI},
        {&Info::ScrCollisionInfoAdjustPosition::DTI, &Info::ScrCollisionInfoCastConvex::DTI},
        {&Info::ScrCollisionInfoGetAreaPoly::DTI, &Info::ScrCollisionInfo::DTI},
        {&Info::ScrCollisionInfoOriginal::DTI, &Info::ScrCollisionInfo::DTI},
        {&Info::ScrCollisionInfoPreTraverse::DTI, &Info::ScrCollisionInfo::DTI},
        {&Info::ScrCollisionInfoFind4::DTI, &Info::ScrCollisionInfoBase::DTI},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.record->getName());
        EXPECT_EQ(kind.record->getParent(), kind.parent);
        SbcOwned<KxObject> made(kind.record->newInstance());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getDTI(), kind.record) << "its own record, not its parent's";
        const auto& base = static_cast<const Info::ScrCollisionInfoBase&>(*made);
        EXPECT_EQ(base.mHit.mBodyHandle, -1);
        EXPECT_EQ(base.mHit.mTriangleIndex, -1);
        EXPECT_EQ(base.mpParam, nullptr);
    }
    SbcOwned<KxObject> find4(Info::ScrCollisionInfoFind4::DTI.newInstance());
    EXPECT_FALSE(find4->isKindOf(&Info::ScrCollisionInfo::DTI)) << "built like ScrCollisionInfo, not one";
    EXPECT_EQ(sizeof(Info::ScrCollisionInfoFind4), sizeof(Info::ScrCollisionInfo));
}

TEST(sCollisionQueryInfo, ARecordThatFoundNothingHoldsTheLargestFloats) {
    KxGeomSphere sphere;
    Info::ScrCollisionInfoAdjustPosition record(v3(1, 2, 3), v3(0, -1, 0), &sphere, &sphere, nullptr, 0.1f, 1);
    EXPECT_EQ(record.mHitTime, FLT_MAX);
    EXPECT_EQ(record.mBestSeparation, FLT_MAX);
    EXPECT_EQ(record.mShapeTime, FLT_MAX);
    EXPECT_EQ(record.mProbeTime, FLT_MAX);
    EXPECT_EQ(record.mHitDistance, FLT_MAX);
    EXPECT_EQ(record.mSeparation, FLT_MAX);
    EXPECT_EQ(record.mIsHit, 0u);
    EXPECT_EQ(record.mShapePending + record.mProbePending + record.mStepState, 0);
    EXPECT_EQ(record.mLocalStartPos.y, 2.0f);
    EXPECT_EQ(record.mLocalMoveVec.y, -1.0f);
    EXPECT_EQ(record.mSkin, 0.1f);
    EXPECT_EQ(record.mEnableVertical, 1u);

    // A reset after a hit returns the hit fields and flags, not the contact.
    record.mHitTime = record.mBestSeparation = record.mHitDistance = 0.5f;
    record.mIsHit = record.mContactFlag = record.mOverlapFlag = 1;
    record.mSeparation = -0.2f;
    record.resetResult();
    EXPECT_EQ(record.mHitTime, FLT_MAX);
    EXPECT_EQ(record.mBestSeparation, FLT_MAX);
    EXPECT_EQ(record.mHitDistance, FLT_MAX);
    EXPECT_EQ(record.mIsHit + record.mContactFlag + record.mOverlapFlag, 0);
    EXPECT_EQ(record.mSeparation, -0.2f);
}

struct OriginalCalls {
    int steps = 0;
    int hits = 0;
    u64 value = 0;
};
s32 originalHit(void* user, const sCollision::SbcInfo&, u64 value, s32 argument) {
    auto& calls = *static_cast<OriginalCalls*>(user);
    ++calls.hits;
    calls.value = value;
    return argument * 2;
}
void originalStep(void* user, void*, u64 value, void*) {
    auto& calls = *static_cast<OriginalCalls*>(user);
    ++calls.steps;
    calls.value = value;
}

TEST(sCollisionQueryInfo, OriginalCallsItsCallbacksOnlyWithAUser) {
    OriginalCalls calls;
    const sCollision::SbcInfo hit;
    Info::ScrCollisionInfoOriginal none(nullptr, originalHit, originalStep, 7);
    none.callStep(nullptr);
    Info::ScrCollisionInfoOriginal noStep(&calls, originalHit, nullptr, 7);
    noStep.callStep(nullptr);
    EXPECT_EQ(calls.steps, 0);
    Info::ScrCollisionInfoOriginal both(&calls, originalHit, originalStep, 9);
    both.callStep(nullptr);
    EXPECT_EQ(calls.steps, 1);
    EXPECT_EQ(both.callHit(hit, 21), 42);
    EXPECT_EQ(calls.value, 9u);
}

TEST(sCollisionQueryInfo, SweptBoundsCoverSpheresAndCapsulesAndLeaveBoxesAlone) {
    KxGeomSphere sphere;
    sphere.mSphere = {{0, 0, 0}, 1};
    Info::ScrCollisionInfo query(v3(1, 0, 0), v3(0, 2, 0), &sphere, &sphere);
    KxAABB box{v3(9, 9, 9), v3(9, 9, 9)};
    query.getSweptBounds(box);
    const KxAABB sphereBox{v3(-0.01f, -1.01f, -1.01f), v3(2.01f, 3.01f, 1.01f)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((&box.minpos.x)[i], (&sphereBox.minpos.x)[i], 1e-6f);
        EXPECT_NEAR((&box.maxpos.x)[i], (&sphereBox.maxpos.x)[i], 1e-6f);
    }

    KxGeomCapsule capsule;
    capsule.mCapsule = {v3(0, 0, 0), v3(0, 0, 4), 0.5f};
    query.setGeometries(&capsule, &capsule);
    query.getSweptBounds(box);
    EXPECT_FLOAT_EQ(box.minpos.x, 1 - 0.501f);
    EXPECT_FLOAT_EQ(box.maxpos.y, 2.501f);
    EXPECT_FLOAT_EQ(box.maxpos.z, 4.501f);

    KxGeomOBB oriented;
    query.setGeometries(&oriented, &oriented);
    const KxAABB before = box;
    query.getSweptBounds(box);
    EXPECT_EQ(box.minpos.x, before.minpos.x);
    EXPECT_EQ(box.maxpos.z, before.maxpos.z);
}

TEST(sCollisionQueryInfo, TheWorldHitNormalTurnsWithAFlaggedMatrix) {
    Info::ScrCollisionInfoFind find;
    find.mHitNormal = v3(0, 2, 0);
    sCollision::SbcInfo hit;
    KxVector3 out;
    find.getWorldHitNormal(out, hit);
    EXPECT_EQ(out.y, 2.0f) << "no matrix: unchanged";
    const KxMatrix44 turn = KxMatrix44::rotationZ(1.5707963f);
    hit.mpWorldMatrix = &turn;
    find.getWorldHitNormal(out, hit);
    EXPECT_EQ(out.y, 2.0f) << "the flag clear: unchanged";
    hit.mFlgMatrix = 1;
    find.getWorldHitNormal(out, hit);
    EXPECT_NEAR(out.x, -1.0f, 1e-6f);
    EXPECT_NEAR(out.y, 0.0f, 1e-6f);
}

}  // namespace nQueryInfoTest
