#pragma once
// Immutable pipeline state objects: blend, rasterizer, depth-stencil and
// sampler states from Direct3D 11's descriptors (the same bytes, padding
// zeroed, so callers may hash them). Identical descriptors answer the same
// object; each kind holds at most 4,096 unique objects.
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/gpu/Resource.h"

namespace nGpu {

inline constexpr Result kTooManyUniqueStateObjects = static_cast<Result>(0x887C0001u);
inline constexpr u32 kMaxUniqueStates = 4096;

enum Blend : u32 {
    kBlendZero = 1, kBlendOne, kBlendSrcColor, kBlendInvSrcColor, kBlendSrcAlpha, kBlendInvSrcAlpha,
    kBlendDestAlpha, kBlendInvDestAlpha, kBlendDestColor, kBlendInvDestColor, kBlendSrcAlphaSat,
    kBlendFactor = 14, kBlendInvFactor, kBlendSrc1Color, kBlendInvSrc1Color, kBlendSrc1Alpha, kBlendInvSrc1Alpha,
};
enum BlendOp : u32 { kBlendOpAdd = 1, kBlendOpSubtract, kBlendOpRevSubtract, kBlendOpMin, kBlendOpMax };
enum FillMode : u32 { kFillWireframe = 2, kFillSolid = 3 };
enum CullMode : u32 { kCullNone = 1, kCullFront = 2, kCullBack = 3 };
enum Comparison : u32 {
    kCompareNever = 1, kCompareLess, kCompareEqual, kCompareLessEqual, kCompareGreater, kCompareNotEqual,
    kCompareGreaterEqual, kCompareAlways,
};
enum StencilOp : u32 {
    kStencilKeep = 1, kStencilZero, kStencilReplace, kStencilIncrSat, kStencilDecrSat, kStencilInvert,
    kStencilIncr, kStencilDecr,
};
enum AddressMode : u32 { kAddressWrap = 1, kAddressMirror, kAddressClamp, kAddressBorder, kAddressMirrorOnce };
enum Filter : u32 {
    kFilterMinMagMipPoint = 0x0,
    kFilterMinMagMipLinear = 0x15,
    kFilterAnisotropic = 0x55,
    kFilterComparisonMinMagMipPoint = 0x80,
    kFilterComparisonMinMagMipLinear = 0x95,
};

struct RenderTargetBlendDesc {
    u32 mBlendEnable = 0;
    u32 mSrcBlend = kBlendOne;
    u32 mDestBlend = kBlendZero;
    u32 mBlendOp = kBlendOpAdd;
    u32 mSrcBlendAlpha = kBlendOne;
    u32 mDestBlendAlpha = kBlendZero;
    u32 mBlendOpAlpha = kBlendOpAdd;
    u8 mRenderTargetWriteMask = 0x0F;
    u8 mPadding[3] = {};
};

struct BlendDesc {
    u32 mAlphaToCoverageEnable = 0;
    u32 mIndependentBlendEnable = 0;
    RenderTargetBlendDesc mRenderTarget[8];
};
static_assert(sizeof(BlendDesc) == 264);

struct RasterizerDesc {
    u32 mFillMode = kFillSolid;
    u32 mCullMode = kCullBack;
    u32 mFrontCounterClockwise = 0;
    s32 mDepthBias = 0;
    f32 mDepthBiasClamp = 0;
    f32 mSlopeScaledDepthBias = 0;
    u32 mDepthClipEnable = 1;
    u32 mScissorEnable = 0;
    u32 mMultisampleEnable = 0;
    u32 mAntialiasedLineEnable = 0;
};
static_assert(sizeof(RasterizerDesc) == 40);

struct DepthStencilOpDesc {
    u32 mStencilFailOp = kStencilKeep;
    u32 mStencilDepthFailOp = kStencilKeep;
    u32 mStencilPassOp = kStencilKeep;
    u32 mStencilFunc = kCompareAlways;
};

struct DepthStencilDesc {
    u32 mDepthEnable = 1;
    u32 mDepthWriteMask = 1;
    u32 mDepthFunc = kCompareLess;
    u32 mStencilEnable = 0;
    u8 mStencilReadMask = 0xFF;
    u8 mStencilWriteMask = 0xFF;
    u8 mPadding[2] = {};
    DepthStencilOpDesc mFrontFace;
    DepthStencilOpDesc mBackFace;
};
static_assert(sizeof(DepthStencilDesc) == 52);

struct SamplerDesc {
    u32 mFilter = kFilterMinMagMipLinear;
    u32 mAddressU = kAddressClamp;
    u32 mAddressV = kAddressClamp;
    u32 mAddressW = kAddressClamp;
    f32 mMipLodBias = 0;
    u32 mMaxAnisotropy = 1;
    u32 mComparisonFunc = kCompareNever;
    f32 mBorderColor[4] = {1, 1, 1, 1};
    f32 mMinLod = -3.402823466e+38f;
    f32 mMaxLod = 3.402823466e+38f;
};
static_assert(sizeof(SamplerDesc) == 52);

// The descriptor in GL's terms, built on the calling thread.
struct GlBlendTarget {
    bool mEnable = false;
    u32 mSrc = 0, mDst = 0, mOp = 0, mSrcAlpha = 0, mDstAlpha = 0, mOpAlpha = 0;
    u8 mMask = 0x0F;
};

class StateCache;

// One state object; `Desc` is its Direct3D descriptor.
template <class Desc>
class StateObject : public Object {
public:
    const Desc& getDesc() const { return mDesc; }

protected:
    StateObject(Device& device, u32 id, const Desc& desc) : Object(device, id), mDesc(desc) {}
    Desc mDesc;
};

class BlendState final : public StateObject<BlendDesc> {
public:
    const GlBlendTarget& target(u32 index) const { return mTargets[index]; }
    bool alphaToCoverage() const { return mDesc.mAlphaToCoverageEnable != 0; }

private:
    friend class Device;
    BlendState(Device& device, u32 id, const BlendDesc& desc);
    void destroyOnDevice() override;
    GlBlendTarget mTargets[8];
};

class RasterizerState final : public StateObject<RasterizerDesc> {
    friend class Device;
    using StateObject::StateObject;
    void destroyOnDevice() override;
};

class DepthStencilState final : public StateObject<DepthStencilDesc> {
    friend class Device;
    using StateObject::StateObject;
    void destroyOnDevice() override;
};

class SamplerState final : public StateObject<SamplerDesc> {
public:
    u32 glName() const { return mGlName; }  // device thread only

private:
    friend class Device;
    using StateObject::StateObject;
    void destroyOnDevice() override;
    u32 mGlName = 0;
};

// Why a descriptor is refused, or null when Direct3D takes it.
const char* checkBlendDesc(const BlendDesc& desc);
const char* checkRasterizerDesc(const RasterizerDesc& desc);
const char* checkDepthStencilDesc(const DepthStencilDesc& desc);
const char* checkSamplerDesc(const SamplerDesc& desc);

// GL enums of Direct3D values (valid values only; see the checks above).
u32 glFactorOf(u32 blend);
u32 glEquationOf(u32 op);
u32 glCompareOf(u32 comparison);
u32 glStencilOpOf(u32 op);
u32 glWrapOf(u32 mode);
// The sampler object's parameters (device thread).
void configureSampler(u32 sampler, const SamplerDesc& desc);

// The unique objects of each kind, by descriptor bytes. Lookups and the
// removal of a dying object are serialised by one mutex.
class StateCache {
public:
    // The live object of these bytes with a new reference, else one from
    // `make` (*made set); null when the kind already holds kMaxUniqueStates.
    Object* obtain(u32 kind, const std::string& bytes, const std::function<Object*()>& make, bool* made);
    void erase(u32 kind, const std::string& bytes, const Object* object);

private:
    std::mutex mMutex;
    std::map<std::string, Object*> mObjects[4];
};

template <class Desc>
std::string descriptorBytes(const Desc& desc) {
    return std::string(reinterpret_cast<const char*>(&desc), sizeof(Desc));
}

}  // namespace nGpu
