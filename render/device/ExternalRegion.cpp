// The external region: its swap chain and back-buffer view, the present
// at the end of each frame, the handshake with its destruction, and the
// procedure of its popup window.
#include "render/device/ExternalRegion.h"

#include "app/input/sKeyboard.h"
#include "app/main/sApp.h"
#include "app/main/sMain.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/SwapChain.h"
#include "platform/os/Thread.h"
#include "platform/win/WindowSystem.h"
#include "render/device/sRender.h"
#include "render/objects/DrawFormat.h"
#include "render/objects/DrawView.h"

KX_DEFINE_CLASS(nDraw::ExternalRegion, nDraw::Buffer, 0);

namespace nDraw {

std::atomic<u32> ExternalRegion::mComposition{0};
std::atomic<bool> ExternalRegion::mHideOnClose{false};

namespace {

constexpr u32 COMPOSING = 1;
constexpr u32 REMEMBERED_ACTIVE = 2;
constexpr u32 USAGE_RENDER_TARGET_OUTPUT = 0x20;
constexpr u32 SWAP_EFFECT_DISCARD = 0;

template <class T>
void releaseHandle(T*& handle) {
    if (handle != nullptr) handle->release();
    handle = nullptr;
}

}  // namespace

ExternalRegion::ExternalRegion() : Buffer(kUsageRenderTarget) {
    if (sApp* app = sApp::getInstance()) app->requestRegionWindow(&mpWindow, mRect, true);
    restoreDeviceObjects();
    if (sRender* render = sRender::getInstance()) render->registerExternalRegion(this);
}

ExternalRegion::~ExternalRegion() {
    if (sRender* render = sRender::getInstance()) render->unregisterExternalRegion(this);
    mState.fetch_or(CLOSING);
    while ((mState.load() & PRESENTING) != 0) nOs::sleep(1);
    releaseHandle(mpBackBufferView);
    releaseHandle(mpBackBuffer);
    releaseHandle(mpSwapChain);
    if (mpWindow != nullptr) {
        if (sApp* app = sApp::getInstance()) app->requestRegionWindowClose(mpWindow);
    }
    mpWindow = nullptr;
    for (s32& side : mRect) side = 0;
}

void ExternalRegion::releaseDeviceObjects() {
    if (mpWindow == nullptr) return;
    releaseHandle(mpBackBufferView);
    releaseHandle(mpBackBuffer);
    releaseHandle(mpSwapChain);
}

void ExternalRegion::restoreDeviceObjects() {
    sRender* render = sRender::getInstance();
    const s32 width = mRect[2] - mRect[0];
    const s32 height = mRect[3] - mRect[1];
    if (mpWindow == nullptr || width <= 0 || height <= 0 || render == nullptr || render->getDevice() == nullptr ||
        render->getScreenMode() == sRender::SCREEN_MODE_FULLSCREEN || mpSwapChain != nullptr) {
        return;
    }
    nGpu::SwapChainDesc desc;
    desc.mBufferDesc.mWidth = u32(width);
    desc.mBufferDesc.mHeight = u32(height);
    desc.mBufferDesc.mRefreshRate = {60, 1};
    desc.mBufferDesc.mFormat = kDxgiR8G8B8A8Unorm;
    desc.mSampleDesc = {1, 0};
    desc.mBufferUsage = USAGE_RENDER_TARGET_OUTPUT;
    desc.mBufferCount = 1;
    desc.mpOutputWindow = mpWindow->native();
    desc.mWindowed = 1;
    desc.mSwapEffect = SWAP_EFFECT_DISCARD;
    // The layer has one adapter and factory, whose swap chains the device
    // makes; no window association is needed, as the layer never takes
    // Alt+Enter or restyles a window on its own.
    const nGpu::Result made = nGpu::SwapChain::create(*render->getDevice(), desc, &mpSwapChain);
    sRender::checkResult(made, "pFactory->CreateSwapChain(IRender->getDevice(), &sd, &mpSwapChain)");
    if (nGpu::failed(made) || mpSwapChain == nullptr) {
        mpSwapChain = nullptr;
        return;
    }
    nGpu::Texture2D* buffer = nullptr;
    sRender::checkResult(mpSwapChain->getBuffer(0, &buffer),
                         "mpSwapChain->GetBuffer(0,__uuidof( ID3D11Texture2D ), (LPVOID*)&pbackbuffer)");
    if (buffer == nullptr) return;
    nGpu::RenderTargetViewDesc view;
    view.mFormat = kDxgiR8G8B8A8Unorm;
    view.mViewDimension = nGpu::kViewTexture2D;
    view.mTexture2D.mMipSlice = 0;
    sRender::checkResult(render->getDevice()->createRenderTargetView(buffer, &view, &mpBackBuffer),
                         "IRender->getDevice()->CreateRenderTargetView( pbackbuffer,&rtvdesc, &mpBackBuffer )");
    buffer->release();
    if (mpBackBuffer != nullptr) mpBackBufferView = allocate<RenderTargetView>(mpBackBuffer, u32(width), u32(height));
}

void ExternalRegion::setRect(const s32 (&rect)[4]) {
    releaseDeviceObjects();
    for (u32 i = 0; i < 4; ++i) mRect[i] = rect[i];
    restoreDeviceObjects();
}

void ExternalRegion::present() {
    u8 state = mState.load();
    do {
        if ((state & CLOSING) != 0) return;
    } while (!mState.compare_exchange_weak(state, u8(state | PRESENTING)));
    sRender* render = sRender::getInstance();
    if (mpWindow != nullptr && mpSwapChain != nullptr && render != nullptr) {
        KxDeviceContextScope scope(*render);
        mpSwapChain->present(0, 0);
        ++mPresentCount;
    }
    mState.fetch_and(u8(~PRESENTING));
}

s64 ExternalRegion::windowProc(nWin::Window* window, nWin::Msg message, u64 wParam, s64 lParam) {
    sKeyboard* keyboard = sKeyboard::getInstance();
    const bool region = window != nullptr && window->property(sApp::REGION_PROPERTY) != nullptr;
    switch (message) {
    case nWin::Msg::Activate: {
        const sApp* app = sApp::getInstance();
        nWin::Window* main = app != nullptr ? app->getMainWindow() : nullptr;
        nWin::System* system = app != nullptr ? app->getWindowSystem() : nullptr;
        // The main window's caption stays active while the region has the focus.
        if (wParam != 0 && main != nullptr && system != nullptr && !app->getBackgroundMove() && !main->isMinimized()) {
            system->sendMessage(main, nWin::Msg::NcActivate, 1);
        }
        break;
    }
    case nWin::Msg::Close:
        // The user cannot close a region window (a development switch hides it).
        if (mHideOnClose.load() && window != nullptr) {
            if (nWin::System* system = nWin::System::current()) system->show(window, nWin::ShowMode::Hide);
        }
        return 0;
    case nWin::Msg::ImeStartComposition: {
        if (!region) break;
        u32 state = mComposition.load();
        if ((state & COMPOSING) != 0) break;
        const bool active = keyboard == nullptr || keyboard->mActive;
        mComposition.store(COMPOSING | (active ? REMEMBERED_ACTIVE : 0));
        if (keyboard != nullptr) keyboard->mActive = false;
        break;
    }
    case nWin::Msg::ImeEndComposition: {
        if (!region) break;
        const u32 state = mComposition.load();
        if ((state & COMPOSING) == 0) break;
        if (keyboard != nullptr) keyboard->mActive = (state & REMEMBERED_ACTIVE) != 0;
        mComposition.store(state & ~COMPOSING);
        break;
    }
    default: break;
    }
    return nWin::defWindowProc(window, message, wParam, lParam);
}

}  // namespace nDraw
