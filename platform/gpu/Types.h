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

// What a view selects, whatever its kind: a format (0 = the resource's own),
// levels and slices (3D: depth slices), and the dimension it is read as.
struct ViewDesc {
    u32 mFormat = 0;
    u32 mMostDetailedMip = 0;
    u32 mMipLevels = ~0u;
    u32 mFirstArraySlice = 0;
    u32 mArraySize = ~0u;
    u32 mGlTarget = 0;  // the GL target the view reads as; 0: the resource's
};

// Direct3D's view dimensions (the shader-resource numbering; render-target,
// depth-stencil and unordered-access views number theirs as noted).
enum ViewDimension : u32 {
    kViewUnknown = 0, kViewBuffer = 1, kViewTexture1D = 2, kViewTexture1DArray = 3, kViewTexture2D = 4,
    kViewTexture2DArray = 5, kViewTexture2DMS = 6, kViewTexture2DMSArray = 7, kViewTexture3D = 8,
    kViewTextureCube = 9, kViewTextureCubeArray = 10,
};

struct BufferViewRange {
    u32 mFirstElement = 0;
    u32 mNumElements = 0;
};
struct BufferUavRange {
    u32 mFirstElement = 0;
    u32 mNumElements = 0;
    u32 mFlags = 0;
};
struct MipRange {
    u32 mMostDetailedMip = 0;
    u32 mMipLevels = 0;
};
struct MipArrayRange {
    u32 mMostDetailedMip = 0;
    u32 mMipLevels = 0;
    u32 mFirstArraySlice = 0;
    u32 mArraySize = 0;
};
struct SliceRange {
    u32 mFirstArraySlice = 0;
    u32 mArraySize = 0;
};
struct CubeArrayRange {
    u32 mMostDetailedMip = 0;
    u32 mMipLevels = 0;
    u32 mFirst2DArrayFace = 0;
    u32 mNumCubes = 0;
};
struct MipSlice {
    u32 mMipSlice = 0;
};
struct MipSliceArray {
    u32 mMipSlice = 0;
    u32 mFirstArraySlice = 0;
    u32 mArraySize = 0;
};
struct MipSliceDepth {
    u32 mMipSlice = 0;
    u32 mFirstWSlice = 0;
    u32 mWSize = 0;
};

// D3D11_SHADER_RESOURCE_VIEW_DESC.
struct ShaderResourceViewDesc {
    u32 mFormat = 0;
    u32 mViewDimension = kViewUnknown;
    union {
        BufferViewRange mBuffer;
        MipRange mTexture1D;
        MipArrayRange mTexture1DArray;
        MipRange mTexture2D;
        MipArrayRange mTexture2DArray;
        SliceRange mTexture2DMSArray;
        MipRange mTexture3D;
        MipRange mTextureCube;
        CubeArrayRange mTextureCubeArray;
    };
    ShaderResourceViewDesc() : mTextureCubeArray{} {}
};
static_assert(sizeof(ShaderResourceViewDesc) == 24);

// D3D11_RENDER_TARGET_VIEW_DESC (dimensions: 1 buffer, 2 1D, 3 1D array,
// 4 2D, 5 2D array, 6 2D MS, 7 2D MS array, 8 3D).
struct RenderTargetViewDesc {
    u32 mFormat = 0;
    u32 mViewDimension = kViewUnknown;
    union {
        BufferViewRange mBuffer;
        MipSlice mTexture1D;
        MipSliceArray mTexture1DArray;
        MipSlice mTexture2D;
        MipSliceArray mTexture2DArray;
        SliceRange mTexture2DMSArray;
        MipSliceDepth mTexture3D;
    };
    RenderTargetViewDesc() : mTexture3D{} {}
};
static_assert(sizeof(RenderTargetViewDesc) == 20);

// D3D11_DEPTH_STENCIL_VIEW_DESC (dimensions: 1 1D, 2 1D array, 3 2D,
// 4 2D array, 5 2D MS, 6 2D MS array).
struct DepthStencilViewDesc {
    u32 mFormat = 0;
    u32 mViewDimension = kViewUnknown;
    u32 mFlags = 0;
    union {
        MipSlice mTexture1D;
        MipSliceArray mTexture1DArray;
        MipSlice mTexture2D;
        MipSliceArray mTexture2DArray;
        SliceRange mTexture2DMSArray;
    };
    DepthStencilViewDesc() : mTexture2DArray{} {}
};
static_assert(sizeof(DepthStencilViewDesc) == 24);

// D3D11_UNORDERED_ACCESS_VIEW_DESC (dimensions: 1 buffer, 2 1D, 3 1D array,
// 4 2D, 5 2D array, 8 3D).
struct UnorderedAccessViewDesc {
    u32 mFormat = 0;
    u32 mViewDimension = kViewUnknown;
    union {
        BufferUavRange mBuffer;
        MipSlice mTexture1D;
        MipSliceArray mTexture1DArray;
        MipSlice mTexture2D;
        MipSliceArray mTexture2DArray;
        MipSliceDepth mTexture3D;
    };
    UnorderedAccessViewDesc() : mTexture3D{} {}
};
static_assert(sizeof(UnorderedAccessViewDesc) == 20);

inline u32 subresourceIndex(u32 mip, u32 slice, u32 mipLevels) { return mip + slice * mipLevels; }

}  // namespace nGpu
