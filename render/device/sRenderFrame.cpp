// The frame cycle: beginning a frame, recording it into the main draw
// context, executing it inline or on the render thread one frame behind,
// presenting every swap chain, the GPU timestamps behind RenderFps and the
// frame's end with the deferred deletions.
#include "app/main/KxCallTrace.h"
#include "app/main/sMain.h"
#include "app/unit/KxSyncPointScope.h"
#include "app/unit/sToolBase.h"
#include "app/unit/sUnit.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Query.h"
#include "platform/gpu/SwapChain.h"
#include "platform/os/Sync.h"
#include "platform/os/Thread.h"
#include "render/camera/sCamera.h"
#include "render/device/ExternalRegion.h"
#include "render/device/sRender.h"
#include "render/objects/DrawResource.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/scene/sScene.h"
#include "render/shader/sShader2.h"

namespace {

constexpr u32 kSyncRingFrame = 5;
constexpr u32 kViewCommon = 9;
constexpr u32 kViewOverlay = 8;
constexpr u32 kFinalTarget = 24;
// Polls of a timestamp result before the old GPU time is kept.
constexpr u32 kTimestampPolls = 1000;

// Each query result is polled a bounded number of times.
bool pollQuery(nGpu::Context& context, nGpu::Query* query, void* data, u32 size) {
    for (u32 poll = 0; poll < kTimestampPolls; ++poll) {
        if (context.getData(query, data, size, 0) == nGpu::kOk) return true;
        nOs::sleep(0);
    }
    return false;
}

}  // namespace

u32 sRender::mHandshakeLimit = nOs::kInfinite;

void sRender::createTimestampQueries() {
    nGpu::QueryDesc stamp{nGpu::kQueryTimestamp, 0};
    nGpu::QueryDesc disjoint{nGpu::kQueryTimestampDisjoint, 0};
    for (TimestampSet& set : mTimestamps) {
        checkResult(mpDevice->createQuery(&stamp, &set.mpStart), "mpDevice->CreateQuery(&desc, &pinfo->mpStart)");
        checkResult(mpDevice->createQuery(&stamp, &set.mpEnd), "mpDevice->CreateQuery(&desc, &pinfo->mpEnd)");
        checkResult(mpDevice->createQuery(&disjoint, &set.mpDisjoint),
                    "mpDevice->CreateQuery(&desc, &pinfo->mpDisjoint)");
    }
}

void sRender::releaseTimestampQueries() {
    for (TimestampSet& set : mTimestamps) {
        for (nGpu::Query** query : {&set.mpStart, &set.mpEnd, &set.mpDisjoint}) {
            if (*query != nullptr) (*query)->release();
            *query = nullptr;
        }
        set.mIssued = false;
    }
}

// Runs `issue` on the immediate context with the timestamp set of this
// frame, under the device-context lock and the draw layer's context lock.
template <class Issue>
static void withTimestampSet(sRender& render, nGpu::Context* immediate, Issue issue) {
    if (immediate == nullptr) return;
    KxDeviceContextScope scope(render);
    nDraw::ContextLock lock;
    if (nGpu::Context* context = lock.lock()) issue(*context);
}

void sRender::beginTimestamp() {
    TimestampSet& set = mTimestamps[mFrameCount % RING_SLOTS];
    if (set.mpDisjoint == nullptr) return;
    withTimestampSet(*this, mpContext, [&set](nGpu::Context& context) {
        context.begin(set.mpDisjoint);
        context.end(set.mpStart);
    });
}

void sRender::endTimestamp() {
    TimestampSet& set = mTimestamps[mFrameCount % RING_SLOTS];
    if (set.mpDisjoint == nullptr) return;
    withTimestampSet(*this, mpContext, [&set](nGpu::Context& context) {
        context.end(set.mpEnd);
        context.end(set.mpDisjoint);
        context.flush();
        set.mIssued = true;
    });
}

void sRender::readTimestamp() {
    TimestampSet& set = mTimestamps[mFrameCount % RING_SLOTS];
    // A frame that was not executed issued no queries: nothing to read.
    if (set.mpDisjoint == nullptr || !set.mIssued) return;
    set.mIssued = false;
    withTimestampSet(*this, mpContext, [this, &set](nGpu::Context& context) {
        nGpu::QueryDataTimestampDisjoint disjoint;
        if (!pollQuery(context, set.mpDisjoint, &disjoint, sizeof(disjoint)) || disjoint.mDisjoint != 0) return;
        u64 start = 0;
        u64 end = 0;
        if (!pollQuery(context, set.mpStart, &start, sizeof(start)) || !pollQuery(context, set.mpEnd, &end, sizeof(end))) {
            return;
        }
        mGpuTime = end - start;
        mGpuFrequency = disjoint.mFrequency;
    });
}

bool sRender::waitHandshake(nOs::Event* event) {
    for (;;) {
        const nOs::WaitResult result = event->wait(mHandshakeLimit);
        if (result == nOs::WaitResult::signalled) return true;
        if (result == nOs::WaitResult::timeout) return false;
    }
}

void sRender::beginFrame() {
    kxTraceCall("sRender", "beginFrame");
    mFrameTimer.reset();
    if (sScene* scene = sScene::getInstance()) scene->resetJointWrites();
    s32 scope = -1;
    syncPointScopeEnter(scope, kSyncRingFrame);
    if (!mFrameBegun.load()) {
        if (mGammaChanged) {
            mGammaChanged = false;
            applyGamma(1.0f / mGamma);
        }
        ++mFrameCount;
        publishFrame(s32(mFrameCount), mParallelRendering ? 2 : 1);
        mParity ^= 1;
        if (sScene* scene = sScene::getInstance()) scene->beginJointFrame();
        // The new frame's items are recorded (or handed over) from here on.
        mpFrameItems[mParity] = nullptr;
        mFrameItemCount[mParity] = 0;
        mFrameBegun.store(true);
        mFrameOnRenderThread = mParallelRendering;
        // Without a render thread (the stand-in, or game-thread rendering)
        // the frame runs inline even when parallel rendering is asked for.
        mParallelFrame = mParallelRendering && mpRenderThread != nullptr;
        // The rings are mapped before the render thread is woken: its replay
        // holds the device context throughout, and a map made after it took
        // the context would keep this thread waiting for the whole replay
        // (so a late frame could never be skipped). The slot mapped here is
        // not the one the replayed frame reads.
        lockRings();
        if (mParallelFrame) {
            mpDoneEvent->reset();
            mpStartEvent->set();
        }
    }
    syncPointScopeLeave(scope);
}

void sRender::drawFrame() {
    kxTraceCall("sRender", "drawFrame");
    if (mPendingFlags != 0) return;
    // The shader system's second step of the frame: it takes up an area
    // package that appeared since the systems' update.
    if (sShader2* shader = sShader2::getInstance()) shader->update();
    sUnit* units = sUnit::getInstance();
    if (units != nullptr) {
        kxTraceCall("sUnit", "updateDrawCommandCache");
        units->updateDrawCommandCache();
    }
    openFrameReserve();
    mDraw.beginFrame(getItemArea(mParity), cDraw::FRAME_ITEMS);
    if (sScene* scene = sScene::getInstance()) scene->setupFrameConstants(mDraw);
    mDraw.clearRecords();
    mDraw.setSceneTarget(0, false);
    mDraw.setPriorityOffset(0);
    mDraw.setViewportNumber(kViewCommon);
    mDraw.beginBranch(u16(mDraw.getPassMask()), "Common");
    if (units != nullptr) {
        kxTraceCall("sUnit", "draw common");
        units->draw(mDraw);
    }
    mDraw.endBranch();
    // Every camera viewport of the main display in its scene branch.
    sCamera* cameras = sCamera::getInstance();
    if (cameras != nullptr) cameras->draw(mDraw, mpPrimaryScene, 0);
    closeFrameReserve();
    // The final picture's target takes the late branches.
    selectFinalPicture();
    mDraw.setPriorityOffset(0);
    if (cameras != nullptr) cameras->drawBlank(mDraw, KxRect{0, 0, mScreenSize[0], mScreenSize[1]});
    mDraw.setViewport(cDraw::Rect{0, 0, mScreenSize[0], mScreenSize[1]});
    captureFrameCaches(mDraw);
    mDraw.setViewportNumber(kViewOverlay);
    mDraw.beginBranch(u16(mDraw.getPassMask()), "Overlay");
    if (units != nullptr) {
        kxTraceCall("sUnit", "draw overlay");
        units->draw(mDraw);
    }
    mDraw.endBranch();
    mDraw.beginBranch(u16(mDraw.getPassMask()), "SysMenu");
    if (sToolBase* tool = sToolBase::getInstance()) {
        kxTraceCall("primitive", "beginContexts");
        primitiveBeginContexts(mDraw, nullptr, 0);
        kxTraceCall("sToolBase", "drawSystemMenu");
        tool->drawSystemMenu(mDraw);
        kxTraceCall("primitive", "endContexts");
        primitiveEndContexts(mDraw, nullptr, 0);
    }
    mDraw.endBranch();
    // The picture reaches each display through its copy, last in the frame.
    mDraw.setPriorityOffset(~0u);
    copyFinalPicture(0);
    for (u32 display = 1; display < mDisplayCount; ++display) {
        mDraw.beginBranch(u16(mDraw.getPassMask()), "SubDisplay");
        if (cameras != nullptr) cameras->draw(mDraw, mpPrimaryScene, display);
        mDraw.endBranch();
        selectFinalPicture();
        copyFinalPicture(display);
    }
    const u32 topLevel = mDraw.sortItems();
    setFrameItems(mParity, mDraw.getItems(), topLevel);
}

// The cameras leave their viewport's base priority on the context; the
// late branches and the display copy start from base priority 0, so that the
// copy's maximal offset keeps it after everything drawn into the picture.
void sRender::selectFinalPicture() {
    mDraw.setSceneTarget(kFinalTarget, false);
    mDraw.setBasePriority(0);
    bindFinalTargets();
}

void sRender::bindFinalTargets() {
    if (mpPrimaryScene == nullptr) return;
    nDraw::Texture* colour = mpPrimaryScene->mColorTargets[kFinalTarget][0];
    nDraw::Texture* depth = mpPrimaryScene->mDepthTargets[kFinalTarget];
    mDraw.setRenderTarget(colour != nullptr ? colour->getRenderTargetView(0) : nullptr,
                          depth != nullptr ? depth->getDepthStencilView(0) : nullptr, 0);
}

void sRender::copyFinalPicture(u32 display) {
    if (mpPrimaryScene != nullptr) mDraw.copyTarget(mpPrimaryScene->mResultTextures[kFinalTarget], 0, 0);
    drawDisplayCopy(mDraw, display);
}

nDraw::SortItem* sRender::getItemArea(u32 parity) {
    std::unique_ptr<nDraw::SortItem[]>& area = mpItemAreas[parity & 1];
    if (area == nullptr) area = std::make_unique<nDraw::SortItem[]>(cDraw::FRAME_ITEMS);
    return area.get();
}

void sRender::endFrame() {
    kxTraceCall("sRender", "endFrame");
    mFrameTimer.update();
    if (mParallelFrame && mFrameBegun.load() && mFrameSkip) {
        const sMain* main = sMain::getInstance();
        const f64 budget = 1000.0 / f64(main != nullptr && main->mFps > 0.0f ? main->mFps : 60.0f);
        for (;;) {
            const bool late = f64(mFrameTimer.getElapsed()) * 1000.0 >= budget;
            if (mpDoneEvent->wait(0) == nOs::WaitResult::signalled) break;
            if (late) return;
            nOs::sleep(0);
            mFrameTimer.update();
        }
        mFrameBegun.store(false);
    }
    sScene* scene = sScene::getInstance();
    if (!mParallelFrame) {
        unlockRings();
        if (scene != nullptr) scene->endJointFrame();
    }
    executeFrame();
    presentAll();
    if (mParallelFrame) {
        unlockRings();
        if (scene != nullptr) scene->endJointFrame();
    }
    sweepDeferred();
}

void sRender::presentAll() {
    lock();
    KxDeviceContextScope scope(*this);
    for (u32 i = 0; i < mDisplayCount; ++i) {
        if (mDisplay[i].mpSwapChain == nullptr) continue;
        mDisplay[i].mpSwapChain->present(mPresentInterval, 0);
        ++mPresentCount;
    }
    // The external regions after the displays; a region being destroyed
    // waits in its unregistration for this lock.
    for (nDraw::ExternalRegion* region : mExternalRegions) region->present();
    unlock();
}

void sRender::executeFrame() {
    if (!mFrameBegun.load()) return;
    bool executed = true;
    if (!mParallelFrame) {
        if (mPendingFlags == 0) {
            beginTimestamp();
            executeCommands(mParity);
            endTimestamp();
        }
    } else {
        executed = waitHandshake(mpDoneEvent);
    }
    if (executed) readTimestamp();
    mFrameBegun.store(false);
}

void sRender::flushFrame() {
    kxTraceCall("sRender", "flushFrame");
    if (mFrameBegun.load()) endFrame();
    for (u32 parity = 0; parity < 2; ++parity) setFrameItems(parity, nullptr, 0);
    deleteDeferred();
    sweepDeferred();
    sweepDeferred();
}

u32 sRender::renderThreadMain(void* argument) {
    sRender* render = static_cast<sRender*>(argument);
    for (;;) {
        if (render->mpStartEvent->wait(nOs::kInfinite) != nOs::WaitResult::signalled) continue;
        render->mpStartEvent->reset();
        if (render->mQuit.load()) return 0;
        if (render->mPendingFlags == 0) {
            render->beginTimestamp();
            // The previous frame's commands: the other parity.
            render->executeCommands(render->mParity ^ 1);
            render->endTimestamp();
        }
        render->mpDoneEvent->set();
    }
}
