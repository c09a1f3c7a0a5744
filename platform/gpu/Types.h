#pragma once
// Result codes, flags and descriptor records of the GPU layer. Values and
// layouts are Direct3D 11's and DXGI's, so numbers callers store (formats,
// flags, results) mean the same here.
#include "platform/types.h"

namespace nGpu {

using Result = s32;
inline constexpr Result kOk = 0;
inline constexpr Result kFalse = 1;
inline constexpr Result kInvalidArg = static_cast<Result>(0x80070057u);
inline constexpr Result kOutOfMemory = static_cast<Result>(0x8007000Eu);
inline constexpr Result kFail = static_cast<Result>(0x80004005u);
inline constexpr Result kInvalidCall = static_cast<Result>(0x887A0001u);
inline constexpr Result kUnsupported = static_cast<Result>(0x887A0004u);
inline constexpr Result kNotFound = static_cast<Result>(0x887A0002u);
inline constexpr Result kWasStillDrawing = static_cast<Result>(0x887A000Au);

inline bool failed(Result result) { return result < 0; }

enum Usage : u32 { kUsageDefault = 0, kUsageImmutable = 1, kUsageDynamic = 2, kUsageStaging = 3 };

enum BindFlag : u32 {
    kBindVertexBuffer = 0x1,
    kBindIndexBuffer = 0x2,
    kBindConstantBuffer = 0x4,
    kBindShaderResource = 0x8,
    kBindStreamOutput = 0x10,
    kBindRenderTarget = 0x20,
    kBindDepthStencil = 0x40,
    kBindUnorderedAccess = 0x80,
};

enum CpuAccess : u32 { kCpuWrite = 0x10000, kCpuRead = 0x20000 };

enum MapType : u32 { kMapRead = 1, kMapWrite = 2, kMapReadWrite = 3, kMapWriteDiscard = 4, kMapWriteNoOverwrite = 5 };

enum ClearFlag : u32 { kClearDepth = 1, kClearStencil = 2 };

inline constexpr u32 kPresentTest = 0x1;
inline constexpr u32 kMiscTextureCube = 0x4;

struct BufferDesc {
    u32 mByteWidth = 0;
    u32 mUsage = kUsageDefault;
    u32 mBindFlags = 0;
    u32 mCpuAccessFlags = 0;
    u32 mMiscFlags = 0;
    u32 mStructureByteStride = 0;
};
static_assert(sizeof(BufferDesc) == 24);

struct SampleDesc {
    u32 mCount = 1;
    u32 mQuality = 0;
};

struct Texture1DDesc {
    u32 mWidth = 0;
    u32 mMipLevels = 1;
    u32 mArraySize = 1;
    u32 mFormat = 0;
    u32 mUsage = kUsageDefault;
    u32 mBindFlags = 0;
    u32 mCpuAccessFlags = 0;
    u32 mMiscFlags = 0;
};
static_assert(sizeof(Texture1DDesc) == 32);

struct Texture2DDesc {
    u32 mWidth = 0;
    u32 mHeight = 0;
    u32 mMipLevels = 1;
    u32 mArraySize = 1;
    u32 mFormat = 0;
    SampleDesc mSampleDesc;
    u32 mUsage = kUsageDefault;
    u32 mBindFlags = 0;
    u32 mCpuAccessFlags = 0;
    u32 mMiscFlags = 0;
};
static_assert(sizeof(Texture2DDesc) == 44);

struct Texture3DDesc {
    u32 mWidth = 0;
    u32 mHeight = 0;
    u32 mDepth = 0;
    u32 mMipLevels = 1;
    u32 mFormat = 0;
    u32 mUsage = kUsageDefault;
    u32 mBindFlags = 0;
    u32 mCpuAccessFlags = 0;
    u32 mMiscFlags = 0;
};
static_assert(sizeof(Texture3DDesc) == 36);

struct SubresourceData {
    const void* mpSysMem = nullptr;
    u32 mSysMemPitch = 0;
    u32 mSysMemSlicePitch = 0;
};

struct MappedSubresource {
    void* mpData = nullptr;
    u32 mRowPitch = 0;
    u32 mDepthPitch = 0;
};

struct Box {
    u32 mLeft = 0;
    u32 mTop = 0;
    u32 mFront = 0;
    u32 mRight = 0;
    u32 mBottom = 0;
    u32 mBack = 0;
};

// View descriptors, reduced to what selects the viewed range: a format
// (0 = the resource's own) and a first level and slice.
struct ViewDesc {
    u32 mFormat = 0;
    u32 mMostDetailedMip = 0;
    u32 mMipLevels = ~0u;
    u32 mFirstArraySlice = 0;
    u32 mArraySize = ~0u;
};

inline u32 subresourceIndex(u32 mip, u32 slice, u32 mipLevels) { return mip + slice * mipLevels; }

}  // namespace nGpu
