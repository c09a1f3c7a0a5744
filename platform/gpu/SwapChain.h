#pragma once
// The swap chain: an RGBA8 back buffer whose row 0 is the top, presented by
// a stretched, y-flipped copy into the window's default framebuffer. Full
// screen is emulated: it never changes the machine's display mode.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/Device.h"

namespace nGpu {

class CaptureWriter;
class Output;
struct GammaControl;

struct Rational {
    u32 mNumerator = 0;
    u32 mDenominator = 0;
};

struct ModeDesc {
    u32 mWidth = 0;
    u32 mHeight = 0;
    Rational mRefreshRate;
    u32 mFormat = 0;
    u32 mScanlineOrdering = 0;
    u32 mScaling = 0;
};
static_assert(sizeof(ModeDesc) == 28);

struct SwapChainDesc {
    ModeDesc mBufferDesc;
    SampleDesc mSampleDesc;
    u32 mBufferUsage = 0;
    u32 mBufferCount = 1;
    void* mpOutputWindow = nullptr;  // the native (SDL) window; null: headless, nothing shown
    u32 mWindowed = 1;
    u32 mSwapEffect = 0;
    u32 mFlags = 0;
};

// Rows of 8-bit RGBA, top row first.
struct Image {
    u32 mWidth = 0;
    u32 mHeight = 0;
    std::vector<u8> mPixels;
};

class SwapChain {
public:
    static Result create(Device& device, const SwapChainDesc& desc, SwapChain** swapChain);
    u32 addRef() { return ++mRefs; }
    u32 release();

    Result present(u32 syncInterval, u32 flags);
    Result getBuffer(u32 index, Texture2D** buffer);
    Result resizeBuffers(u32 count, u32 width, u32 height, u32 format, u32 flags);
    Result resizeTarget(const ModeDesc* mode);
    // Emulated: the window is not restyled and the display mode stays; in
    // full screen the target output's gamma ramp applies to the window copy.
    Result setFullscreenState(bool fullscreen, Output* target = nullptr);
    Result getFullscreenState(bool* fullscreen) const;
    Result getDesc(SwapChainDesc* desc) const;
    // The output the window lies on (headless: the one output).
    Result getContainingOutput(Output** output);

    // The last presented back buffer (kept when the device's Config asks)
    // and, with a window, the window's framebuffer as GL holds it (row 0 at
    // the bottom).
    Image lastPresented() const;
    Image lastWindowImage() const;

private:
    SwapChain(Device& device, const SwapChainDesc& desc);
    ~SwapChain();
    Result makeBackBuffer();
    void presentOnDevice(u64 frame, const GammaControl* ramp);
    // Hands the frame to the capture writer as "frame_NNNNN.png" (device thread).
    void queueCapture(u64 frame, Image image);
    void waitForPresents();
    // The back buffer as the window receives it: through the ramp (device thread).
    u32 gammaSource(const GammaControl& ramp);

    std::atomic<u32> mRefs{1};
    Device& mDevice;
    SwapChainDesc mDesc;
    Texture2D* mpBackBuffer = nullptr;
    bool mFullscreen = false;
    Output* mpTarget = nullptr;
    u32 mGammaTexture = 0;  // device thread only
    u32 mGammaWidth = 0;
    u32 mGammaHeight = 0;
    Image mGammaImage;  // device thread only
    Image mReadBack;    // device thread only: the next frame read back reuses its pixels
    ModeDesc mTargetMode;
    std::mutex mPresentMutex;
    std::deque<u64> mPendingPresents;
    u64 mFrames = 0;
    mutable std::mutex mImageMutex;
    Image mLastPresented;
    Image mLastWindow;
    std::unique_ptr<CaptureWriter> mpCaptures;  // with a capture folder
};

// Writes rows of 8-bit RGBA, top row first, as a PNG file; false on failure.
bool writePng(const std::string& path, const Image& image);
// Reads a 2D colour texture subresource and writes it as PNG (8-bit RGBA;
// other formats as GL converts them for sampling).
Result writePng(Device& device, Texture2D* texture, u32 subresource, const std::string& path);

}  // namespace nGpu
