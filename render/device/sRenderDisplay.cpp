// Display modes, screen modes and back-buffer changes: the mode table of
// display 0's output, the requested screen mode and size with the aspect
// applied, and the rebuild of the back-buffer targets between frames.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/unit/sUnit.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/SwapChain.h"
#include "platform/win/WindowSystem.h"
#include "render/device/sRender.h"
#include "render/objects/DrawFormat.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"

namespace {

constexpr u32 kModeWindow = 511;
constexpr s32 kMinimizedCorner = -32000;

bool modeKept(u32 width, u32 height) {
    return width == 1366 || height == 768 || (width % 8 == 0 && width >= 640 && height >= 480);
}

void fillMode(sRender::DisplayMode& mode, u32 width, u32 height, u32 numerator, u32 denominator, u32 format) {
    mode = {};
    mode.mWidth = width;
    mode.mHeight = height;
    mode.mRefreshNumerator = numerator;
    mode.mRefreshDenominator = denominator;
    mode.mRefreshRate = denominator != 0 ? f32(numerator) / f32(denominator) : 0.0f;
    mode.mFormat = format;
    std::snprintf(mode.mName, sizeof(mode.mName), "%dx%d", s32(width), s32(height));
    std::snprintf(mode.mRateName, sizeof(mode.mRateName), "%.2fHz", f64(mode.mRefreshRate));
}

// Appends `name` unless the list already holds it; the list stays ended.
// An entry's value is its own position, which the option items hand back.
void addUniqueName(sApp::ValueName* list, u32 room, u32& count, const char* name) {
    for (u32 i = 0; i < count; ++i) {
        if (std::strcmp(list[i].mpName, name) == 0) return;
    }
    if (count >= room) return;
    list[count] = {name, s32(count)};
    ++count;
    list[count] = {nullptr, 0};
}

s32 listPosition(const sApp::ValueName* list, const char* name) {
    for (s32 i = 0; list[i].mpName != nullptr; ++i) {
        if (std::strcmp(list[i].mpName, name) == 0) return i;
    }
    return -1;
}

u32 listLength(const sApp::ValueName* list) {
    u32 count = 0;
    while (list[count].mpName != nullptr) ++count;
    return count;
}

}  // namespace

void sRender::enumerateDisplayModes() {
    std::vector<nGpu::ModeDesc> modes;
    nGpu::Output* output = nullptr;
    if (mDisplayCount > 0 && mDisplay[0].mpSwapChain != nullptr &&
        !nGpu::failed(mDisplay[0].mpSwapChain->getContainingOutput(&output)) && output != nullptr) {
        u32 count = 0;
        checkResult(output->getDisplayModeList(nDraw::kDxgiR8G8B8A8Unorm, 0, &count, nullptr),
                    "poutput->GetDisplayModeList( format , flags , &modenum, NULL)");
        modes.resize(count);
        if (count != 0) {
            checkResult(output->getDisplayModeList(nDraw::kDxgiR8G8B8A8Unorm, 0, &count, modes.data()),
                        "poutput->GetDisplayModeList( format, flags, &modenum, pmode)");
        }
        modes.resize(count);
        output->release();
    } else {
        for (const auto& size : {std::pair<u32, u32>{800, 600}, {1024, 768}, {1280, 720}}) {
            nGpu::ModeDesc mode;
            mode.mWidth = size.first;
            mode.mHeight = size.second;
            mode.mRefreshRate = {60, 1};
            mode.mFormat = nDraw::kDxgiR8G8B8A8Unorm;
            modes.push_back(mode);
        }
    }
    takeDisplayModes(modes.data(), u32(modes.size()));
}

void sRender::takeDisplayModes(const nGpu::ModeDesc* modes, u32 count) {
    mModeCount = 0;
    const u32 first = count > kModeWindow ? count - kModeWindow : 0;
    for (u32 i = first; i < count && mModeCount < MODE_MAX; ++i) {
        const nGpu::ModeDesc& mode = modes[i];
        if (!modeKept(mode.mWidth, mode.mHeight)) continue;
        DisplayMode& kept = mModes[mModeCount++];
        fillMode(kept, mode.mWidth, mode.mHeight, mode.mRefreshRate.mNumerator, mode.mRefreshRate.mDenominator,
                 mode.mFormat);
        kept.mScanlineOrdering = mode.mScanlineOrdering;
        kept.mScaling = mode.mScaling;
    }
    u32 names = 0;
    u32 rates = 0;
    mResolutionList[0] = {nullptr, 0};
    mRefreshRateList[0] = {nullptr, 0};
    for (u32 i = 0; i < mModeCount; ++i) {
        addUniqueName(mResolutionList, MODE_MAX, names, mModes[i].mName);
        addUniqueName(mRefreshRateList, RATE_LIST_MAX, rates, mModes[i].mRateName);
    }
}

void sRender::setResolutionList(const u32 (*sizes)[2], u32 count) {
    std::vector<nGpu::ModeDesc> modes(count);
    for (u32 i = 0; i < count; ++i) {
        modes[i].mWidth = sizes[i][0];
        modes[i].mHeight = sizes[i][1];
        modes[i].mRefreshRate = {60, 1};
        modes[i].mFormat = nDraw::kDxgiR8G8B8A8Unorm;
    }
    takeDisplayModes(modes.data(), count);
}

const sRender::DisplayMode* sRender::findDisplayMode(const char* name) const {
    const DisplayMode* last = nullptr;
    for (u32 i = 0; name != nullptr && i < mModeCount; ++i) {
        if (std::strcmp(mModes[i].mName, name) == 0) last = &mModes[i];
    }
    return last;
}

const sRender::DisplayMode* sRender::findDisplayMode(s32 width, s32 height) const {
    char rate[16];
    std::snprintf(rate, sizeof(rate), "%.2fHz", f64(mRefreshRate));
    for (u32 i = 0; i < mModeCount; ++i) {
        const DisplayMode& mode = mModes[i];
        if (s32(mode.mWidth) == width && s32(mode.mHeight) == height && std::strcmp(mode.mRateName, rate) == 0) {
            return &mode;
        }
    }
    const DisplayMode* best = nullptr;
    u32 bestScore = 0;
    for (u32 i = 0; i < mModeCount; ++i) {
        const DisplayMode& mode = mModes[i];
        const s64 dw = s64(mode.mWidth) - width;
        const s64 dh = s64(mode.mHeight) - height;
        const f32 dr = mode.mRefreshRate - mRefreshRate;
        const u32 score = u32((dw * dw + dh * dh) * 256) + u32(s64(dr * dr * 4.0f));
        if (best == nullptr || score < bestScore) {
            best = &mode;
            bestScore = score;
        }
    }
    return best;
}

bool sRender::isDeviceReady() const {
    for (u32 i = 0; i < mDisplayCount; ++i) {
        nGpu::SwapChain* chain = mDisplay[i].mpSwapChain;
        if (chain != nullptr && chain->present(0, nGpu::kPresentTest) != nGpu::kOk) return false;
    }
    return true;
}

void sRender::changeScreenMode(s32 mode, s32 width, s32 height, bool force) {
    if (!force && !isDeviceReady()) return;
    mBackBufferSize[0] = mRequestedSize[0] = width;
    mBackBufferSize[1] = mRequestedSize[1] = height;
    s32 screenWidth = width;
    s32 screenHeight = height;
    static constexpr s32 kAspects[4][2] = {{0, 0}, {4, 3}, {16, 9}, {16, 10}};
    if (mAspect >= 1 && mAspect <= 3) {
        const s32 across = kAspects[mAspect][0];
        const s32 down = kAspects[mAspect][1];
        screenHeight = width * down / across;
        if (screenHeight > height) {
            screenHeight = height;
            screenWidth = (height * across / down) & ~7;
        }
    }
    mScreenSize[0] = screenWidth;
    mScreenSize[1] = screenHeight;
    mPendingFlags |= PENDING_SIZE;
    const s32 current = mScreenMode.load();
    if (mode == current) return;
    if (mode == SCREEN_MODE_FULLSCREEN) {
        // Without a mode to switch to, full screen would have no target.
        if (!mFullScreenAllowed || mModeCount == 0) return;
        mPendingFlags |= PENDING_MODE;
    } else {
        mPendingFlags = (mPendingFlags & ~PENDING_REFRESH) | PENDING_MODE | PENDING_SIZE;
    }
    mPreviousScreenMode.store(current);
    mScreenMode.store(mode);
}

void sRender::toggleFullScreen() {
    const s32 current = mScreenMode.load();
    setScreenMode(current == SCREEN_MODE_FULLSCREEN ? mPreviousScreenMode.load() : SCREEN_MODE_FULLSCREEN);
}

void sRender::saveWindowRects(u32 pending) {
    const s32 mode = mScreenMode.load();
    const bool leavingWindow = (pending & PENDING_MODE) != 0 && mPreviousScreenMode.load() == SCREEN_MODE_WINDOW;
    const bool resizingWindow = (pending & PENDING_MODE) == 0 && (pending & PENDING_SIZE) != 0 && mode == 0;
    if (!leavingWindow && !resizingWindow) return;
    for (u32 i = 0; i < mDisplayCount; ++i) {
        if (mDisplay[i].mpWindow == nullptr) continue;
        const nWin::Rect rect = mDisplay[i].mpWindow->windowRect();
        if (rect.mLeft == kMinimizedCorner && rect.mTop == kMinimizedCorner) continue;
        mDisplay[i].mSavedRect = rect;
        std::lock_guard<std::mutex> guard(mRectLock);
        mSavedWindowRects[i] = rect;
    }
}

void sRender::resizeSwapChains(u32 pending, const DisplayMode* mode) {
    if (mScreenMode.load() == SCREEN_MODE_FULLSCREEN && mode != nullptr) {
        resizeFullScreenChains(pending, *mode);
    } else {
        resizeWindowedChains(pending);
    }
}

void sRender::resizeFullScreenChains(u32 pending, const DisplayMode& mode) {
    for (u32 i = 0; i < mDisplayCount; ++i) {
        nGpu::SwapChain* chain = mDisplay[i].mpSwapChain;
        if (chain == nullptr) continue;
        nGpu::SwapChainDesc desc;
        chain->getDesc(&desc);
        bool inFullscreen = false;
        chain->getFullscreenState(&inFullscreen);
        if ((pending & 0x2005) != 0 && !inFullscreen) {
            checkResult(chain->setFullscreenState(true, mDisplay[i].mpOutput),
                        "pchain->SetFullscreenState(TRUE, mDisplay[i].pOutput)");
        }
        const bool sizeDiffers = desc.mBufferDesc.mWidth != mode.mWidth || desc.mBufferDesc.mHeight != mode.mHeight;
        if (sizeDiffers || (pending & 0x5) != 0) {
            checkResult(chain->resizeBuffers(1, mode.mWidth, mode.mHeight, nDraw::kDxgiR8G8B8A8Unorm, 2),
                        "pchain->ResizeBuffers(1, pdi->w, pdi->h,DXGI_FORMAT_R8G8B8A8_UNORM, "
                        "DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH)");
        }
        if (sizeDiffers || (pending & 0x3) != 0) {
            nGpu::ModeDesc target;
            target.mWidth = mode.mWidth;
            target.mHeight = mode.mHeight;
            target.mRefreshRate = {mode.mRefreshNumerator, mode.mRefreshDenominator};
            target.mFormat = mode.mFormat;
            checkResult(chain->resizeTarget(&target), "pchain->ResizeTarget(&mdesc)");
        }
    }
}

void sRender::resizeWindowedChains(u32 pending) {
    for (u32 i = 0; i < mDisplayCount && (pending & 0x2005) != 0; ++i) {
        nGpu::SwapChain* chain = mDisplay[i].mpSwapChain;
        bool inFullscreen = false;
        if (chain != nullptr && !nGpu::failed(chain->getFullscreenState(&inFullscreen)) && inFullscreen) {
            checkResult(chain->setFullscreenState(false, nullptr), "pchain->SetFullscreenState(FALSE, NULL)");
        }
    }
    if ((pending & 0x2005) != 0 && mScreenMode.load() == SCREEN_MODE_BORDERLESS && mBorderlessWindowType == 1) {
        fitBackBufferToDesktop();
    }
    for (u32 i = 0; i < mDisplayCount; ++i) {
        nGpu::SwapChain* chain = mDisplay[i].mpSwapChain;
        if (chain == nullptr) continue;
        checkResult(chain->resizeBuffers(1, u32(mBackBufferSize[0]), u32(mBackBufferSize[1]), nDraw::kDxgiR8G8B8A8Unorm, 0),
                    "pchain->ResizeBuffers(1, mBackBufferSize.w, mBackBufferSize.h, DXGI_FORMAT_R8G8B8A8_UNORM, 0)");
    }
}

// The picture keeps its aspect inside a borderless window that covers the
// desktop: the back buffer takes the desktop's aspect around the screen.
void sRender::fitBackBufferToDesktop() {
    nWin::System* windows = nWin::System::current();
    if (windows == nullptr || mScreenSize[0] <= 0 || mScreenSize[1] <= 0) return;
    const nWin::Size desktop = windows->desktopSize();
    if (desktop.mWidth <= 0 || desktop.mHeight <= 0) return;
    const f32 desktopAspect = f32(desktop.mWidth) / f32(desktop.mHeight);
    static constexpr f32 kPictureAspects[4] = {0.0f, 1.3333334f, 1.7777778f, 1.6f};
    const f32 picture =
        mAspect >= 1 && mAspect <= 3 ? kPictureAspects[mAspect] : f32(mScreenSize[0]) / f32(mScreenSize[1]);
    if (desktopAspect >= picture) {
        mBackBufferSize[0] = s32(f32(mScreenSize[1]) * desktopAspect);
        mBackBufferSize[1] = mScreenSize[1];
    } else {
        mBackBufferSize[0] = mScreenSize[0];
        mBackBufferSize[1] = s32(s64(mScreenSize[0]) * desktop.mHeight / desktop.mWidth);
    }
}

// Window: a caption sized around the back buffer at the saved corner;
// borderless: no border over the whole desktop; full screen: the popup
// style only, the swap chain covers the output.
void sRender::restyleWindows() {
    nWin::System* windows = nWin::System::current();
    if (windows == nullptr) return;
    const s32 mode = mScreenMode.load();
    for (u32 i = 0; i < mDisplayCount; ++i) {
        nWin::Window* window = mDisplay[i].mpWindow;
        if (window == nullptr) continue;
        if (mode == SCREEN_MODE_FULLSCREEN) {
            windows->setStyle(window, nWin::kStylePopup | nWin::kStyleVisible | nWin::kStyleMaximize);
            continue;
        }
        if (mode == SCREEN_MODE_BORDERLESS) {
            nWin::Size desktop = windows->desktopSize();
            if (desktop.mWidth <= 0 || desktop.mHeight <= 0) desktop = {mBackBufferSize[0], mBackBufferSize[1]};
            windows->setStyle(window, 0);
            windows->setWindowPos(window, nWin::Rect{0, 0, desktop.mWidth, desktop.mHeight});
            continue;
        }
        const u32 style = nWin::kStyleCaption | nWin::kStyleSysMenu | nWin::kStyleMinimizeBox;
        const nWin::Rect outer = nWin::adjustRect(nWin::Rect{0, 0, mBackBufferSize[0], mBackBufferSize[1]}, style);
        const nWin::Rect& saved = mDisplay[i].mSavedRect;
        windows->setStyle(window, style);
        windows->setWindowPos(window, nWin::Rect{saved.mLeft, saved.mTop, saved.mLeft + outer.width(),
                                                 saved.mTop + outer.height()});
    }
}

void sRender::applyDisplayChanges() {
    // The stand-in has no device objects to rebuild: it takes its pending
    // screen mode, and the sizes changeScreenMode recorded stand.
    if (mpDevice == nullptr) {
        present();
        mPendingFlags = 0;
        return;
    }
    mAppliedFlags = mPendingFlags.load();
    const u32 pending = mAppliedFlags;
    if (pending == 0) return;
    mGammaChanged = true;
    executeFrame();
    const bool minimized = mDisplay[0].mpWindow != nullptr && mDisplay[0].mpWindow->isMinimized();
    if (!isDeviceReady() && !minimized) return;
    const bool keepAspect = mScreenMode.load() == SCREEN_MODE_BORDERLESS && mBorderlessWindowType == 1 &&
                            (pending & ~(PENDING_SCENE | PENDING_ANTI_ALIAS)) == 0;
    if (!keepAspect) {
        mBackBufferSize[0] = mRequestedSize[0];
        mBackBufferSize[1] = mRequestedSize[1];
    }
    const DisplayMode* mode = findDisplayMode(mBackBufferSize[0], mBackBufferSize[1]);
    if (mode != nullptr) {
        mRefreshRate = mode->mRefreshRate;
    } else {
        changeScreenMode(mPreviousScreenMode.load(), mRequestedSize[0], mRequestedSize[1], false);
    }
    // With no mode at all, full screen is not entered: stay windowed.
    if (mode == nullptr && mScreenMode.load() == SCREEN_MODE_FULLSCREEN) mScreenMode.store(SCREEN_MODE_WINDOW);
    releaseDeviceTargets();
    saveWindowRects(pending);
    if ((pending & 0x2007) != 0) resizeSwapChains(pending, mode);
    if ((pending & 0x2005) != 0) restyleWindows();
    if (mDisplay[0].mpWindow != nullptr) {
        const nWin::Rect outer = mDisplay[0].mpWindow->windowRect();
        mOuterWidth = outer.width();
        mOuterHeight = outer.height();
    }
    createBackBufferTargets();
    if (sUnit* units = sUnit::getInstance()) units->flushDrawCommandCache();
    mPendingFlags = 0;
    if ((pending & 0x2005) != 0) {
        mPresentRect[0] = (mBackBufferSize[0] - mScreenSize[0]) / 2;
        mPresentRect[1] = (mBackBufferSize[1] - mScreenSize[1]) / 2;
        mPresentRect[2] = mPresentRect[0] + mScreenSize[0];
        mPresentRect[3] = mPresentRect[1] + mScreenSize[1];
    }
}

void sRender::releaseBackBufferViews() {
    for (Display& display : mDisplay) {
        if (display.mpBackBufferView != nullptr) display.mpBackBufferView->release();
        display.mpBackBufferView = nullptr;
    }
}

void sRender::releaseDeviceTargets() {
    if (mpContext != nullptr) {
        nDraw::ContextLock lock;
        if (nGpu::Context* context = lock.lock()) context->clearState();
    }
    mGammaChanged = true;
    flushFrame();
    if (mpPrimaryScene != nullptr) mpPrimaryScene->release();
    mpPrimaryScene = nullptr;
    if (mpFrameCacheBuffer != nullptr) mpFrameCacheBuffer->release();
    mpFrameCacheBuffer = nullptr;
    mFrameCacheState = CACHE_IDLE;
    // The requested count stays: the next capture rebuilds the caches.
    releaseFrameCaches();
    releaseBackBufferViews();
    flushFrame();
    lock();
    for (nDraw::Buffer* buffer : mRegisteredBuffers) {
        buffer->releaseDeviceObjects();
        buffer->mReleased = 1;
    }
    unlock();
    flushFrame();
    for (u32 pass = 0; pass < 2; ++pass) {
        KxDeviceContextScope scope(*this);
        for (u32 i = 0; i < mDisplayCount; ++i) {
            if (mDisplay[i].mpSwapChain != nullptr) mDisplay[i].mpSwapChain->present(0, 0);
        }
    }
}

void sRender::createBackBufferTargets() {
    lock();
    for (u32 round = 0; round < 2; ++round) {
        for (nDraw::Buffer* buffer : mRegisteredBuffers) {
            if (buffer->mReleased == 0) continue;
            const bool shared = std::any_of(mSharedSurfaces.begin(), mSharedSurfaces.end(),
                                            [buffer](const SharedSurface& s) { return s.mpTexture == buffer; });
            if (shared != (round == 0)) continue;
            buffer->restoreDeviceObjects();
            buffer->mReleased = 0;
        }
    }
    unlock();
    for (u32 i = 0; i < mDisplayCount; ++i) {
        nGpu::SwapChain* chain = mDisplay[i].mpSwapChain;
        if (chain == nullptr || mpDevice == nullptr) continue;
        nGpu::Texture2D* texture = nullptr;
        checkResult(chain->getBuffer(0, &texture),
                    "mDisplay[i].pSwapChain->GetBuffer(0,__uuidof( ID3D11Texture2D ), (LPVOID*)&ptex)");
        if (texture == nullptr) continue;
        nGpu::RenderTargetViewDesc desc;
        desc.mFormat = nDraw::kDxgiR8G8B8A8Unorm;
        desc.mViewDimension = nGpu::kViewTexture2D;
        desc.mTexture2D.mMipSlice = 0;
        nGpu::RenderTargetView* view = nullptr;
        checkResult(mpDevice->createRenderTargetView(texture, &desc, &view),
                    "getDevice()->CreateRenderTargetView(ptex,&rtvdesc,&pview)");
        if (view != nullptr) {
            mDisplay[i].mpBackBufferView = nDraw::allocate<nDraw::RenderTargetView>(
                view, u32(mBackBufferSize[0]), u32(mBackBufferSize[1]));
            view->release();
        }
        texture->release();
    }
    nDraw::Scene::Param param{u32(mScreenSize[0]),
                              u32(mScreenSize[1]),
                              s32(mHDRFormat),
                              s32(mAntiAliasMode),
                              s32(mAltAntiAlias),
                              mSceneAttribute | 0x40,
                              0.0f,
                              0xFF404040u,
                              s32(mLightModel),
                              s32(mLightHDR),
                              s32(mTransparentType)};
    mpPrimaryScene = nDraw::allocate<nDraw::Scene>(param);
    mpFrameCacheBuffer = nDraw::allocate<nDraw::Texture>(u32(mScreenSize[0]), u32(mScreenSize[1]), 1u, 1u,
                                                         mSRGBEnable ? 9u : 7u, 2u, 0u,
                                                         static_cast<nDraw::Texture*>(nullptr),
                                                         static_cast<const void*>(nullptr));
}

void sRender::applyGamma(f32 exponent) {
    if (mCaps.mGammaControl == 0 || mDisplayCount == 0 || mDisplay[0].mpSwapChain == nullptr) return;
    bool fullscreen = false;
    if (nGpu::failed(mDisplay[0].mpSwapChain->getFullscreenState(&fullscreen)) || !fullscreen) return;
    // The layer applies the ramp of the output the swap chain went full
    // screen on, which is the display's own output.
    nGpu::Output* output = mDisplay[0].mpOutput;
    if (output != nullptr) {
        output->addRef();
    } else if (nGpu::failed(mDisplay[0].mpSwapChain->getContainingOutput(&output)) || output == nullptr) {
        return;
    }
    nGpu::GammaCapabilities caps;
    checkResult(output->getGammaControlCapabilities(&caps), "poutput->GetGammaControlCapabilities(&caps)");
    const u32 points = caps.mNumGammaControlPoints < nGpu::kGammaPoints ? caps.mNumGammaControlPoints : nGpu::kGammaPoints;
    if (points > 0) {
        nGpu::GammaControl gamma;
        gamma.mScale = {1.0f, 1.0f, 1.0f};
        gamma.mOffset = {0.0f, 0.0f, 0.0f};
        const f32 span = caps.mMaxConvertedValue - caps.mMinConvertedValue;
        for (u32 i = 0; i < points; ++i) {
            const f32 value = caps.mMinConvertedValue + span * std::pow(f32(i) / f32(points), exponent);
            gamma.mGammaCurve[i] = {value, value, value};
        }
        checkResult(output->setGammaControl(&gamma), "poutput->SetGammaControl(&gamma)");
    }
    output->release();
}

void sRender::setScreenMode(s32 mode) {
    if (mode < SCREEN_MODE_WINDOW || mode > SCREEN_MODE_FULLSCREEN) return;
    // The stand-in without a device keeps its own pending mode for present.
    if (mpDevice == nullptr) {
        mPendingScreenMode.store(mode);
        return;
    }
    changeScreenMode(mode, mRequestedSize[0], mRequestedSize[1], false);
}

s32 sRender::getResolution() const {
    char name[64];
    std::snprintf(name, sizeof(name), "%dx%d", mScreenSize[0], mScreenSize[1]);
    return listPosition(mResolutionList, name);
}

void sRender::setResolution(const s32& index) {
    if (index < 0 || u32(index) >= listLength(mResolutionList) || !isDeviceReady()) return;
    const DisplayMode* last = findDisplayMode(mResolutionList[index].mpName);
    if (last == nullptr || (s32(last->mWidth) == mScreenSize[0] && s32(last->mHeight) == mScreenSize[1])) return;
    changeScreenMode(mScreenMode.load(), s32(last->mWidth), s32(last->mHeight), false);
}

s32 sRender::getRefreshRateItem() const {
    char name[16];
    std::snprintf(name, sizeof(name), "%.2fHz", f64(mRefreshRate));
    return listPosition(mRefreshRateList, name);
}

void sRender::setRefreshRateItem(const s32& index) {
    if (index < 0 || u32(index) >= listLength(mRefreshRateList) || !mFullScreenAllowed || !isDeviceReady()) return;
    const char* name = mRefreshRateList[index].mpName;
    const DisplayMode* last = nullptr;
    for (u32 i = 0; i < mModeCount; ++i) {
        if (std::strcmp(mModes[i].mRateName, name) == 0) last = &mModes[i];
    }
    if (last == nullptr || last->mRefreshRate == mRefreshRate || (mPendingFlags & PENDING_MODE) != 0) return;
    mRefreshRate = last->mRefreshRate;
    if (mScreenMode.load() != SCREEN_MODE_FULLSCREEN) return;
    mPendingFlags |= PENDING_REFRESH;
    changeScreenMode(SCREEN_MODE_FULLSCREEN, mRequestedSize[0], mRequestedSize[1], false);
}

void sRender::setAspect(const s32& value) {
    if (value == mAspect) return;
    mAspect = value;
    changeScreenMode(mScreenMode.load(), mRequestedSize[0], mRequestedSize[1], false);
}

void sRender::setBorderlessWindowType(const s32& value) {
    if (u32(value) == mBorderlessWindowType) return;
    mBorderlessWindowType = u32(value);
    if (mScreenMode.load() != SCREEN_MODE_WINDOW) mPendingFlags |= PENDING_RESTYLE;
}
