#include "render/device/sRender.h"

#include "app/main/cAppDisplay.h"
#include "app/main/sApp.h"
#include "core/object/KxDefineClass.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Factory.h"
#include "platform/os/Sync.h"
#include "platform/os/Thread.h"
#include "platform/win/WindowSystem.h"
#include "render/device/ExternalRegion.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/device/DrawStateCache.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"

KX_DEFINE_CLASS_RECORD(sRender, "sRender", cSystem, 0, &sRender::create);

sRender* sRender::mpInstance = nullptr;
std::atomic<s32> sRender::mFrameNumber{0};
std::atomic<s32> sRender::mFrameLatency{1};

namespace {

// The render system as the shell's display. A forwarder to the current
// instance rather than a base of sRender, so the system keeps its layout;
// it is registered exactly while sRender::getInstance() answers one.
class cRenderDisplay final : public cAppDisplay {
public:
    void attach(sRender* render) {
        mpRender = render;
        registerDisplay();
    }
    void detach() { withdrawDisplay(); }

    void applyDisplayChanges() override { render().applyDisplayChanges(); }
    bool isScreenModeSwitchByKey() const override { return render().isScreenModeSwitchByKey(); }
    void toggleFullScreen() override { render().toggleFullScreen(); }
    s32 getScreenMode() const override { return render().getScreenMode(); }
    nWin::Rect getSavedWindowRect(WindowIndex window) const override {
        return render().getSavedWindowRect(window);
    }
    const s32* getPresentRect() const override { return render().mPresentRect; }
    const s32* getScreenSize() const override { return render().mScreenSize; }
    const s32* getBackBufferSize() const override { return render().mBackBufferSize; }

private:
    sRender& render() const { return *mpRender; }

    sRender* mpRender = nullptr;
};

cRenderDisplay gDisplay;

// The shell makes the region popups; their procedure is the draw layer's.
const bool kRegionProcNamed = (cAppDisplay::setRegionWindowProc(&sRender::regionWindowProc), true);

}  // namespace

// The stand-in offers the modes of a device without an output.
sRender::sRender() {
    mpInstance = this;
    gDisplay.attach(this);
    enumerateDisplayModes();
}

sRender::sRender(u32 flags, u32 commandBytes, u32, u32 vertexRingBytes, u32 indexRingBytes, u32 hdrFormat,
                 u32 antiAliasMode, u32 sceneAttributes) {
    // No graphics-debugger check and no performance markers: they are not present.
    mThreaded = true;
    mFrameTimer.reset();
    mpInstance = this;
    gDisplay.attach(this);
    mFlags = flags;
    mPresentInterval = (flags & FLAG_PRESENT_INTERVAL) != 0 ? 1 : 0;
    mSRGBEnable = (flags & FLAG_NO_SRGB) == 0;
    mHDRFormat = hdrFormat;
    mAntiAliasMode = antiAliasMode;
    mSceneAttribute = sceneAttributes;
    startDevice(flags, commandBytes, vertexRingBytes, indexRingBytes);
}

void sRender::startDevice(u32 flags, u32 commandBytes, u32 vertexRingBytes, u32 indexRingBytes) {
    createDevice(flags);
    mDrawBufferSize = commandBytes / 2;
    mCommandBytesShown.store(mDrawBufferSize);
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    for (u8*& buffer : mpCommandBuffers) {
        buffer = allocator != nullptr ? static_cast<u8*>(allocator->alloc(mDrawBufferSize, 16)) : nullptr;
    }
    mDrawBufferPt = 0;
    mpStartEvent = nOs::Event::create(false, false);
    mpDoneEvent = nOs::Event::create(false, false);
    mpRenderThread = nOs::Thread::create(0, &sRender::renderThreadMain, this);
    createRings(vertexRingBytes, indexRingBytes);
    if (sApp* app = sApp::getInstance()) registerOptions(*app);
    if (mpRenderThread != nullptr) mpRenderThread->resume();
}

void sRender::createRings(u32 vertexRingBytes, u32 indexRingBytes) {
    mTempVertexBufSize = vertexRingBytes;
    mTempIndexBufSize = indexRingBytes / 2;
    for (u32 slot = 0; slot < RING_SLOTS; ++slot) {
        mpTempVertexBuffers[slot] = nDraw::allocate<nDraw::VertexBuffer>(mTempVertexBufSize, 0u, nullptr);
        mpTempIndexBuffers[slot] = nDraw::allocate<nDraw::IndexBuffer>(2 * mTempIndexBufSize, 0u, nullptr);
    }
}

void sRender::stopRenderThread() {
    if (mpRenderThread == nullptr) return;
    mQuit.store(true);
    mpDoneEvent->reset();
    mpStartEvent->set();
    mpRenderThread->wait(nOs::kInfinite);
    mpRenderThread->close();
    mpRenderThread = nullptr;
}

sRender::~sRender() {
    if (mpContext != nullptr) {
        nDraw::ContextLock lock;
        if (nGpu::Context* context = lock.lock()) context->flush();
    }
    stopRenderThread();
    for (u32 slot = 0; slot < RING_SLOTS; ++slot) {
        if (mpTempVertexBuffers[slot] != nullptr) mpTempVertexBuffers[slot]->release();
        if (mpTempIndexBuffers[slot] != nullptr) mpTempIndexBuffers[slot]->release();
        mpTempVertexBuffers[slot] = nullptr;
        mpTempIndexBuffers[slot] = nullptr;
    }
    if (mpStartEvent != nullptr) mpStartEvent->close();
    if (mpDoneEvent != nullptr) mpDoneEvent->close();
    if (mpPrimaryScene != nullptr) mpPrimaryScene->release();
    mpPrimaryScene = nullptr;
    if (mpFrameCacheBuffer != nullptr) mpFrameCacheBuffer->release();
    mpFrameCacheBuffer = nullptr;
    releaseFrameCaches();
    releaseDevice();
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    for (u8*& buffer : mpCommandBuffers) {
        if (buffer != nullptr && allocator != nullptr) allocator->free(buffer);
        buffer = nullptr;
    }
    if (mpInstance == this) {
        mpInstance = nullptr;
        gDisplay.detach();
    }
}

void sRender::releaseDevice() {
    if (mpContext != nullptr) {
        nDraw::ContextLock lock;
        if (nGpu::Context* context = lock.lock()) context->clearState();
    }
    for (Display& display : mDisplay) {
        if (display.mpBackBufferView != nullptr) display.mpBackBufferView->release();
        display.mpBackBufferView = nullptr;
    }
    deleteDeferred();
    for (Display& display : mDisplay) {
        bool fullscreen = false;
        if (display.mpSwapChain != nullptr && !nGpu::failed(display.mpSwapChain->getFullscreenState(&fullscreen)) &&
            fullscreen) {
            sApp* app = sApp::getInstance();
            if (display.mpWindow != nullptr && app != nullptr && app->getWindowSystem() != nullptr) {
                app->getWindowSystem()->show(display.mpWindow, nWin::ShowMode::Hide);
            }
            display.mpSwapChain->setFullscreenState(false, nullptr);
        }
    }
    for (Display& display : mDisplay) {
        if (display.mpOutput != nullptr) display.mpOutput->release();
        if (display.mpSwapChain != nullptr) display.mpSwapChain->release();
        display.mpOutput = nullptr;
        display.mpSwapChain = nullptr;
    }
    mDisplayCount = 0;
    releaseTimestampQueries();
    delete mpStateCache;
    mpStateCache = nullptr;
    // The layer's swap chains use their device, so the device goes last.
    if (mpContext != nullptr) mpContext->release();
    mpContext = nullptr;
    if (mpDevice != nullptr) mpDevice->release();
    mpDevice = nullptr;
}

void sRender::publishFrame(s32 number, s32 latency) {
    mFrameNumber.store(number, std::memory_order_relaxed);
    mFrameLatency.store(latency, std::memory_order_relaxed);
}

nWin::Rect sRender::getSavedWindowRect(WindowIndex window) const {
    std::lock_guard<std::mutex> guard(mRectLock);
    return mSavedWindowRects[window == WINDOW_SUB ? 1 : 0];
}

void sRender::present() {
    const s32 pending = mPendingScreenMode.exchange(-1);
    const s32 current = mScreenMode.load();
    if (pending < 0 || pending == current) return;
    if (current == SCREEN_MODE_WINDOW) {
        if (sApp* app = sApp::getInstance()) {
            std::lock_guard<std::mutex> guard(mRectLock);
            if (app->getMainWindow() != nullptr) mSavedWindowRects[0] = app->getMainWindow()->windowRect();
            if (app->getSubWindow() != nullptr) mSavedWindowRects[1] = app->getSubWindow()->windowRect();
        }
    }
    if (pending == SCREEN_MODE_FULLSCREEN) mPreviousScreenMode.store(current);
    mScreenMode.store(pending);
}

s64 sRender::regionWindowProc(nWin::Window* window, nWin::Msg message, u64 wParam, s64 lParam) {
    return nDraw::ExternalRegion::windowProc(window, message, wParam, lParam);
}
