// The frame cycle, frame memory and display changes on the headless layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/gpu/Factory.h"
#include "platform/gpu/SwapChain.h"
#include "platform/os/Thread.h"
#include "render/device/sRender.h"
#include "render/objects/DrawResource.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/support/HeadlessRender.h"

namespace {

// Every wait of the frame handshake gives up after five seconds.
class FrameTest : public HeadlessRender {
protected:
    void SetUp() override {
        sRender::setHandshakeLimit(5000);
        HeadlessRender::SetUp();
    }
    void TearDown() override {
        HeadlessRender::TearDown();
        sRender::setHandshakeLimit(nOs::kInfinite);
    }
};

// A call log written by the executing thread and the test.
struct CallLog {
    std::mutex mLock;
    std::vector<std::string> mCalls;
    // While set, an execution waits (at most 30 seconds, far beyond any
    // frame budget even on a loaded machine) until it is cleared.
    std::atomic<bool> mHold{false};
    void add(const std::string& call) {
        std::lock_guard<std::mutex> guard(mLock);
        mCalls.push_back(call);
    }
    static void onExecute(void* user, u32 parity, u32 frame) {
        CallLog* log = static_cast<CallLog*>(user);
        for (u32 ms = 0; log->mHold.load() && ms < 30000; ++ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        log->add("execute parity " + std::to_string(parity) + " during frame " + std::to_string(frame));
    }
};

}  // namespace

TEST_F(FrameTest, BumpAllocationFailsAtExactCapacityAndStaysFailed) {
    render().applyDisplayChanges();
    render().beginFrame();
    struct Region {
        const char* mName;
        u32 mCapacity;
        void* (*mAlloc)(sRender&, u32);
    };
    const Region regions[] = {
        {"command", render().mDrawBufferSize, [](sRender& r, u32 n) { return r.allocCommandMemory(n); }},
        {"vertex", render().mTempVertexBufSize, [](sRender& r, u32 n) { return r.allocVertexMemory(n); }},
        {"index", render().mTempIndexBufSize, [](sRender& r, u32 n) { return static_cast<void*>(r.allocIndexMemory(n)); }},
    };
    for (const Region& region : regions) {
        SCOPED_TRACE(region.mName);
        render().mDrawBufferPt = render().mTempVertexBufPt = render().mTempIndexBufPt = 0;
        void* first = region.mAlloc(render(), 16);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(region.mAlloc(render(), region.mCapacity - 16), nullptr) << "an exact fit fails";
        EXPECT_EQ(region.mAlloc(render(), 1), nullptr) << "a failed region stays failed";
        render().mDrawBufferPt = render().mTempVertexBufPt = render().mTempIndexBufPt = 0;
        EXPECT_NE(region.mAlloc(render(), region.mCapacity - 1), nullptr) << "one less fits";
        // Requests near the 32-bit limit neither wrap nor succeed.
        render().mDrawBufferPt = render().mTempVertexBufPt = render().mTempIndexBufPt = 8;
        EXPECT_EQ(region.mAlloc(render(), 0xFFFFFFFCu), nullptr);
    }
    render().endFrame();
    EXPECT_EQ(render().allocVertexMemory(16), nullptr) << "no vertex memory outside the open frame";
    EXPECT_EQ(render().allocIndexMemory(16), nullptr);
}

TEST_F(FrameTest, ReserveHidesTheLastBytesOfEachCommandBuffer) {
    const u32 size = render().mDrawBufferSize;
    for (u32 parity = 0; parity < 2; ++parity) {
        const u8* buffer = render().getCommandBuffer(parity);
        EXPECT_TRUE(render().isFrameCommandMemory(buffer + size - 1));
        EXPECT_FALSE(render().isFrameCommandMemory(buffer + size));
        render().openFrameReserve();
        EXPECT_FALSE(render().isFrameCommandMemory(buffer + size - sRender::FRAME_RESERVE));
        EXPECT_TRUE(render().isFrameCommandMemory(buffer + size - sRender::FRAME_RESERVE - 1));
        render().mDrawBufferPt = s32(size);  // exhausted before the late branches
        render().closeFrameReserve();
        EXPECT_EQ(render().mDrawBufferSize, size);
        EXPECT_EQ(u32(render().mDrawBufferPt), size - sRender::FRAME_RESERVE) << "the reserve is left";
    }
    int local = 0;
    EXPECT_FALSE(render().isFrameCommandMemory(&local));
}

TEST_F(FrameTest, FramesSwapParityLockTheRingAndPresentEveryFrame) {
    render().applyDisplayChanges();
    CallLog log;
    render().setExecuteHook(&CallLog::onExecute, &log);
    for (u32 frame = 1; frame <= 4; ++frame) {
        render().beginFrame();
        EXPECT_EQ(render().getFrameCount(), frame);
        EXPECT_EQ(render().getParity(), frame & 1);
        EXPECT_EQ(sRender::getFrameNumber(), s32(frame));
        EXPECT_EQ(sRender::getFrameLatency(), 1);
        EXPECT_TRUE(render().isVertexMemoryMapped());
        render().drawFrame();
        render().endFrame();
        EXPECT_FALSE(render().isFrameBegun());
        EXPECT_FALSE(render().isVertexMemoryMapped());
    }
    EXPECT_EQ(render().getPresentCount(), 4u);
    ASSERT_EQ(log.mCalls.size(), 4u);
    EXPECT_EQ(log.mCalls[0], "execute parity 1 during frame 1") << "inline: the frame's own parity";
    // A frame's queries are polled briefly, not waited for: on a busy
    // machine the software device may answer some frames later.
    for (u32 frame = 0; frame < 120 && render().getGpuFrequency() == 0; ++frame) {
        render().beginFrame();
        render().drawFrame();
        render().endFrame();
    }
    EXPECT_GT(render().getGpuFrequency(), 0u) << "timestamps read for executed frames";
}

TEST_F(FrameTest, ParallelFramesExecuteOneFrameBehindOnTheRenderThread) {
    render().applyDisplayChanges();
    render().mParallelRendering = true;
    CallLog log;
    render().setExecuteHook(&CallLog::onExecute, &log);
    for (u32 frame = 1; frame <= 3; ++frame) {
        render().beginFrame();
        EXPECT_EQ(sRender::getFrameLatency(), 2);
        log.add("record frame " + std::to_string(frame));
        render().drawFrame();
        render().endFrame();
    }
    // Each execution replays the frame before the one recording now.
    u32 executed = 0;
    for (u32 frame = 1; frame <= 3; ++frame) {
        const std::string expected =
            "execute parity " + std::to_string((frame & 1) ^ 1) + " during frame " + std::to_string(frame);
        executed += u32(std::count(log.mCalls.begin(), log.mCalls.end(), expected));
    }
    EXPECT_EQ(executed, 3u);
}

TEST_F(FrameTest, FrameSkipReturnsWithoutPresentingAndKeepsTheParity) {
    render().applyDisplayChanges();
    render().mParallelRendering = true;
    render().mFrameSkip = true;
    CallLog log;
    log.mHold = true;  // the render thread stays past the 60 Hz budget
    render().setExecuteHook(&CallLog::onExecute, &log);
    ASSERT_EQ(render().getPendingFlags(), 0u);
    render().beginFrame();
    render().endFrame();
    const u32 presents = render().getPresentCount();
    const u32 count = render().getFrameCount();
    const u32 parity = render().getParity();
    EXPECT_TRUE(render().isFrameBegun()) << "the late frame stays begun";
    EXPECT_EQ(render().getPresentCount(), presents);
    render().beginFrame();
    EXPECT_EQ(render().getFrameCount(), count);
    EXPECT_EQ(render().getParity(), parity);
    log.mHold = false;
    render().mFrameSkip = false;
    render().endFrame();
    EXPECT_FALSE(render().isFrameBegun());
    EXPECT_EQ(render().getPresentCount(), presents + 1);
}

TEST_F(FrameTest, PendingChangesRecordAndExecuteNothing) {
    ASSERT_NE(render().getPendingFlags(), 0u);
    render().mParallelRendering = true;
    CallLog log;
    render().setExecuteHook(&CallLog::onExecute, &log);
    render().beginFrame();
    render().beginFrame();  // still begun: nothing new
    render().endFrame();
    render().mParallelRendering = false;
    render().beginFrame();
    render().endFrame();
    EXPECT_TRUE(log.mCalls.empty());
    EXPECT_EQ(render().getGpuTime(), 0u) << "no timestamps of unexecuted frames are read";
}

TEST_F(FrameTest, FlushFrameDeletesEveryQueuedObjectWhateverItsStamp) {
    render().applyDisplayChanges();
    for (s32 stamp : {0, 5, 1000}) {
        auto* object = nDraw::allocate<nDraw::RenderTargetView>();
        object->mRefFrame = stamp;
        render().deferDelete(object);
    }
    render().beginFrame();
    render().flushFrame();
    EXPECT_FALSE(render().isFrameBegun());
    EXPECT_EQ(render().getDeferredCount(), 0u);
}

TEST_F(FrameTest, ModeTableKeepsTheLast511AndTheOddLaptopSizes) {
    std::vector<nGpu::ModeDesc> modes;
    auto add = [&modes](u32 w, u32 h) {
        nGpu::ModeDesc mode;
        mode.mWidth = w;
        mode.mHeight = h;
        mode.mRefreshRate = {60, 1};
        mode.mFormat = 28;
        modes.push_back(mode);
    };
    add(1920, 1080);  // first: dropped by the 511 window
    for (u32 i = 0; i < 510; ++i) add(640 + 8 * (i % 40), 480 + i / 40);
    add(1366, 768);
    add(1360, 766);
    add(1364, 768);
    add(1366, 700);
    add(1364, 700);  // neither a multiple of 8 nor 768 high
    add(632, 480);
    render().takeDisplayModes(modes.data(), u32(modes.size()));
    std::vector<std::string> names;
    for (u32 i = 0; i < render().getDisplayModeCount(); ++i) names.push_back(render().getDisplayMode(i).mName);
    auto has = [&names](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_TRUE(has("1366x768"));
    EXPECT_TRUE(has("1360x766"));
    EXPECT_TRUE(has("1364x768"));
    EXPECT_TRUE(has("1366x700"));
    EXPECT_FALSE(has("1364x700"));
    EXPECT_FALSE(has("632x480"));
    EXPECT_FALSE(has("1920x1080")) << "only the last 511 reported modes count";
    EXPECT_STREQ(render().getRefreshRateList()[0].mpName, "60.00Hz");
    EXPECT_EQ(render().getRefreshRateList()[1].mpName, nullptr);
}

TEST_F(FrameTest, AspectShapesTheScreenAndFullScreenNeedsPermissionAndModes) {
    struct Case {
        s32 mAspect, mWidth, mHeight, mScreenWidth, mScreenHeight;
    };
    const Case cases[] = {{2, 1280, 1024, 1280, 720}, {2, 1024, 480, 848, 480}, {1, 1280, 720, 960, 720},
                          {3, 1280, 1024, 1280, 800}, {0, 1000, 700, 1000, 700}};
    for (const Case& c : cases) {
        render().setAspect(c.mAspect);
        render().changeScreenMode(sRender::SCREEN_MODE_WINDOW, c.mWidth, c.mHeight, true);
        EXPECT_EQ(render().mScreenSize[0], c.mScreenWidth) << c.mAspect << " " << c.mWidth;
        EXPECT_EQ(render().mScreenSize[1], c.mScreenHeight) << c.mAspect << " " << c.mWidth;
        EXPECT_EQ(render().mBackBufferSize[0], c.mWidth);
    }
    render().applyDisplayChanges();
    render().setFullScreenAllowed(false);
    render().setScreenMode(sRender::SCREEN_MODE_FULLSCREEN);
    EXPECT_EQ(render().getScreenMode(), sRender::SCREEN_MODE_WINDOW);
    EXPECT_EQ(render().getPendingFlags(), sRender::PENDING_SIZE) << "the size change is still marked";
    render().setFullScreenAllowed(true);
    render().takeDisplayModes(nullptr, 0);
    render().setScreenMode(sRender::SCREEN_MODE_FULLSCREEN);
    EXPECT_EQ(render().getScreenMode(), sRender::SCREEN_MODE_WINDOW) << "no mode table: stays windowed";
    EXPECT_EQ(render().findDisplayMode(800, 600), nullptr);
}

TEST_F(FrameTest, FindDisplayModePrefersTheExactRateThenTheNearest) {
    render().enumerateDisplayModes();
    ASSERT_GT(render().getDisplayModeCount(), 0u);
    const sRender::DisplayMode* exact = render().findDisplayMode(1280, 720);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->mWidth, 1280u);
    EXPECT_STREQ(exact->mRateName, "60.00Hz");
    const sRender::DisplayMode* near = render().findDisplayMode(1281, 719);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(near->mWidth, 1280u);
    EXPECT_EQ(near->mHeight, 720u);
}

TEST_F(FrameTest, ResizeReleasesTargetsBeforeTheSwapChainAndRebuildsThem) {
    render().applyDisplayChanges();
    ASSERT_EQ(render().getPendingFlags(), 0u);
    ASSERT_NE(render().getDisplay(0).mpBackBufferView, nullptr);
    ASSERT_NE(render().mpFrameCacheBuffer, nullptr);
    render().changeScreenMode(sRender::SCREEN_MODE_WINDOW, 640, 480, false);
    render().applyDisplayChanges();
    EXPECT_EQ(render().getPendingFlags(), 0u);
    nGpu::SwapChainDesc desc;
    render().getDisplay(0).mpSwapChain->getDesc(&desc);
    EXPECT_EQ(desc.mBufferDesc.mWidth, 640u) << "the layer refuses the resize while a view lives";
    EXPECT_EQ(desc.mBufferDesc.mHeight, 480u);
    ASSERT_NE(render().getDisplay(0).mpBackBufferView, nullptr);
    EXPECT_EQ(render().getDisplay(0).mpBackBufferView->getWidth(), 640u);
    ASSERT_NE(render().mpFrameCacheBuffer, nullptr);
    EXPECT_EQ(render().mpFrameCacheBuffer->getWidth(), 640u);
    ASSERT_NE(render().mpPrimaryScene, nullptr);
    EXPECT_EQ(render().mpPrimaryScene->mpRTMainTarget->getWidth(), 640u);
    EXPECT_NE(render().mpPrimaryScene->mSceneFlags & 0x40, 0u);
}

TEST_F(FrameTest, GammaIsAppliedOnlyInFullScreenUpToTheHighestPoint) {
    nGpu::SwapChain* chain = render().getDisplay(0).mpSwapChain;
    nGpu::Output* output = render().getDisplay(0).mpOutput;
    ASSERT_NE(output, nullptr);
    render().applyGamma(0.5f);
    EXPECT_FALSE(output->hasGammaControl()) << "windowed: no ramp";
    ASSERT_EQ(chain->setFullscreenState(true, output), nGpu::kOk);
    const f32 exponent = 1.0f / 2.2f;
    render().applyGamma(exponent);
    ASSERT_TRUE(output->hasGammaControl());
    nGpu::GammaCapabilities caps;
    output->getGammaControlCapabilities(&caps);
    const u32 n = caps.mNumGammaControlPoints < nGpu::kGammaPoints ? caps.mNumGammaControlPoints : nGpu::kGammaPoints;
    ASSERT_GT(n, 1u);
    const f32 expected = caps.mMinConvertedValue + (caps.mMaxConvertedValue - caps.mMinConvertedValue) *
                                                       std::pow(f32(n - 1) / f32(n), exponent);
    EXPECT_FLOAT_EQ(output->gammaControl().mGammaCurve[n - 1].mRed, expected);
    chain->setFullscreenState(false, nullptr);
}
