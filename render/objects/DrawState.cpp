#include "render/objects/DrawState.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(nDraw::BlendState, nDraw::Resource, 0);
KX_DEFINE_CLASS(nDraw::RasterizerState, nDraw::Resource, 0);
KX_DEFINE_CLASS(nDraw::DepthStencilState, nDraw::Resource, 0);
KX_DEFINE_CLASS(nDraw::SamplerState, nDraw::Resource, 0);

namespace nDraw {

namespace {

constexpr u32 kBlendFactors[] = {
    nGpu::kBlendZero,        nGpu::kBlendOne,         nGpu::kBlendSrcColor,      nGpu::kBlendInvSrcColor,
    nGpu::kBlendSrcAlpha,    nGpu::kBlendInvSrcAlpha, nGpu::kBlendDestAlpha,     nGpu::kBlendInvDestAlpha,
    nGpu::kBlendDestColor,   nGpu::kBlendInvDestColor, nGpu::kBlendSrcAlphaSat,  nGpu::kBlendFactor,
    nGpu::kBlendInvFactor,   nGpu::kBlendSrc1Color,   nGpu::kBlendInvSrc1Color,  nGpu::kBlendSrc1Alpha,
    nGpu::kBlendInvSrc1Alpha,
};
constexpr u32 kFilters[] = {0x00, 0x01, 0x04, 0x05, 0x10, 0x11, 0x14, 0x15, 0x55,
                            0x80, 0x81, 0x84, 0x85, 0x90, 0x91, 0x94, 0x95, 0xD5};

// Tables whose Direct3D values run from 1 in index order.
constexpr u32 kBlendOpCount = 5;
constexpr u32 kComparisonCount = 8;
constexpr u32 kStencilOpCount = 8;
constexpr u32 kAddressCount = 5;
constexpr u32 kFillCount = 2;
constexpr u32 kCullCount = 3;

u32 bits(u32 word, u32 first, u32 count) { return (word >> first) & ((1u << count) - 1); }

// Index `index` of a table of `count` entries into `out`; false outside it.
template <class Out>
bool fromTable(const u32* table, u32 count, u32 index, Out& out) {
    if (index >= count) return false;
    out = table[index];
    return true;
}
bool fromOrdinal(u32 count, u32 first, u32 index, u32& out) {
    if (index >= count) return false;
    out = first + index;
    return true;
}

bool translateStencilFace(u32 fail, u32 depthFail, u32 pass, u32 comparison, nGpu::DepthStencilOpDesc& face) {
    return fromOrdinal(kStencilOpCount, nGpu::kStencilKeep, fail, face.mStencilFailOp) &&
           fromOrdinal(kStencilOpCount, nGpu::kStencilKeep, depthFail, face.mStencilDepthFailOp) &&
           fromOrdinal(kStencilOpCount, nGpu::kStencilKeep, pass, face.mStencilPassOp) &&
           fromOrdinal(kComparisonCount, nGpu::kCompareNever, comparison, face.mStencilFunc);
}

nGpu::Device* currentDevice() {
    sRender* render = sRender::getInstance();
    return render != nullptr ? render->getDevice() : nullptr;
}

// Creates through `make` when the key translated and a device exists; a
// failed creation is checked and leaves the state null.
template <class State, class Make>
State* createState(bool translated, Make make, const char* callText) {
    nGpu::Device* device = currentDevice();
    if (!translated || device == nullptr) return nullptr;
    State* state = nullptr;
    const nGpu::Result result = make(*device, &state);
    sRender::checkResult(result, callText);
    if (nGpu::failed(result) && state != nullptr) {
        state->release();
        state = nullptr;
    }
    return state;
}

// Whether any target's blend enable or write mask differs from target 0's.
bool targetsDiffer(const BlendKey& key) {
    for (u32 target = 1; target < 8; ++target) {
        if (bits(key.mColour, 1 + target, 1) != bits(key.mColour, 1, 1) || key.mWriteMask[target] != key.mWriteMask[0]) {
            return true;
        }
    }
    return false;
}

template <class State>
void releaseState(State*& state) {
    if (state != nullptr) state->release();
    state = nullptr;
}

}  // namespace

bool translateBlendKey(const BlendKey& key, nGpu::BlendDesc& desc) {
    desc = nGpu::BlendDesc{};
    desc.mAlphaToCoverageEnable = key.mColour & 1;
    const bool anyBlend = bits(key.mColour, 1, 8) != 0;
    nGpu::RenderTargetBlendDesc blended;
    if (anyBlend) {
        blended.mBlendEnable = 1;
        const bool valid = fromTable(kBlendFactors, std::size(kBlendFactors), bits(key.mColour, 9, 8), blended.mSrcBlend) &&
                           fromTable(kBlendFactors, std::size(kBlendFactors), bits(key.mColour, 17, 8), blended.mDestBlend) &&
                           fromOrdinal(kBlendOpCount, nGpu::kBlendOpAdd, bits(key.mColour, 25, 7), blended.mBlendOp) &&
                           fromTable(kBlendFactors, std::size(kBlendFactors), bits(key.mAlpha, 0, 8), blended.mSrcBlendAlpha) &&
                           fromTable(kBlendFactors, std::size(kBlendFactors), bits(key.mAlpha, 8, 8), blended.mDestBlendAlpha) &&
                           fromOrdinal(kBlendOpCount, nGpu::kBlendOpAdd, bits(key.mAlpha, 16, 7), blended.mBlendOpAlpha);
        if (!valid) return false;
    }
    for (u32 target = 0; target < 8; ++target) {
        nGpu::RenderTargetBlendDesc& out = desc.mRenderTarget[target];
        if (bits(key.mColour, 1 + target, 1) != 0) out = blended;
        out.mRenderTargetWriteMask = key.mWriteMask[target];
    }
    // With independent blending off the device gives every target target
    // 0's record; a key whose targets differ (a clear of some of the bound
    // targets) needs its own records kept.
    desc.mIndependentBlendEnable = targetsDiffer(key) ? 1 : 0;
    return true;
}

bool translateRasterizerKey(const RasterizerKey& key, bool flipWinding, nGpu::RasterizerDesc& desc) {
    desc = nGpu::RasterizerDesc{};
    if (!fromOrdinal(kFillCount, nGpu::kFillWireframe, bits(key.mFlags, 0, 3), desc.mFillMode) ||
        !fromOrdinal(kCullCount, nGpu::kCullNone, bits(key.mFlags, 3, 3), desc.mCullMode)) {
        return false;
    }
    desc.mFrontCounterClockwise = bits(key.mFlags, 6, 1) ^ (flipWinding ? 1 : 0);
    desc.mDepthBias = key.mDepthBias;
    desc.mDepthBiasClamp = key.mDepthBiasClamp;
    desc.mSlopeScaledDepthBias = key.mSlopeScaledDepthBias;
    desc.mDepthClipEnable = bits(key.mFlags, 7, 1);
    desc.mScissorEnable = bits(key.mFlags, 8, 1);
    desc.mMultisampleEnable = bits(key.mFlags, 9, 1);
    desc.mAntialiasedLineEnable = bits(key.mFlags, 10, 1);
    return true;
}

bool translateDepthStencilKey(const DepthStencilKey& key, nGpu::DepthStencilDesc& desc) {
    desc = nGpu::DepthStencilDesc{};
    const u32 depth = key.mDepth;
    const u32 stencil = key.mStencil;
    desc.mDepthEnable = bits(depth, 0, 1);
    desc.mDepthWriteMask = bits(depth, 1, 1);
    desc.mStencilEnable = bits(depth, 6, 1);
    desc.mStencilReadMask = u8(bits(depth, 7, 8));
    desc.mStencilWriteMask = u8(bits(depth, 15, 8));
    return fromOrdinal(kComparisonCount, nGpu::kCompareNever, bits(depth, 2, 4), desc.mDepthFunc) &&
           translateStencilFace(bits(depth, 23, 4), bits(depth, 27, 4), bits(stencil, 0, 4), bits(stencil, 4, 4),
                                desc.mFrontFace) &&
           translateStencilFace(bits(stencil, 8, 4), bits(stencil, 12, 4), bits(stencil, 16, 4), bits(stencil, 20, 4),
                                desc.mBackFace);
}

bool translateSamplerKey(const SamplerKey& key, nGpu::SamplerDesc& desc) {
    desc = nGpu::SamplerDesc{};
    const u32 flags = key.mFlags;
    desc.mMipLodBias = key.mMipLodBias;
    desc.mMaxAnisotropy = bits(flags, 17, 5);
    desc.mMinLod = key.mMinLod;
    desc.mMaxLod = key.mMaxLod;
    std::memcpy(desc.mBorderColor, key.mBorderColor, sizeof(desc.mBorderColor));
    return fromTable(kFilters, std::size(kFilters), bits(flags, 0, 8), desc.mFilter) &&
           fromOrdinal(kAddressCount, nGpu::kAddressWrap, bits(flags, 8, 3), desc.mAddressU) &&
           fromOrdinal(kAddressCount, nGpu::kAddressWrap, bits(flags, 11, 3), desc.mAddressV) &&
           fromOrdinal(kAddressCount, nGpu::kAddressWrap, bits(flags, 14, 3), desc.mAddressW) &&
           fromOrdinal(kComparisonCount, nGpu::kCompareNever, bits(flags, 22, 4), desc.mComparisonFunc);
}

BlendState::BlendState(const BlendKey& key) : mKey(key) {
    nGpu::BlendDesc desc;
    const bool translated = translateBlendKey(key, desc);
    if (translated) computeCRC(&desc, sizeof(desc));
    mpBlendState = createState<nGpu::BlendState>(
        translated, [&desc](nGpu::Device& device, nGpu::BlendState** out) { return device.createBlendState(&desc, out); },
        "IRender->getDevice()->CreateBlendState(&desc,&mpBlendState)");
}

BlendState::~BlendState() { releaseState(mpBlendState); }

RasterizerState::RasterizerState(const RasterizerKey& key) { create(key); }

RasterizerState::~RasterizerState() { releaseStates(); }

void RasterizerState::create(const RasterizerKey& key) {
    mKey = key;
    static const char* const kTexts[2] = {"IRender->getDevice()->CreateRasterizerState(&desc,&mpRasterizerState[0])",
                                          "IRender->getDevice()->CreateRasterizerState(&desc,&mpRasterizerState[1])"};
    for (u32 i = 0; i < 2; ++i) {
        nGpu::RasterizerDesc desc;
        const bool translated = translateRasterizerKey(key, i == 1, desc);
        if (translated && i == 1) computeCRC(&desc, sizeof(desc));
        mpRasterizerState[i] = createState<nGpu::RasterizerState>(
            translated,
            [&desc](nGpu::Device& device, nGpu::RasterizerState** out) { return device.createRasterizerState(&desc, out); },
            kTexts[i]);
    }
}

void RasterizerState::reset(const RasterizerKey& key) {
    releaseStates();
    create(key);
}

void RasterizerState::releaseStates() {
    releaseState(mpRasterizerState[0]);
    releaseState(mpRasterizerState[1]);
}

DepthStencilState::DepthStencilState(const DepthStencilKey& key) : mKey(key) {
    nGpu::DepthStencilDesc desc;
    const bool translated = translateDepthStencilKey(key, desc);
    if (translated) computeCRC(&desc, sizeof(desc));
    mpDepthStencilState = createState<nGpu::DepthStencilState>(
        translated,
        [&desc](nGpu::Device& device, nGpu::DepthStencilState** out) { return device.createDepthStencilState(&desc, out); },
        "IRender->getDevice()->CreateDepthStencilState(&desc,&mpDepthStencilState)");
}

DepthStencilState::~DepthStencilState() { releaseState(mpDepthStencilState); }

SamplerState::SamplerState(const SamplerKey& key) : mKey(key) {
    nGpu::SamplerDesc desc;
    const bool translated = translateSamplerKey(key, desc);
    if (translated) computeCRC(&desc, sizeof(desc));
    mpSamplerState = createState<nGpu::SamplerState>(
        translated, [&desc](nGpu::Device& device, nGpu::SamplerState** out) { return device.createSamplerState(&desc, out); },
        "IRender->getDevice()->CreateSamplerState(&desc,&mpSamplerState)");
}

SamplerState::~SamplerState() { releaseState(mpSamplerState); }

}  // namespace nDraw
