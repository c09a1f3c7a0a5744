#pragma once
// nDraw::ExternalRegion: a popup "ExternalRegion" window outside the main
// window with a swap chain of its own, into which a renderer draws through
// the region's back-buffer view. The render system presents every region
// after its own swap chains at the end of each frame. Made through its
// class record only (by class name or id).
#include <atomic>

#include "core/object/KxDefineClass.h"
#include "platform/win/Window.h"
#include "render/objects/DrawResource.h"

namespace nGpu {
class SwapChain;
class RenderTargetView;
}  // namespace nGpu

namespace nDraw {

class RenderTargetView;

class ExternalRegion : public Buffer {
    KX_DECLARE_CLASS(nDraw::ExternalRegion)

public:
    // Sets the closing flag, waits for a running present, releases the
    // device objects and has the application destroy the window.
    ~ExternalRegion() override;
    ExternalRegion(const ExternalRegion&) = delete;
    ExternalRegion& operator=(const ExternalRegion&) = delete;

    void releaseDeviceObjects() override;
    // Nothing without a window, with an empty rectangle or in full screen.
    void restoreDeviceObjects() override;
    // From the render system's end of frame, under its system lock.
    void present();
    // The region's rectangle on the desktop {left, top, right, bottom}; the
    // device objects are made again for it.
    void setRect(const s32 (&rect)[4]);

    // The procedure of the "ExternalRegion" window class.
    static s64 windowProc(nWin::Window* window, nWin::Msg message, u64 wParam, s64 lParam);
    // The process-wide composition state: bit 0 active, bit 1 the
    // keyboard's remembered flag.
    static u32 getCompositionState() { return mComposition.load(); }
    // Development only: a close of a region window hides it (the window
    // and the swap chain stay) instead of being refused. Off by default.
    static void setHideOnClose(bool on) { mHideOnClose.store(on); }

    nWin::Window* getWindow() const { return mpWindow; }
    nGpu::SwapChain* getSwapChain() const { return mpSwapChain; }
    RenderTargetView* getBackBufferView() const { return mpBackBufferView; }
    const s32* getRect() const { return mRect; }
    u32 getPresentCount() const { return mPresentCount; }

    nWin::Window* mpWindow = nullptr;
    nGpu::SwapChain* mpSwapChain = nullptr;
    nGpu::RenderTargetView* mpBackBuffer = nullptr;
    s32 mRect[4] = {0, 0, 0, 0};
    u32 mSpare = 0;
    RenderTargetView* mpBackBufferView = nullptr;

private:
    template <class T>
    friend KxObject* ::kxCreateInstance(const KxDTI& record);
    // Usage type 2; asks the application for the region window (shown with
    // activation) and makes the device objects.
    ExternalRegion();

    static constexpr u8 PRESENTING = 1;
    static constexpr u8 CLOSING = 2;
    // Presenting and closing in one word: a present begins only while the
    // region is not closing, and closing waits for a present to end.
    std::atomic<u8> mState{0};
    u32 mPresentCount = 0;
    static std::atomic<u32> mComposition;
    static std::atomic<bool> mHideOnClose;
};

}  // namespace nDraw
