#pragma once
// The factory, its one adapter and the adapter's outputs, shaped as DXGI's.
// Outputs are SDL's displays; a headless host has one output whose modes
// come from Config. Gamma and full screen never reach the real display.
#include <atomic>
#include <vector>

#include "platform/gpu/Config.h"
#include "platform/gpu/SwapChain.h"

namespace nGpu {

inline constexpr Result kMoreData = static_cast<Result>(0x887A0003u);
inline constexpr u32 kGammaPoints = 1025;

struct AdapterDesc {
    u16 mDescription[128] = {};
    u32 mVendorId = 0;
    u32 mDeviceId = 0;
    u32 mSubSysId = 0;
    u32 mRevision = 0;
    u64 mDedicatedVideoMemory = 0;
    u64 mDedicatedSystemMemory = 0;
    u64 mSharedSystemMemory = 0;
    u32 mLuidLow = 0;
    s32 mLuidHigh = 0;
};

struct GammaCapabilities {
    s32 mScaleAndOffsetSupported = 0;
    f32 mMaxConvertedValue = 0;
    f32 mMinConvertedValue = 0;
    u32 mNumGammaControlPoints = 0;
    f32 mControlPointPositions[kGammaPoints] = {};
};

struct Rgb {
    f32 mRed = 0, mGreen = 0, mBlue = 0;
};

struct GammaControl {
    Rgb mScale;
    Rgb mOffset;
    Rgb mGammaCurve[kGammaPoints];
};

class Output {
public:
    u32 addRef() { return ++mRefs; }
    u32 release();
    // Modes of `format` (28 only); count first: with no array, answers the
    // count; with one, fills up to *count and answers kMoreData when short.
    Result getDisplayModeList(u32 format, u32 flags, u32* count, ModeDesc* modes) const;
    Result getGammaControlCapabilities(GammaCapabilities* caps) const;
    // Recorded for the emulated full screen; the machine's ramp is untouched.
    Result setGammaControl(const GammaControl* control);
    const GammaControl& gammaControl() const { return mGamma; }
    bool hasGammaControl() const { return mHasGamma; }

private:
    friend class Adapter;
    explicit Output(std::vector<ModeDesc> modes) : mModes(std::move(modes)) {}
    std::atomic<u32> mRefs{1};
    std::vector<ModeDesc> mModes;
    GammaControl mGamma;
    bool mHasGamma = false;
};

// The ramp applied to 8-bit RGBA pixels: each channel through scale and
// offset, then the 1,025-point curve, interpolated.
void applyGamma(const GammaControl& ramp, std::vector<u8>& rgba);

class Adapter {
public:
    u32 addRef() { return ++mRefs; }
    u32 release();
    // GL_RENDERER as 128 UTF-16 units; vendor id and memory from Config.
    Result getDesc(AdapterDesc* desc);
    Result enumOutputs(u32 index, Output** output);
    const Config& config() const { return mConfig; }

private:
    friend class Factory;
    friend class SwapChain;
    explicit Adapter(const Config& config) : mConfig(config) {}
    std::atomic<u32> mRefs{1};
    Config mConfig;
};

class Factory {
public:
    static Result create(const Config& config, Factory** factory);
    u32 addRef() { return ++mRefs; }
    u32 release();
    Result enumAdapters(u32 index, Adapter** adapter);

private:
    explicit Factory(const Config& config) : mConfig(config) {}
    std::atomic<u32> mRefs{1};
    Config mConfig;
};

// A device with its immediate context and a swap chain; the adapter (or
// null for the default one) supplies the configuration.
Result createDeviceAndSwapChain(Adapter* adapter, const Config& config, const SwapChainDesc* desc,
                                SwapChain** swapChain, Device** device, u32* featureLevel, Context** context);

}  // namespace nGpu
