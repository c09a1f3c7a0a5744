#include "platform/gpu/SwapChain.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <png.h>

#include <cstdio>

#include "platform/gpu/CaptureWriter.h"
#include "platform/gpu/Factory.h"
#include "platform/gpu/Transfer.h"
#include "platform/win/WindowSystem.h"

namespace nGpu {

namespace {

constexpr u32 kFramesInFlight = 2;

// Pixels of a colour texture level as 8-bit RGBA rows, top row first
// (texture row 0 is the top). Formats other than 8-bit RGBA, BC included,
// are converted by GL as sampling sees them, into `image`, whose pixel
// storage is reused. Device thread.
void readImage(const Resource& texture, u32 subresource, Image& image) {
    const Region region = wholeSubresource(texture, subresource);
    image.mWidth = region.mWidth;
    image.mHeight = region.mHeight;
    image.mPixels.resize(size_t(region.mWidth) * region.mHeight * 4);
    const FormatInfo& format = *texture.format();
    if (format.mBytes == 4 && format.mType == GL_UNSIGNED_BYTE) {
        readRegion(texture, subresource, region, image.mPixels.data());
        if (format.mTransfer == GL_BGRA) {
            for (size_t i = 0; i + 3 < image.mPixels.size(); i += 4) std::swap(image.mPixels[i], image.mPixels[i + 2]);
        }
        return;
    }
    const Region placed = glRegion(texture, subresource, region);
    glGetTextureSubImage(texture.glName(), GLint(subresource % texture.mipLevels()), placed.mX, placed.mY, placed.mZ,
                         region.mWidth, region.mHeight, 1, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(image.mPixels.size()),
                         image.mPixels.data());
}

bool isRgba8(const FormatInfo* format) { return format != nullptr && format->mBytes == 4 && format->mType == GL_UNSIGNED_BYTE; }

}  // namespace

bool writePng(const std::string& path, const Image& image) {
    if (image.mWidth == 0 || image.mHeight == 0 || image.mPixels.size() < size_t(image.mWidth) * image.mHeight * 4) {
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.mWidth;
    png.height = image.mHeight;
    png.format = PNG_FORMAT_RGBA;
    // Captures write every frame: speed over size.
    png.flags = PNG_IMAGE_FLAG_FAST;
    const bool written = png_image_write_to_file(&png, path.c_str(), 0, image.mPixels.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return written;
}

namespace {

bool isColour(const FormatInfo* format) {
    return format != nullptr && (format->mKind == FormatKind::Colour || format->mKind == FormatKind::Compressed);
}

}  // namespace

Result writePng(Device& device, Texture2D* texture, u32 subresource, const std::string& path) {
    if (texture == nullptr || subresource >= texture->subresourceCount() || !isColour(texture->format()) ||
        texture->samples() > 1 || texture->usage() == kUsageStaging) {
        return kInvalidArg;
    }
    Image image;
    device.mQueue.waitFor(device.mQueue.push([&] { readImage(*texture, subresource, image); }));
    return writePng(path, image) ? kOk : kFail;
}

Result SwapChain::create(Device& device, const SwapChainDesc& desc, SwapChain** swapChain) {
    *swapChain = nullptr;
    if (desc.mBufferCount == 0 || desc.mSampleDesc.mCount != 1) return device.refuse("CreateSwapChain", "buffers");
    SwapChain* made = new SwapChain(device, desc);
    if (!device.mConfig.mCaptureFolder.empty()) made->mpCaptures = std::make_unique<CaptureWriter>(device.mLog);
    if (made->mDesc.mBufferDesc.mFormat == 0) made->mDesc.mBufferDesc.mFormat = 28;
    const Result result = made->makeBackBuffer();
    if (failed(result)) {
        delete made;
        return result;
    }
    device.mLog.trace("CreateSwapChain %ux%u format=%u", made->mDesc.mBufferDesc.mWidth, made->mDesc.mBufferDesc.mHeight,
                     made->mDesc.mBufferDesc.mFormat);
    *swapChain = made;
    return kOk;
}

SwapChain::SwapChain(Device& device, const SwapChainDesc& desc) : mDevice(device), mDesc(desc) {}

SwapChain::~SwapChain() {
    if (mpBackBuffer != nullptr) mpBackBuffer->release();
    if (mpTarget != nullptr) mpTarget->release();
    const u32 gamma = mGammaTexture;
    // Queued presents refer to this object.
    mDevice.mQueue.waitFor(mDevice.mQueue.push([gamma] {
        if (gamma != 0) glDeleteTextures(1, &gamma);
    }));
}

u32 SwapChain::release() {
    const u32 left = --mRefs;
    if (left == 0) delete this;
    return left;
}

Result SwapChain::makeBackBuffer() {
    ModeDesc& mode = mDesc.mBufferDesc;
    if ((mode.mWidth == 0 || mode.mHeight == 0) && mDesc.mpOutputWindow != nullptr) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(mDesc.mpOutputWindow), &width, &height);
        if (mode.mWidth == 0) mode.mWidth = u32(width);
        if (mode.mHeight == 0) mode.mHeight = u32(height);
    }
    if (!isRgba8(findFormat(mode.mFormat))) return mDevice.refuse("CreateSwapChain", "back-buffer format");
    Texture2DDesc desc;
    desc.mWidth = mode.mWidth;
    desc.mHeight = mode.mHeight;
    desc.mFormat = mode.mFormat;
    desc.mBindFlags = kBindRenderTarget | kBindShaderResource;
    return mDevice.createTexture2D(&desc, nullptr, &mpBackBuffer);
}

Result SwapChain::present(u32 syncInterval, u32 flags) {
    mDevice.mLog.trace("Present interval=%u flags=0x%x", syncInterval, flags);
    if ((flags & kPresentTest) != 0) return kOk;
    std::lock_guard<std::mutex> lock(mPresentMutex);
    // Frame pacing: at most two presents wait in the queue.
    while (mPendingPresents.size() >= kFramesInFlight) {
        mDevice.mQueue.waitFor(mPendingPresents.front());
        mPendingPresents.pop_front();
    }
    const u64 frame = ++mFrames;
    const u32 interval = syncInterval > 1 ? 1 : syncInterval;
    std::shared_ptr<GammaControl> ramp;
    if (mFullscreen && mpTarget != nullptr && mpTarget->hasGammaControl()) {
        ramp = std::make_shared<GammaControl>(mpTarget->gammaControl());  // a snapshot of this frame's ramp
    }
    mPendingPresents.push_back(mDevice.use(*mpBackBuffer, [this, frame, interval, ramp] {
        SDL_GL_SetSwapInterval(int(interval));
        presentOnDevice(frame, ramp.get());
    }));
    return kOk;
}

u32 SwapChain::gammaSource(const GammaControl& ramp) {
    Image& image = mGammaImage;
    readImage(*mpBackBuffer, 0, image);
    applyGamma(ramp, image.mPixels);
    if (mGammaTexture == 0 || mGammaWidth != image.mWidth || mGammaHeight != image.mHeight) {
        if (mGammaTexture != 0) glDeleteTextures(1, &mGammaTexture);
        glCreateTextures(GL_TEXTURE_2D, 1, &mGammaTexture);
        glTextureStorage2D(mGammaTexture, 1, GL_RGBA8, GLsizei(image.mWidth), GLsizei(image.mHeight));
        mGammaWidth = image.mWidth;
        mGammaHeight = image.mHeight;
    }
    glTextureSubImage2D(mGammaTexture, 0, 0, 0, GLsizei(image.mWidth), GLsizei(image.mHeight), GL_RGBA,
                        GL_UNSIGNED_BYTE, image.mPixels.data());
    return mGammaTexture;
}

void SwapChain::presentOnDevice(u64 frame, const GammaControl* ramp) {
    const Config& config = mDevice.mConfig;
    const bool capture = !config.mCaptureFolder.empty() && frame >= config.mCaptureFirst && frame <= config.mCaptureLast;
    if (config.mKeepPresented) {
        // Read into the storage of the frame before last, which no caller holds.
        readImage(*mpBackBuffer, 0, mReadBack);
        if (capture) {
            // The copy goes into a spare's storage, which the assignment reuses.
            Image copy = mpCaptures->spare();
            copy = mReadBack;
            queueCapture(frame, std::move(copy));
        }
        std::lock_guard<std::mutex> lock(mImageMutex);
        std::swap(mLastPresented, mReadBack);
    } else if (capture) {
        Image image = mpCaptures->spare();
        readImage(*mpBackBuffer, 0, image);
        queueCapture(frame, std::move(image));
    }
    if (mDesc.mpOutputWindow == nullptr || !mDevice.mGl.makeCurrentOn(mDesc.mpOutputWindow)) return;
    SDL_Window* window = static_cast<SDL_Window*>(mDesc.mpOutputWindow);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    const GLuint source = mDevice.mScratchFramebuffers[0];
    const GLuint shown = ramp != nullptr ? gammaSource(*ramp) : mpBackBuffer->glName();
    glNamedFramebufferTexture(source, GL_COLOR_ATTACHMENT0, shown, 0);
    glNamedFramebufferReadBuffer(source, GL_COLOR_ATTACHMENT0);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    // Texture row 0 is the top, the window's top is its last GL row: the
    // layer's only y-flip, stretched to the drawable.
    glBlitNamedFramebuffer(source, 0, 0, 0, GLint(mpBackBuffer->width(0)), GLint(mpBackBuffer->height(0)), 0, height,
                           width, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glEnable(GL_FRAMEBUFFER_SRGB);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glNamedFramebufferTexture(source, GL_COLOR_ATTACHMENT0, 0, 0);
    if (config.mKeepPresented) {
        Image window;
        window.mWidth = u32(width);
        window.mHeight = u32(height);
        window.mPixels.resize(size_t(width) * size_t(height) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, window.mPixels.data());
        std::lock_guard<std::mutex> lock(mImageMutex);
        mLastWindow = std::move(window);
    }
    SDL_GL_SwapWindow(window);
    mDevice.mGl.makeCurrentOwn();
}

void SwapChain::queueCapture(u64 frame, Image image) {
    char name[32];
    std::snprintf(name, sizeof(name), "/frame_%05u.png", unsigned(frame));
    mpCaptures->write(mDevice.mConfig.mCaptureFolder + name, u32(frame), std::move(image));
}

// The captures of the presents read are on disk as well.
Image SwapChain::lastPresented() const {
    mDevice.mQueue.finish();
    if (mpCaptures) mpCaptures->finish();
    std::lock_guard<std::mutex> lock(mImageMutex);
    return mLastPresented;
}

Image SwapChain::lastWindowImage() const {
    mDevice.mQueue.finish();
    std::lock_guard<std::mutex> lock(mImageMutex);
    return mLastWindow;
}

Result SwapChain::getBuffer(u32 index, Texture2D** buffer) {
    if (buffer == nullptr || index != 0) return kInvalidArg;
    mpBackBuffer->addRef();
    *buffer = mpBackBuffer;
    return kOk;
}

// Queued presents read the back buffer on the device thread, so it is not
// replaced before they have run.
void SwapChain::waitForPresents() {
    std::lock_guard<std::mutex> lock(mPresentMutex);
    for (const u64 pending : mPendingPresents) mDevice.mQueue.waitFor(pending);
    mPendingPresents.clear();
}

Result SwapChain::resizeBuffers(u32 count, u32 width, u32 height, u32 format, u32 flags) {
    (void)flags;
    mDevice.mLog.trace("ResizeBuffers %u %ux%u format=%u", count, width, height, format);
    // As DXGI: no reference to the back buffer and no view of it may live.
    // Released views let go of it on the device thread, so a refusal first
    // waits for the queue.
    const auto held = [this] { return mpBackBuffer->refCount() > 1 || mpBackBuffer->viewCount() > 0; };
    waitForPresents();
    if (held()) mDevice.mQueue.finish();
    if (held()) {
        mDevice.mLog.add("ResizeBuffers DXGI_ERROR_INVALID_CALL: the back buffer is still referenced");
        return kInvalidCall;
    }
    SwapChainDesc previous = mDesc;
    if (count != 0) mDesc.mBufferCount = count;
    mDesc.mBufferDesc.mWidth = width;
    mDesc.mBufferDesc.mHeight = height;
    if (format != 0) mDesc.mBufferDesc.mFormat = format;
    Texture2D* old = mpBackBuffer;
    mpBackBuffer = nullptr;
    const Result result = makeBackBuffer();
    if (failed(result)) {
        mDesc = previous;
        mpBackBuffer = old;
        return result;
    }
    old->release();
    return kOk;
}

Result SwapChain::resizeTarget(const ModeDesc* mode) {
    if (mode == nullptr) return kInvalidArg;
    mDevice.mLog.trace("ResizeTarget %ux%u", mode->mWidth, mode->mHeight);
    // The display mode never changes: in full screen the mode is recorded,
    // windowed the window's client area takes the size (on the window thread).
    mTargetMode = *mode;
    nWin::System* windows = nWin::System::current();
    if (!mFullscreen && windows != nullptr && mDesc.mpOutputWindow != nullptr && mode->mWidth > 0 && mode->mHeight > 0) {
        windows->setClientSize(mDesc.mpOutputWindow, mode->mWidth, mode->mHeight);
    }
    return kOk;
}

Result SwapChain::setFullscreenState(bool fullscreen, Output* target) {
    mDevice.mLog.trace("SetFullscreenState %d", fullscreen ? 1 : 0);
    {
        std::lock_guard<std::mutex> lock(mPresentMutex);
        if (target != nullptr) target->addRef();
        if (mpTarget != nullptr) mpTarget->release();
        mpTarget = fullscreen ? target : nullptr;
        if (!fullscreen && target != nullptr) target->release();
        mFullscreen = fullscreen;
        mDesc.mWindowed = fullscreen ? 0 : 1;
    }
    // Emulated: a desktop-fullscreen window, changed on the window thread
    // (outside the lock, which presents take); headless, only the state.
    nWin::System* windows = nWin::System::current();
    if (windows != nullptr && mDesc.mpOutputWindow != nullptr) windows->setFullscreen(mDesc.mpOutputWindow, fullscreen);
    return kOk;
}

Result SwapChain::getFullscreenState(bool* fullscreen) const {
    if (fullscreen == nullptr) return kInvalidArg;
    *fullscreen = mFullscreen;
    return kOk;
}

Result SwapChain::getDesc(SwapChainDesc* desc) const {
    if (desc == nullptr) return kInvalidArg;
    *desc = mDesc;
    return kOk;
}

}  // namespace nGpu
