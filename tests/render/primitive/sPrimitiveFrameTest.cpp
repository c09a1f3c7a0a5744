// A headless frame with the primitive system: tags emitted on every job
// thread of a parallel group, and the system menu's group of the frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "app/support/FakeMachine.h"
#include "app/unit/sToolBase.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/primitive/PrimitiveProbe.h"
#include "render/support/HeadlessRender.h"

namespace {

constexpr u32 kThreads = 4;
constexpr u32 kTagsPerThread = 25;

// A system menu of one full-screen quad.
class sMenuTool : public sToolBase {
public:
    void drawSystemMenu(cDraw& draw) override {
        cPrim* prim = sPrimitive::getInstance()->beginScreenPrimitive(draw, 2, this);
        u8* vertices = primitiveBufferAlloc(*prim->mpBuffer, 4 * nPrim::VERTEX_BYTES);
        if (vertices == nullptr) return;
        prim->mpBuffer->commit();
        mResult = primitiveAddTag(*prim, primitiveStateWord(*prim, 1, 1, 0),
                                  primitiveSortKey(*prim, primitiveDepthKey(*prim, KxVector3{})), vertices, 4, 99);
    }
    u32 mResult = ~0u;
};

struct ParallelGroup {
    sPrimitive* mpSystem;
    std::atomic<u32> mArrived{0};
    std::atomic<bool> mTimedOut{false};
};

// Waits until every job thread holds a job, so each emits from its own
// context, then emits keys that repeat across threads.
void emitJob(void* user, void* threadContext, u32) {
    ParallelGroup& group = *static_cast<ParallelGroup*>(user);
    group.mArrived.fetch_add(1);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (group.mArrived.load() < kThreads) {
        if (std::chrono::steady_clock::now() > limit) {
            group.mTimedOut = true;
            break;
        }
        std::this_thread::yield();
    }
    cDraw& draw = *static_cast<cDraw*>(threadContext);
    for (u32 i = 0; i < kTagsPerThread; ++i) {
        emitKey(*group.mpSystem, draw, (i * 7 + draw.mThreadIndex * 3) % 20, draw.mThreadIndex);
    }
}

class sPrimitiveFrameTest : public HeadlessRender {
protected:
    sPrimitiveFrameTest() : mMachine(kThreads + 1), mpMain(kxNew<sTestedMain>()) {}
    void SetUp() override {
        HeadlessRender::SetUp();
        render().applyDisplayChanges();
        ASSERT_EQ(mpMain->getCurrentJobThreadNum(), kThreads);
    }
    void TearDown() override {
        if (render().isFrameBegun()) render().endFrame();
        HeadlessRender::TearDown();
    }

    struct MainDeleter {
        void operator()(sMain* main) const { kxDelete(main); }
    };
    FakeMachine mMachine;
    std::unique_ptr<sMain, MainDeleter> mpMain;
    sProbePrimitive mSystem;
    cDraw mThreads[kThreads];
};

TEST_F(sPrimitiveFrameTest, TagsOfEveryJobThreadAreMergedAndSharedOverTheThreads) {
    mSystem.beginFrame();
    render().beginFrame();
    cDraw& main = render().mDraw;
    cDraw::forkContexts(main, mThreads, kThreads);
    ASSERT_EQ(primitiveBeginContexts(main, mThreads, kThreads), 0u);
    for (u32 k = 0; k < kThreads; ++k) mpMain->getWorkerRecord(k).mpThreadContext = &mThreads[k];
    ParallelGroup group{&mSystem};
    for (u32 k = 0; k < kThreads; ++k) mpMain->addParallelJob(&emitJob, &group);
    mpMain->runParallelJobs(1);
    ASSERT_FALSE(group.mTimedOut) << "fewer job threads than jobs";
    EXPECT_EQ(primitiveEndContexts(main, mThreads, kThreads), 0u);

    // Descending keys; equal keys from the later context first, in emission order within one.
    std::vector<std::tuple<u32, u32, u32>> expected;  // key, context, sequence
    for (u32 k = 0; k < kThreads; ++k) {
        for (u32 i = 0; i < kTagsPerThread; ++i) expected.emplace_back((i * 7 + k * 3) % 20, k, i);
    }
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) > std::get<0>(b) : std::get<1>(a) > std::get<1>(b);
    });
    const std::vector<SharedTags> shares = mSystem.sortedShares();
    ASSERT_EQ(shares.size(), kThreads);
    std::vector<std::pair<u32, u32>> merged;
    for (u32 j = 0; j < kThreads; ++j) {
        EXPECT_EQ(shares[j].mKeys.size(), kTagsPerThread) << j;
        EXPECT_EQ(shares[j].mTag, 1);
        EXPECT_EQ(shares[j].mpDraw, &mThreads[j]) << "share j in per-thread context j";
        for (size_t i = 0; i < shares[j].mKeys.size(); ++i) merged.emplace_back(shares[j].mKeys[i], shares[j].mEmitters[i]);
    }
    ASSERT_EQ(merged.size(), expected.size());
    for (size_t i = 0; i < merged.size(); ++i) {
        EXPECT_EQ(merged[i], std::make_pair(std::get<0>(expected[i]), std::get<1>(expected[i]))) << i;
    }
    for (u32 k = 0; k < sPrimitive::CONTEXT_NUM; ++k) EXPECT_EQ(mSystem.getContext(k)->getDepth(), 0u);
}

TEST_F(sPrimitiveFrameTest, TheSystemMenuBranchOpensAndClosesItsGroup) {
    sMenuTool tool;
    for (u32 frame = 0; frame < 2; ++frame) {
        mSystem.mShares.clear();
        mSystem.beginFrame();
        render().beginFrame();
        const u32 ends = primitiveCounters().mEnds;
        render().drawFrame();
        render().endFrame();
        EXPECT_EQ(tool.mResult, 0u);
        EXPECT_EQ(primitiveCounters().mEnds, ends + 1);
        EXPECT_EQ(primitiveCounters().mLastBeginResult, 0u);
        EXPECT_EQ(primitiveCounters().mLastEndResult, 0u);
        ASSERT_EQ(mSystem.mShares.size(), 1u);
        EXPECT_EQ(mSystem.mShares[0].mpDraw, &render().mDraw);
        EXPECT_EQ(mSystem.mShares[0].mEmitters, (std::vector<u32>{99}));
        EXPECT_EQ(mSystem.mShares[0].mKeys[0] >> 27, 23u);
        EXPECT_EQ(mSystem.getContext(0)->getDepth(), 0u);
    }
}

}  // namespace
