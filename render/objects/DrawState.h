#pragma once
// The four immutable state objects of a draw: blend, rasterizer,
// depth-stencil and sampler. Each is built from a small packed key through
// the translation tables into the device's descriptor, created on the
// device, and identified by the CRC of that descriptor (mCRC), so that two
// objects with the same device state compare equal cheaply. A key with an
// index outside its table is refused: the object keeps a null device state.
#include "platform/gpu/State.h"
#include "render/objects/DrawResource.h"

namespace nDraw {

struct BlendKey {
    // Bit 0 alpha-to-coverage; bits 1-8 blend enable of targets 0-7; bits
    // 9-16 colour source factor, 17-24 destination factor, 25-31 operation.
    u32 mColour = 0;
    // Bits 0-7 alpha source factor, 8-15 destination factor, 16-22 operation.
    u32 mAlpha = 0;
    u8 mWriteMask[8] = {};
};
static_assert(sizeof(BlendKey) == 16);

struct RasterizerKey {
    // Bits 0-2 fill, 3-5 cull, 6 front counter-clockwise, 7 depth clip,
    // 8 scissor, 9 multisample, 10 antialiased lines.
    u32 mFlags = 0;
    s32 mDepthBias = 0;
    f32 mDepthBiasClamp = 0.0f;
    f32 mSlopeScaledDepthBias = 0.0f;
};
static_assert(sizeof(RasterizerKey) == 16);

struct DepthStencilKey {
    // Bit 0 depth enable, 1 depth write, 2-5 depth comparison, 6 stencil
    // enable, 7-14 read mask, 15-22 write mask, 23-26 front stencil-fail
    // operation, 27-30 front depth-fail operation.
    u32 mDepth = 0;
    // Nibbles: front pass, front comparison, back stencil-fail, back
    // depth-fail, back pass, back comparison.
    u32 mStencil = 0;
};
static_assert(sizeof(DepthStencilKey) == 8);

struct SamplerKey {
    // Bits 0-7 filter, 8-10 address U, 11-13 V, 14-16 W, 17-21 maximum
    // anisotropy, 22-25 comparison.
    u32 mFlags = 0;
    f32 mMipLodBias = 0.0f;
    u32 mReserved0 = 0;
    f32 mMinLod = 0.0f;
    f32 mMaxLod = 0.0f;
    u8 mReserved1[20] = {};
    f32 mBorderColor[4] = {};
};
static_assert(sizeof(SamplerKey) == 56);

// The descriptors of the keys; false when an index lies outside its table.
bool translateBlendKey(const BlendKey& key, nGpu::BlendDesc& desc);
// `flipWinding` inverts the key's front-face bit.
bool translateRasterizerKey(const RasterizerKey& key, bool flipWinding, nGpu::RasterizerDesc& desc);
bool translateDepthStencilKey(const DepthStencilKey& key, nGpu::DepthStencilDesc& desc);
bool translateSamplerKey(const SamplerKey& key, nGpu::SamplerDesc& desc);

class BlendState : public Resource {
    KX_DECLARE_CLASS(nDraw::BlendState)

public:
    BlendState() = default;
    explicit BlendState(const BlendKey& key);
    ~BlendState() override;

    BlendKey mKey;
    nGpu::BlendState* mpBlendState = nullptr;
};

class RasterizerState : public Resource {
    KX_DECLARE_CLASS(nDraw::RasterizerState)

public:
    RasterizerState() = default;
    explicit RasterizerState(const RasterizerKey& key);
    ~RasterizerState() override;
    // Builds both device states: [0] with the key's winding, [1] opposite.
    void create(const RasterizerKey& key);
    // Replaces both device states (a depth bias changed in place); no
    // recorded frame may still refer to the object.
    void reset(const RasterizerKey& key);

    RasterizerKey mKey;
    nGpu::RasterizerState* mpRasterizerState[2] = {nullptr, nullptr};

private:
    void releaseStates();
};

class DepthStencilState : public Resource {
    KX_DECLARE_CLASS(nDraw::DepthStencilState)

public:
    DepthStencilState() = default;
    explicit DepthStencilState(const DepthStencilKey& key);
    ~DepthStencilState() override;

    DepthStencilKey mKey;
    nGpu::DepthStencilState* mpDepthStencilState = nullptr;
};

class SamplerState : public Resource {
    KX_DECLARE_CLASS(nDraw::SamplerState)

public:
    SamplerState() = default;
    explicit SamplerState(const SamplerKey& key);
    ~SamplerState() override;

    SamplerKey mKey;
    nGpu::SamplerState* mpSamplerState = nullptr;
};

}  // namespace nDraw
