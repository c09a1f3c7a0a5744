#include <gtest/gtest.h>

#include <cfloat>

#include "core/memory/KxAllocatorSlots.h"
#include "core/property/KxPropertyList.h"
#include "core/support/RecordingAllocator.h"
#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/convex/KxCollisionMpr.h"
#include "geometry/support/GeometryTestSupport.h"
#include "registry/KxAllocatorNameTable.h"
#include "registry/KxClassRegistry.h"

namespace {

void expectReset(const KxCollisionGjk::Simplex& s) {
    EXPECT_EQ(0u, s.mCount);
    EXPECT_VEC_EQ(vec(0, 0, 0), s.mClosest);
    EXPECT_VEC_EQ(vec(FLT_MAX, FLT_MAX, FLT_MAX), s.mLastPoint);
    EXPECT_EQ(0, s.mValid);
    EXPECT_EQ(1, s.mDirty);
}

TEST(KxSolverObjects, RecordsAreBuiltInTheCollisionSlot) {
    EXPECT_EQ(0u, kxCheckClassRecords([](const char* message, void*) { ADD_FAILURE() << message; }, nullptr));
    kxAssignClassAllocators();
    for (const KxDTI* record : {&KxCollisionGjk::DTI, &KxCollisionMpr::DTI}) {
        EXPECT_EQ(&KxObject::DTI, record->getParent()) << record->getName();
        EXPECT_FALSE(record->isAbstract());
        EXPECT_NE(0u, record->getSize());
        EXPECT_EQ(KX_SLOT_COLLISION, record->getAllocatorSlot()) << record->getName();
    }
    KxCollisionGjk gjk;
    KxCollisionMpr mpr;
    for (KxObject* object : {static_cast<KxObject*>(&gjk), static_cast<KxObject*>(&mpr)}) {
        KxPropertyList list;
        object->buildPropertyList(list);
        EXPECT_EQ(nullptr, list.first());  // no properties
        EXPECT_EQ(0, object->queryInteger());
        EXPECT_TRUE(object->isAlive());
    }
    EXPECT_STREQ("KxCollisionGjk", KxCollisionGjk::DTI.getName());
    EXPECT_STREQ("KxCollisionMpr", KxCollisionMpr::DTI.getName());
}

TEST(KxSolverObjects, CreateGivesTheClassDefaultsFromTheClassAllocator) {
    cRecordingAllocator recording;
    cSlotOverride slot(KX_SLOT_COLLISION, &recording);
    cRecordSlotOverride gjkSlot(KxCollisionGjk::DTI, KX_SLOT_COLLISION);
    cRecordSlotOverride mprSlot(KxCollisionMpr::DTI, KX_SLOT_COLLISION);

    KxCollisionGjk* gjk = KxCollisionGjk::create();
    ASSERT_NE(nullptr, gjk);
    EXPECT_EQ(16u, recording.mLastAlignment);
    EXPECT_EQ(0.002f, gjk->mToleranceSq);
    EXPECT_EQ(64u, gjk->mMaxIteration);
    EXPECT_EQ(0.001f, gjk->mEpaTolerance);
    EXPECT_EQ(0.001f, gjk->mSimplexTolerance);
    EXPECT_EQ(0.001f, gjk->mSimplex.mTolerance);
    EXPECT_VEC_EQ(vec(0, 0, 1), gjk->mAxis);
    expectReset(gjk->mSimplex);
    KxCollisionMpr* mpr = KxCollisionMpr::create();
    ASSERT_NE(nullptr, mpr);
    EXPECT_EQ(0.001f, mpr->mTolerance);
    EXPECT_EQ(64u, mpr->mMaxIteration);
    EXPECT_EQ(2u, recording.mAllocs);
    delete gjk;
    delete mpr;
    EXPECT_EQ(2u, recording.mFrees);

    // A stack object is only destroyed, never freed.
    {
        KxCollisionGjk onStack(0.75f, 8, 0.5f, 0.25f);
        kxDelete(&onStack, 0);
    }
    EXPECT_EQ(2u, recording.mFrees);

    recording.mRefuse = true;
    EXPECT_EQ(nullptr, KxCollisionGjk::create());
    EXPECT_EQ(nullptr, KxCollisionMpr::create());
}

TEST(KxSolverObjects, ConstructorFixesTheEmbeddedToleranceAndStackSimplicesTakeTheSetting) {
    KxCollisionGjk gjk(0.75f, 8, 0.5f, 0.25f);
    EXPECT_EQ(0.75f, gjk.mToleranceSq);
    EXPECT_EQ(8u, gjk.mMaxIteration);
    EXPECT_EQ(0.5f, gjk.mEpaTolerance);
    EXPECT_EQ(0.25f, gjk.mSimplexTolerance);
    EXPECT_EQ(0.001f, gjk.mSimplex.mTolerance);
    expectReset(gjk.mSimplex);

    KxCollisionGjk::Simplex stack;
    KxCollisionGjk::addVertex(stack, vec(1, 2, 3), vec(1, 2, 3), vec(0, 0, 0));
    KxVector3 v;
    KxCollisionGjk::solveSimplex(stack, v);
    gjk.resetStackSimplex(stack);
    expectReset(stack);
    EXPECT_EQ(0.25f, stack.mTolerance);
    stack.mTolerance = 0.5f;
    stack.reset();
    EXPECT_EQ(0.5f, stack.mTolerance);  // a reset keeps the tolerance
}

}  // namespace
