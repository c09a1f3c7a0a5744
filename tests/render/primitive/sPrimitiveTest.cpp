#include "render/primitive/sPrimitive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/support/FakeMachine.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "core/support/RecordingAllocator.h"
#include "render/device/cDraw.h"
#include "render/primitive/PrimitiveProbe.h"
#include "render/primitive/cPrim.h"

namespace {

struct MainDeleter {
    void operator()(sMain* main) const { kxDelete(main); }
};

// A primitive system over a main system with four job threads (five
// processors), and sixteen draw contexts of thread indexes 0-15.
class sPrimitiveTest : public ::testing::Test {
protected:
    explicit sPrimitiveTest(u32 logical = 5) : mMachine(logical), mpMain(kxNew<sTestedMain>()) {
        cDraw::forkContexts(mDraw, mThreads, sPrimitive::CONTEXT_NUM);
    }
    void SetUp() override {
        ASSERT_EQ(mpMain->getCurrentJobThreadNum(), defaultJobThreads(mMachine.mProcessor.mLogical));
        mSystem.beginFrame();
    }

    cPrim& prim(u32 k) { return *mSystem.getContext(k); }

    FakeMachine mMachine;
    std::unique_ptr<sMain, MainDeleter> mpMain;
    sProbePrimitive mSystem;
    cDraw mDraw;
    cDraw mThreads[sPrimitive::CONTEXT_NUM];
};

// Eight job threads: contexts 0-7 hold tags.
class sPrimitiveWideTest : public sPrimitiveTest {
protected:
    sPrimitiveWideTest() : sPrimitiveTest(9) {}
};

TEST_F(sPrimitiveTest, ConstructionTakesTheStoresAndRegistersTheDrawingProperties) {
    EXPECT_EQ(mSystem.getLifeState(), 1u);
    EXPECT_EQ(mSystem.getContextCount(), 16u);
    EXPECT_EQ(mSystem.getTagManager()->mTagCount, 58254u);
    EXPECT_EQ(mSystem.getVertexBuffer()->mTotalSize, 0x600000u);
    EXPECT_EQ(mSystem.getRecordPool()->mTextureMax, 1025u);
    EXPECT_TRUE(mSystem.mOcclusionVTF);
    EXPECT_EQ(mSystem.mDepthDiv, 4u);
    KxPropertyList list;
    mSystem.buildPropertyList(list);
    ASSERT_EQ(list.count(), 33u);
    EXPECT_STREQ(list.get(0)->mName, "mOcclusionVTF");
    EXPECT_STREQ(list.get(9)->mName, "mPrimStencilFunc");
    EXPECT_STREQ(list.get(32)->mName, "mVirtualScrH");

    cPrimTagManager* small = kxNew<cPrimTagManager>();
    ASSERT_TRUE(small->init(100));
    EXPECT_EQ(small->mTagCount, 1u);
    kxDelete(small);

    mSystem.release();
    EXPECT_EQ(mSystem.getLifeState(), 2u);
    EXPECT_EQ(mSystem.getContext(0), nullptr);
    EXPECT_EQ(mSystem.getTagManager(), nullptr);
}

TEST_F(sPrimitiveTest, TheFrameSharesTheTagStoreOverTheJobThreadsContexts) {
    ASSERT_EQ(mSystem.beginContexts(mDraw, mThreads, 4, 1), 0u);
    for (u32 k = 4; k < 16; ++k) EXPECT_EQ(emitKey(mSystem, mThreads[k], 1, k), nPrim::RESULT_LIST_FULL) << k;
    for (u32 k = 0; k < 4; ++k) {
        EXPECT_EQ(prim(k).mpTagList->mTagSize, 14563u);
        u32 accepted = 0;
        while (emitKey(mSystem, mThreads[k], 1, k) == 0) ++accepted;
        EXPECT_EQ(accepted, 14563u) << k;
    }
    EXPECT_EQ(mSystem.endContexts(mDraw, mThreads, 4), 0u);
    u32 drawn = 0;
    for (const SharedTags& share : mSystem.mShares) drawn += u32(share.mKeys.size());
    EXPECT_EQ(drawn, 4 * 14563u);
    for (u32 k = 0; k < 16; ++k) EXPECT_EQ(prim(k).getDepth(), 0u);

    mpMain.reset();  // without a main system one context holds the whole store
    mSystem.beginFrame();
    EXPECT_EQ(prim(0).mpTagList->mTagSize, 58254u);
    EXPECT_EQ(prim(1).mpTagList->mTagSize, 0u);
}

TEST_F(sPrimitiveWideTest, GroupsMergeByDescendingKeyWithLaterContextsFirstAndShareOut) {
    cRecordingAllocator temporary;
    cSlotOverride slot(KX_SLOT_TEMPORARY, &temporary);

    // Nothing recorded: nothing drawn or allocated, every level popped.
    ASSERT_EQ(mSystem.beginContexts(mDraw, mThreads, 3, 1), 0u);
    EXPECT_EQ(mSystem.endContexts(mDraw, mThreads, 3), 0u);
    EXPECT_TRUE(mSystem.mShares.empty());
    EXPECT_EQ(temporary.mAllocs, 0u);
    for (u32 k = 0; k < 16; ++k) EXPECT_EQ(prim(k).getDepth(), 0u);

    ASSERT_EQ(mSystem.beginContexts(mDraw, mThreads, 3, 7), 0u);
    const u32 keys[][3] = {{50, 20, 5}, {40, 20, 0}, {60, 30, 0}, {0, 0, 0}};  // context 0, 2, 5, 3
    const u32 contexts[] = {0, 2, 5, 3};
    for (u32 c = 0; c < 3; ++c) {
        for (u32 key : keys[c]) {
            if (key != 0) emitKey(mSystem, mThreads[contexts[c]], key, contexts[c]);
        }
    }
    for (u32 key : {35u, 10u}) emitKey(mSystem, mThreads[3], key, 3);
    // Ten tags over three shares: 3, 3 and 4.
    emitKey(mSystem, mThreads[1], 1, 1);
    EXPECT_EQ(mSystem.endContexts(mDraw, mThreads, 3), 0u);
    const std::vector<SharedTags> shares = mSystem.sortedShares();
    ASSERT_EQ(shares.size(), 3u);
    std::vector<u32> merged, emitters;
    std::vector<size_t> sizes;
    for (const SharedTags& share : shares) {
        EXPECT_EQ(share.mTag, 7);
        sizes.push_back(share.mKeys.size());
        merged.insert(merged.end(), share.mKeys.begin(), share.mKeys.end());
        emitters.insert(emitters.end(), share.mEmitters.begin(), share.mEmitters.end());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{3, 3, 4}));
    EXPECT_EQ(merged, (std::vector<u32>{60, 50, 40, 35, 30, 20, 20, 10, 5, 1}));
    EXPECT_EQ(emitters[5], 2u) << "equal keys: the later context first";
    EXPECT_EQ(emitters[6], 0u);
    EXPECT_EQ(temporary.mAllocs, temporary.mFrees);
    for (u32 k = 0; k < 16; ++k) EXPECT_EQ(prim(k).getDepth(), 0u);
}

TEST_F(sPrimitiveWideTest, EqualKeysFromContextsTwoAndFiveComeOutWithFiveFirst) {
    ASSERT_EQ(mSystem.beginContexts(mDraw, mThreads, 4, 1), 0u);
    emitKey(mSystem, mThreads[2], 0x100, 2);
    emitKey(mSystem, mThreads[5], 0x100, 5);
    EXPECT_EQ(mSystem.endContexts(mDraw, mThreads, 1), 0u);
    ASSERT_EQ(mSystem.mShares.size(), 1u);
    EXPECT_EQ(mSystem.mShares[0].mEmitters, (std::vector<u32>{5, 2}));
}

TEST_F(sPrimitiveTest, OneContextGroupsSortStablyAndNestUpToFiveLevels) {
    // Keys 5 (A), 9, 5 (B), 7 come out 9, 7, 5 (A), 5 (B).
    ASSERT_EQ(mSystem.beginContexts(mDraw, nullptr, 0, 2), 0u);
    const u32 keys[] = {5, 9, 5, 7};
    for (u32 i = 0; i < 4; ++i) emitKey(mSystem, mDraw, keys[i], i);
    ASSERT_EQ(mSystem.beginContexts(mDraw, nullptr, 0, 3), 0u);
    emitKey(mSystem, mDraw, 100, 9);
    EXPECT_EQ(mSystem.endContexts(mDraw, nullptr, 0), 0u);  // only the inner level's tag
    EXPECT_EQ(mSystem.endContexts(mDraw, nullptr, 0), 0u);
    ASSERT_EQ(mSystem.mShares.size(), 2u);
    EXPECT_EQ(mSystem.mShares[0].mKeys, (std::vector<u32>{100}));
    EXPECT_EQ(mSystem.mShares[0].mTag, 3);
    EXPECT_EQ(mSystem.mShares[1].mKeys, (std::vector<u32>{9, 7, 5, 5}));
    EXPECT_EQ(mSystem.mShares[1].mEmitters, (std::vector<u32>{1, 3, 0, 2}));
    EXPECT_EQ(mSystem.endContexts(mDraw, nullptr, 0), nPrim::RESULT_STACK_EMPTY);

    // A sixth level fails (9 alone, 1 for all) and leaves the open levels' tags.
    for (u8 tag = 1; tag <= 5; ++tag) ASSERT_EQ(mSystem.beginContexts(mDraw, nullptr, 0, tag), 0u);
    emitKey(mSystem, mDraw, 42, 0);
    EXPECT_EQ(mSystem.beginContexts(mDraw, nullptr, 0, 6), nPrim::RESULT_STACK_FULL);
    EXPECT_EQ(mSystem.beginContexts(mDraw, mThreads, 4, 6), 1u);
    EXPECT_EQ(prim(0).currentCount(), 1u);
    EXPECT_EQ(prim(0).currentTag(), 5);
}

TEST_F(sPrimitiveTest, WithoutTemporaryMemoryAGroupDropsItsTagsAndPopsEveryLevel) {
    cRecordingAllocator temporary;
    temporary.mRefuse = true;
    cSlotOverride slot(KX_SLOT_TEMPORARY, &temporary);
    for (u32 count : {0u, 4u}) {
        ASSERT_EQ(mSystem.beginContexts(mDraw, mThreads, count, 1), 0u);
        emitKey(mSystem, mDraw, 1, 0);
        EXPECT_EQ(mSystem.endContexts(mDraw, mThreads, count), 0u) << count;
        EXPECT_TRUE(mSystem.mShares.empty());
        for (u32 k = 0; k < 16; ++k) EXPECT_EQ(prim(k).getDepth(), 0u);
        EXPECT_EQ(prim(0).mpTagList->getTotal(), 0u);
    }
}

TEST_F(sPrimitiveTest, BatchesTakeTheirKindAndOwnerKey) {
    struct Case {
        bool screen;
        u32 value;
        u32 kind;
    } cases[] = {{true, 2, 23}, {true, 0, 17}, {true, 1, 17}, {true, 3, 17}, {false, 35, 3}, {false, 21, 21}};
    for (const Case& c : cases) {
        cPrim* p = c.screen ? mSystem.beginScreenPrimitive(mThreads[2], c.value, reinterpret_cast<void*>(0x4000))
                            : mSystem.beginPrimitive(mThreads[2], c.value, reinterpret_cast<void*>(0x4000));
        ASSERT_EQ(p, &prim(2));
        EXPECT_EQ(p->mKind, c.kind) << c.value;
        EXPECT_EQ(p->mOwnerKey, 0x40u);
    }
}

TEST(sPrimitiveStoreTest, VertexChunksAreCutFromTheRestAndRecordBlocksEndAtTheCapacity) {
    sPrimitive system(nPrim::VERTEX_CHUNK + 100, 72 * 16);
    cPrimBuffer buffer;
    primitiveAllocVertices(buffer, nPrim::VERTEX_CHUNK);
    EXPECT_EQ(buffer.mCapacity, nPrim::VERTEX_CHUNK);
    primitiveAllocVertices(buffer, nPrim::VERTEX_CHUNK);
    EXPECT_EQ(buffer.mCapacity, 100u);
    EXPECT_EQ(buffer.mpWrite, system.getVertexBuffer()->mpBase + nPrim::VERTEX_CHUNK);
    primitiveAllocVertices(buffer, nPrim::VERTEX_CHUNK);
    EXPECT_EQ(buffer.mCapacity, 0u);
    EXPECT_EQ(buffer.mpWrite, nullptr);

    cPrimTexHandle block;
    std::vector<u32> starts;
    for (int i = 0; i < 17; ++i) {
        primitiveAllocBatch(block);
        starts.push_back(block.mBaseIndex);
        if (block.mBaseIndex == 961) {
            EXPECT_EQ(block.mCapacity, 64u);
        }
    }
    EXPECT_EQ(starts[0], 1u);
    EXPECT_EQ(starts[1], 65u);
    EXPECT_EQ(starts[2], 129u);
    EXPECT_EQ(starts[15], 961u);
    EXPECT_EQ(starts[16], 0u);  // 1,025: none left
    EXPECT_EQ(block.mCapacity, 0u);
}

}  // namespace
