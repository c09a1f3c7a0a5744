#include "platform/gpu/ViewRange.h"

#include <epoxy/gl.h>

#include <type_traits>

namespace nGpu {

namespace {

// What a view dimension needs of its resource, and the GL target it reads as.
struct Shape {
    Dimension mDimension;
    bool mArray;        // slices chosen by the descriptor
    s8 mMultisampled;   // 1 required, 0 refused, -1 either
    bool mCube;
    u32 mGlTarget;
};

const char* fill(const Resource& resource, const Shape& shape, u32 firstMip, u32 mips, u32 firstSlice, u32 slices,
                 ViewDesc* range) {
    if (resource.dimension() != shape.mDimension) return "view dimension differs from the resource's";
    const bool multisampled = resource.samples() > 1;
    if ((shape.mMultisampled == 1 && !multisampled) || (shape.mMultisampled == 0 && multisampled)) {
        return "view dimension differs in multisampling";
    }
    if (shape.mCube && (resource.glTarget() != GL_TEXTURE_CUBE_MAP && resource.glTarget() != GL_TEXTURE_CUBE_MAP_ARRAY)) {
        return "cube view of a texture that is not a cube";
    }
    const u32 totalSlices = resource.dimension() == Dimension::Texture3D ? resource.depth(firstMip) : resource.arraySize();
    if (firstMip >= resource.mipLevels()) return "first level outside the resource";
    if (mips == ~0u || mips == 0) mips = resource.mipLevels() - firstMip;
    if (u64(firstMip) + mips > resource.mipLevels()) return "levels outside the resource";
    if (slices == ~0u) slices = totalSlices - firstSlice;
    if (firstSlice >= totalSlices || slices == 0 || u64(firstSlice) + slices > totalSlices) return "slices outside the resource";
    if (!shape.mArray && resource.dimension() != Dimension::Texture3D && slices != 1 && !shape.mCube) {
        return "one slice only";
    }
    range->mMostDetailedMip = firstMip;
    range->mMipLevels = mips;
    range->mFirstArraySlice = firstSlice;
    range->mArraySize = slices;
    range->mGlTarget = shape.mGlTarget;
    return nullptr;
}

const char* whole(const Resource& resource, u32 format, ViewDesc* range) {
    *range = ViewDesc{};
    range->mFormat = format;
    if (resource.dimension() == Dimension::Buffer) return nullptr;
    range->mMipLevels = resource.mipLevels();
    range->mArraySize = resource.arraySize();
    return nullptr;
}

const Shape k1D{Dimension::Texture1D, false, 0, false, GL_TEXTURE_1D};
const Shape k1DArray{Dimension::Texture1D, true, 0, false, GL_TEXTURE_1D_ARRAY};
const Shape k2D{Dimension::Texture2D, false, 0, false, GL_TEXTURE_2D};
const Shape k2DArray{Dimension::Texture2D, true, 0, false, GL_TEXTURE_2D_ARRAY};
const Shape k2DMS{Dimension::Texture2D, false, 1, false, GL_TEXTURE_2D_MULTISAMPLE};
const Shape k2DMSArray{Dimension::Texture2D, true, 1, false, GL_TEXTURE_2D_MULTISAMPLE_ARRAY};
const Shape k3D{Dimension::Texture3D, false, 0, false, GL_TEXTURE_3D};
const Shape kCube{Dimension::Texture2D, false, 0, true, GL_TEXTURE_CUBE_MAP};
const Shape kCubeArray{Dimension::Texture2D, true, 0, true, GL_TEXTURE_CUBE_MAP_ARRAY};

const char* bufferRange(const Resource& resource, u32 format, ViewDesc* range) {
    if (resource.dimension() != Dimension::Buffer) return "buffer view of a texture";
    return whole(resource, format, range);
}

// Render-target and unordered-access views number their dimensions alike
// (render targets add 6 and 7, multisampled).
template <class Desc>
const char* targetRange(const Resource& resource, const Desc* desc, ViewDesc* range) {
    if (desc == nullptr) return whole(resource, 0, range);
    *range = ViewDesc{};
    range->mFormat = desc->mFormat;
    constexpr bool kMultisampled = std::is_same_v<Desc, RenderTargetViewDesc>;
    switch (desc->mViewDimension) {
    case 1: return bufferRange(resource, desc->mFormat, range);
    case 2: return fill(resource, k1D, desc->mTexture1D.mMipSlice, 1, 0, 1, range);
    case 3: {
        const MipSliceArray& r = desc->mTexture1DArray;
        return fill(resource, k1DArray, r.mMipSlice, 1, r.mFirstArraySlice, r.mArraySize, range);
    }
    case 4: return fill(resource, k2D, desc->mTexture2D.mMipSlice, 1, 0, 1, range);
    case 5: {
        const MipSliceArray& r = desc->mTexture2DArray;
        return fill(resource, k2DArray, r.mMipSlice, 1, r.mFirstArraySlice, r.mArraySize, range);
    }
    case 8: {
        const MipSliceDepth& r = desc->mTexture3D;
        return fill(resource, k3D, r.mMipSlice, 1, r.mFirstWSlice, r.mWSize, range);
    }
    default: break;
    }
    if constexpr (kMultisampled) {
        if (desc->mViewDimension == 6) return fill(resource, k2DMS, 0, 1, 0, 1, range);
        if (desc->mViewDimension == 7) {
            const SliceRange& r = desc->mTexture2DMSArray;
            return fill(resource, k2DMSArray, 0, 1, r.mFirstArraySlice, r.mArraySize, range);
        }
    }
    return "view dimension";
}

}  // namespace

const char* viewRange(const Resource& resource, const ShaderResourceViewDesc* desc, ViewDesc* range) {
    if (desc == nullptr) return whole(resource, 0, range);
    *range = ViewDesc{};
    range->mFormat = desc->mFormat;
    switch (desc->mViewDimension) {
    case kViewBuffer: return bufferRange(resource, desc->mFormat, range);
    case kViewTexture1D: return fill(resource, k1D, desc->mTexture1D.mMostDetailedMip, desc->mTexture1D.mMipLevels, 0, 1, range);
    case kViewTexture1DArray: {
        const MipArrayRange& r = desc->mTexture1DArray;
        return fill(resource, k1DArray, r.mMostDetailedMip, r.mMipLevels, r.mFirstArraySlice, r.mArraySize, range);
    }
    case kViewTexture2D: return fill(resource, k2D, desc->mTexture2D.mMostDetailedMip, desc->mTexture2D.mMipLevels, 0, 1, range);
    case kViewTexture2DArray: {
        const MipArrayRange& r = desc->mTexture2DArray;
        return fill(resource, k2DArray, r.mMostDetailedMip, r.mMipLevels, r.mFirstArraySlice, r.mArraySize, range);
    }
    case kViewTexture2DMS: return fill(resource, k2DMS, 0, 1, 0, 1, range);
    case kViewTexture2DMSArray: {
        const SliceRange& r = desc->mTexture2DMSArray;
        return fill(resource, k2DMSArray, 0, 1, r.mFirstArraySlice, r.mArraySize, range);
    }
    case kViewTexture3D: {
        const char* why = fill(resource, k3D, desc->mTexture3D.mMostDetailedMip, desc->mTexture3D.mMipLevels, 0, ~0u, range);
        range->mFirstArraySlice = 0;
        range->mArraySize = 1;
        return why;
    }
    case kViewTextureCube: return fill(resource, kCube, desc->mTextureCube.mMostDetailedMip, desc->mTextureCube.mMipLevels, 0, 6, range);
    case kViewTextureCubeArray: {
        const CubeArrayRange& r = desc->mTextureCubeArray;
        if (r.mNumCubes == 0 || r.mNumCubes > 341) return "cube count";
        return fill(resource, kCubeArray, r.mMostDetailedMip, r.mMipLevels, r.mFirst2DArrayFace, r.mNumCubes * 6, range);
    }
    default: return "view dimension";
    }
}

const char* viewRange(const Resource& resource, const RenderTargetViewDesc* desc, ViewDesc* range) {
    return targetRange(resource, desc, range);
}

const char* viewRange(const Resource& resource, const DepthStencilViewDesc* desc, ViewDesc* range) {
    if (desc == nullptr) return whole(resource, 0, range);
    *range = ViewDesc{};
    range->mFormat = desc->mFormat;
    if ((desc->mFlags & ~3u) != 0) return "depth-stencil view flags";
    switch (desc->mViewDimension) {
    case 1: return fill(resource, k1D, desc->mTexture1D.mMipSlice, 1, 0, 1, range);
    case 2: {
        const MipSliceArray& r = desc->mTexture1DArray;
        return fill(resource, k1DArray, r.mMipSlice, 1, r.mFirstArraySlice, r.mArraySize, range);
    }
    case 3: return fill(resource, k2D, desc->mTexture2D.mMipSlice, 1, 0, 1, range);
    case 4: {
        const MipSliceArray& r = desc->mTexture2DArray;
        return fill(resource, k2DArray, r.mMipSlice, 1, r.mFirstArraySlice, r.mArraySize, range);
    }
    case 5: return fill(resource, k2DMS, 0, 1, 0, 1, range);
    case 6: return fill(resource, k2DMSArray, 0, 1, desc->mTexture2DMSArray.mFirstArraySlice, desc->mTexture2DMSArray.mArraySize, range);
    default: return "view dimension";
    }
}

const char* viewRange(const Resource& resource, const UnorderedAccessViewDesc* desc, ViewDesc* range) {
    return targetRange(resource, desc, range);
}

}  // namespace nGpu
