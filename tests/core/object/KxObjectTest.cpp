#include "core/object/KxObject.h"

#include <gtest/gtest.h>

#include "core/object/KxDefineClass.h"
#include "core/support/RecordingAllocator.h"

namespace {

// Slots no part of the engine uses.
constexpr u32 kSlotA = 40;
constexpr u32 kSlotB = 41;

int gShapesAlive = 0;

class cTestShape : public KxObject {
    KX_DECLARE_CLASS(cTestShape)

public:
    cTestShape() { ++gShapesAlive; }
    ~cTestShape() override { --gShapesAlive; }
    u64 mPayload[3] = {};
};

class cTestCircle : public cTestShape {
    KX_DECLARE_CLASS(cTestCircle)

public:
    f32 mRadius = 1.0f;
};

class cTestUnrelated : public KxObject {
    KX_DECLARE_CLASS(cTestUnrelated)
};

class cTestTwinQ : public KxObject {
    KX_DECLARE_CLASS(cTestTwinQ)
};

class cTestTwinV : public KxObject {
    KX_DECLARE_CLASS(cTestTwinV)
};

}  // namespace

KX_DEFINE_CLASS(cTestShape, KxObject, 0);
KX_DEFINE_CLASS(cTestCircle, cTestShape, 0);
KX_DEFINE_CLASS_NO_CREATE(cTestUnrelated, KxObject, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NAMED(cTestTwinQ, "cTestTwin", KxObject, 0);
KX_DEFINE_CLASS_NAMED(cTestTwinV, "cTestTwin", KxObject, 0);

namespace {

// Shapes in slot A, circles in slot B.
class KxObjectTest : public ::testing::Test {
protected:
    cRecordingAllocator mA;
    cRecordingAllocator mB;
    cSlotOverride mSlotA{kSlotA, &mA};
    cSlotOverride mSlotB{kSlotB, &mB};
    cRecordSlotOverride mShapeSlot{cTestShape::DTI, kSlotA};
    cRecordSlotOverride mCircleSlot{cTestCircle::DTI, kSlotB};
};

}  // namespace

TEST_F(KxObjectTest, RegistrationBuildsTheRecords) {
    EXPECT_EQ(cTestCircle::DTI.getParent(), &cTestShape::DTI);
    EXPECT_EQ(cTestShape::DTI.getParent(), &KxObject::DTI);
    EXPECT_EQ(cTestCircle::DTI.getSize(), sizeof(cTestCircle));
    EXPECT_EQ(cTestCircle::DTI.getId(), KxDTI::idFromName("cTestCircle"));
    EXPECT_EQ(KxDTI::findById(cTestCircle::DTI.getId()), &cTestCircle::DTI);
    EXPECT_EQ(kxClassRoot.findByName("cTestCircle"), &cTestCircle::DTI);
    EXPECT_TRUE(cTestUnrelated::DTI.isAbstract());
}

TEST_F(KxObjectTest, CreateTakesATaggedBlockFromTheSlotAllocator) {
    cTestCircle* circle = kxNew<cTestCircle>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(mB.mAllocs, 1u);
    EXPECT_EQ(mB.mLastSize, sizeof(cTestCircle));
    EXPECT_EQ(mB.mLastAlignment, 16u);
    EXPECT_EQ(mB.mLastTag, cTestCircle::DTI.getId());
    EXPECT_EQ(circle->getDTI(), &cTestCircle::DTI);
    EXPECT_EQ(circle->mRadius, 1.0f);
    delete circle;
    EXPECT_EQ(mB.mFrees, 1u);
    EXPECT_EQ(mA.mAllocs + mA.mFrees, 0u);
}

TEST_F(KxObjectTest, ReplacingASlotRedirectsLaterCreations) {
    cRecordingAllocator replacement;
    KxObject* before = cTestCircle::DTI.newInstance();
    {
        cSlotOverride replaced{kSlotB, &replacement};
        KxObject* after = cTestCircle::DTI.newInstance();
        EXPECT_EQ(replacement.mAllocs, 1u);
        kxDelete(after);
        EXPECT_EQ(replacement.mFrees, 1u);
    }
    EXPECT_EQ(mB.mAllocs, 1u);
    kxDelete(before);
    EXPECT_EQ(mB.mFrees, 1u);
}

TEST_F(KxObjectTest, RefusedAllocationCreatesNothing) {
    mB.mRefuse = true;
    const int alive = gShapesAlive;
    EXPECT_EQ(kxNew<cTestCircle>(), nullptr);
    EXPECT_EQ(gShapesAlive, alive);
}

TEST_F(KxObjectTest, DeleteFlagsDecideWhetherTheBlockIsFreed) {
    struct Case {
        u32 flags;
        bool freed;
    };
    for (const Case c : {Case{0, false}, Case{KX_DELETE_FREE, true}, Case{KX_DELETE_FREE | KX_DELETE_KEEP_MEMORY, false},
                         Case{KX_DELETE_KEEP_MEMORY, false}}) {
        const u32 frees = mB.mFrees;
        const int alive = gShapesAlive;
        KxObject* circle = cTestCircle::DTI.newInstance();
        ASSERT_NE(circle, nullptr);
        void* block = mB.mpLastBlock;
        kxDelete(circle, c.flags);
        EXPECT_EQ(gShapesAlive, alive) << c.flags;  // destroyed in every case
        EXPECT_EQ(mB.mFrees - frees, c.freed ? 1u : 0u) << c.flags;
        if (!c.freed) {
            mB.free(block);
        }
    }
    // The circle's own class decides, not the base class in slot A.
    EXPECT_EQ(mA.mFrees, 0u);
}

TEST_F(KxObjectTest, PlainObjectsComeFromTheGlobalSlotUntagged) {
    cRecordingAllocator global;
    cSlotOverride slot{KX_SLOT_GLOBAL, &global};
    EXPECT_TRUE(KxObject::DTI.isAbstract());  // and creatable all the same
    KxObject* object = KxObject::DTI.newInstance();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(global.mLastSize, sizeof(KxObject));
    EXPECT_EQ(global.mLastTag, 0u);
    kxDelete(object);
    EXPECT_EQ(global.mFrees, 1u);
    kxDelete(nullptr);
}

TEST_F(KxObjectTest, IsKindOfFollowsTheParentsByNameAddress) {
    cTestCircle circle;
    cTestShape shape;
    EXPECT_TRUE(circle.isKindOf(&KxObject::DTI));
    EXPECT_TRUE(circle.isKindOf(&cTestShape::DTI));
    EXPECT_TRUE(circle.isKindOf(&cTestCircle::DTI));
    EXPECT_FALSE(shape.isKindOf(&cTestCircle::DTI));
    EXPECT_FALSE(circle.isKindOf(&cTestUnrelated::DTI));

    static constexpr char copiedName[] = "cTestCircle";
    const KxDTI sameText{copiedName, &cTestShape::DTI, 16, 0, 0, 0};
    EXPECT_FALSE(circle.isKindOf(&sameText));

    // Each definition keeps its own copy of a shared name.
    EXPECT_EQ(cTestTwinQ::DTI.getId(), cTestTwinV::DTI.getId());
    EXPECT_NE(cTestTwinQ::DTI.getName(), cTestTwinV::DTI.getName());
    cTestTwinV twin;
    EXPECT_FALSE(twin.isKindOf(&cTestTwinQ::DTI));
}

TEST_F(KxObjectTest, KindCastAnswersTheObjectOnlyForItsClassAndBases) {
    cTestCircle circle;
    cTestShape shape;
    KxObject* asRoot = &circle;
    EXPECT_EQ(kxCast<cTestCircle>(asRoot), &circle);
    EXPECT_EQ(kxCast<cTestShape>(asRoot), static_cast<cTestShape*>(&circle));
    EXPECT_EQ(kxCast<cTestCircle>(static_cast<KxObject*>(&shape)), nullptr);
    EXPECT_EQ(kxCast<cTestUnrelated>(asRoot), nullptr);
    EXPECT_EQ(kxCast<cTestCircle>(static_cast<KxObject*>(nullptr)), nullptr);

    const KxObject* constRoot = &circle;
    static_assert(std::is_same_v<decltype(kxCast<cTestCircle>(constRoot)), const cTestCircle*>);
    EXPECT_EQ(kxCast<cTestCircle>(constRoot), &circle);
}

TEST_F(KxObjectTest, RootOperationsAnswerTheirDefaults) {
    cTestCircle circle;
    const KxObject plain{};
    EXPECT_EQ(circle.queryInteger(), 0);
    EXPECT_EQ(plain.queryInteger(), 0);
    EXPECT_TRUE(circle.isAlive());
    EXPECT_EQ(plain.getDTI(), &KxObject::DTI);
    EXPECT_EQ(cTestUnrelated::DTI.newInstance(), nullptr);
}

TEST(KxEmptyFunctions, FitEveryCallbackSignature) {
    void (*onEvent)(int, const char*) = kxDoNothing;
    onEvent(1, "x");
    int (*query)(void*) = kxReturnZero;
    EXPECT_EQ(query(nullptr), 0);
    KxObject* (*create)(const KxDTI&) = kxReturnZero;
    EXPECT_EQ(create(KxObject::DTI), nullptr);
    bool (*check)() = kxReturnZero;
    EXPECT_FALSE(check());
}
