#include "platform/gpu/Factory.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/os/LastError.h"

namespace nGpu {

namespace {

const std::pair<u32, u32> kStandardSizes[] = {{640, 480},  {800, 600},   {1024, 768}, {1280, 720},
                                              {1280, 1024}, {1366, 768}, {1600, 900}, {1920, 1080}};

void addMode(std::vector<ModeDesc>& modes, u32 width, u32 height, u32 numerator, u32 denominator) {
    for (const ModeDesc& mode : modes) {
        if (mode.mWidth == width && mode.mHeight == height && mode.mRefreshRate.mNumerator == numerator &&
            mode.mRefreshRate.mDenominator == denominator) {
            return;
        }
    }
    ModeDesc mode;
    mode.mWidth = width;
    mode.mHeight = height;
    mode.mRefreshRate = {numerator, denominator};
    mode.mFormat = 28;
    modes.push_back(mode);
}

void sortModes(std::vector<ModeDesc>& modes) {
    std::sort(modes.begin(), modes.end(), [](const ModeDesc& a, const ModeDesc& b) {
        if (a.mWidth != b.mWidth) return a.mWidth < b.mWidth;
        if (a.mHeight != b.mHeight) return a.mHeight < b.mHeight;
        return u64(a.mRefreshRate.mNumerator) * b.mRefreshRate.mDenominator <
               u64(b.mRefreshRate.mNumerator) * a.mRefreshRate.mDenominator;
    });
}

bool hasRealDisplays() {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0;
}

std::vector<ModeDesc> headlessModes(const Config& config) {
    std::vector<ModeDesc> modes;
    if (config.mHeadlessModes.empty()) {
        for (const auto& [width, height] : kStandardSizes) {
            addMode(modes, width, height, 60, 1);
            addMode(modes, width, height, 60000, 1001);
        }
    } else {
        for (const auto& [width, height] : config.mHeadlessModes) {
            addMode(modes, width, height, 60, 1);
            addMode(modes, width, height, 60000, 1001);
        }
    }
    sortModes(modes);
    return modes;
}

// SDL's modes of a display (refresh 0 reads as 60/1) plus the standard sizes
// up to the desktop's.
std::vector<ModeDesc> displayModes(int display) {
    std::vector<ModeDesc> modes;
    for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
        addMode(modes, u32(mode.w), u32(mode.h), mode.refresh_rate > 0 ? u32(mode.refresh_rate) : 60, 1);
    }
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0) {
        for (const auto& [width, height] : kStandardSizes) {
            if (width <= u32(desktop.w) && height <= u32(desktop.h)) addMode(modes, width, height, 60, 1);
        }
    }
    sortModes(modes);
    return modes;
}

}  // namespace

Result Factory::create(const Config& config, Factory** factory) {
    if (factory == nullptr) return kInvalidArg;
    *factory = new Factory(config);
    return kOk;
}

u32 Factory::release() {
    const u32 left = --mRefs;
    if (left == 0) delete this;
    return left;
}

Result Factory::enumAdapters(u32 index, Adapter** adapter) {
    if (adapter == nullptr) return kInvalidArg;
    *adapter = nullptr;
    if (index != 0 || !isDriverAvailable(mConfig)) return kNotFound;
    *adapter = new Adapter(mConfig);
    return kOk;
}

u32 Adapter::release() {
    const u32 left = --mRefs;
    if (left == 0) delete this;
    return left;
}

Result Adapter::getDesc(AdapterDesc* desc) {
    if (desc == nullptr) return kInvalidArg;
    *desc = AdapterDesc{};
    // The renderer's name is known once a context exists: a short-lived
    // device asks GL.
    Config probe = mConfig;
    probe.mOutOfMemoryAt = 0;
    Device* device = nullptr;
    if (Device::create(probe, &device, nullptr) == kOk) {
        const std::string& renderer = device->renderer();
        for (size_t i = 0; i < renderer.size() && i < 127; ++i) {
            const u8 unit = u8(renderer[i]);
            desc->mDescription[i] = unit < 0x80 ? unit : u16('?');
        }
        device->release();
    }
    desc->mVendorId = mConfig.mVendorId;
    desc->mDedicatedVideoMemory = mConfig.mDedicatedVideoMemory;
    return kOk;
}

Result Adapter::enumOutputs(u32 index, Output** output) {
    if (output == nullptr) return kInvalidArg;
    *output = nullptr;
    if (!hasRealDisplays()) {
        if (index != 0) return kNotFound;
        *output = new Output(headlessModes(mConfig));
        return kOk;
    }
    if (int(index) >= SDL_GetNumVideoDisplays()) return kNotFound;
    *output = new Output(displayModes(int(index)));
    return kOk;
}

u32 Output::release() {
    const u32 left = --mRefs;
    if (left == 0) delete this;
    return left;
}

Result Output::getDisplayModeList(u32 format, u32 flags, u32* count, ModeDesc* modes) const {
    (void)flags;
    if (count == nullptr) return kInvalidArg;
    const u32 available = format == 28 ? u32(mModes.size()) : 0;
    if (modes == nullptr) {
        *count = available;
        return kOk;
    }
    const u32 written = std::min(*count, available);
    std::copy(mModes.begin(), mModes.begin() + written, modes);
    *count = written;
    return written < available ? kMoreData : kOk;
}

Result Output::getGammaControlCapabilities(GammaCapabilities* caps) const {
    if (caps == nullptr) return kInvalidArg;
    *caps = GammaCapabilities{};
    caps->mMaxConvertedValue = 1.0f;
    caps->mMinConvertedValue = 0.0f;
    caps->mNumGammaControlPoints = kGammaPoints;
    for (u32 i = 0; i < kGammaPoints; ++i) caps->mControlPointPositions[i] = f32(i) / f32(kGammaPoints - 1);
    return kOk;
}

Result Output::setGammaControl(const GammaControl* control) {
    if (control == nullptr) return kInvalidArg;
    mGamma = *control;
    mHasGamma = true;
    return kOk;
}

void applyGamma(const GammaControl& ramp, std::vector<u8>& rgba) {
    const f32 scale[3] = {ramp.mScale.mRed, ramp.mScale.mGreen, ramp.mScale.mBlue};
    const f32 offset[3] = {ramp.mOffset.mRed, ramp.mOffset.mGreen, ramp.mOffset.mBlue};
    u8 table[3][256];
    for (u32 channel = 0; channel < 3; ++channel) {
        for (u32 value = 0; value < 256; ++value) {
            const f32 in = std::clamp(f32(value) / 255.0f * scale[channel] + offset[channel], 0.0f, 1.0f);
            const f32 at = in * f32(kGammaPoints - 1);
            const u32 low = std::min(u32(at), kGammaPoints - 2);
            const f32 t = at - f32(low);
            const Rgb& a = ramp.mGammaCurve[low];
            const Rgb& b = ramp.mGammaCurve[low + 1];
            const f32 pa = channel == 0 ? a.mRed : channel == 1 ? a.mGreen : a.mBlue;
            const f32 pb = channel == 0 ? b.mRed : channel == 1 ? b.mGreen : b.mBlue;
            const f32 out = std::clamp(pa + (pb - pa) * t, 0.0f, 1.0f);
            table[channel][value] = u8(out * 255.0f + 0.5f);
        }
    }
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        for (u32 channel = 0; channel < 3; ++channel) rgba[i + channel] = table[channel][rgba[i + channel]];
    }
}

Result SwapChain::getContainingOutput(Output** output) {
    if (output == nullptr) return kInvalidArg;
    *output = nullptr;
    int display = 0;
    if (mDesc.mpOutputWindow != nullptr && hasRealDisplays()) {
        display = std::max(SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(mDesc.mpOutputWindow)), 0);
    }
    Adapter adapter(mDevice.config());
    return adapter.enumOutputs(u32(display), output);
}

Result createDeviceAndSwapChain(Adapter* adapter, const Config& config, const SwapChainDesc* desc,
                                SwapChain** swapChain, Device** device, u32* featureLevel, Context** context) {
    if (swapChain != nullptr) *swapChain = nullptr;
    if (context != nullptr) *context = nullptr;
    if (device == nullptr) return kInvalidArg;
    const Result created = Device::create(adapter != nullptr ? adapter->config() : config, device, featureLevel);
    if (failed(created)) return created;
    if (desc != nullptr && swapChain != nullptr) {
        const Result chained = SwapChain::create(**device, *desc, swapChain);
        if (failed(chained)) {
            (*device)->release();
            *device = nullptr;
            nOs::setLastError(u32(chained));
            return chained;
        }
    }
    if (context != nullptr) (*device)->getImmediateContext(context);
    return kOk;
}

}  // namespace nGpu
