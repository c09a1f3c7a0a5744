#include "platform/gpu/Transfer.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "platform/gpu/BlockDecode.h"

namespace nGpu {

Region glRegion(const Resource& resource, u32 subresource, const Region& region) {
    Region placed = region;
    const u32 slice = subresource / resource.mipLevels();
    if (resource.isArrayTarget()) {
        if (resource.dimension() == Dimension::Texture1D) placed.mY = slice;
        else placed.mZ = slice;
    }
    return placed;
}

size_t tightSize(const Resource& resource, const Region& region) {
    if (resource.dimension() == Dimension::Buffer) return region.mWidth;
    const FormatInfo& format = *resource.format();
    return size_t(rowBytes(format, region.mWidth)) * rowCount(format, region.mHeight) * region.mDepth;
}

Region wholeSubresource(const Resource& resource, u32 subresource) {
    const u32 mip = subresource % resource.mipLevels();
    Region region;
    region.mWidth = resource.width(mip);
    region.mHeight = resource.height(mip);
    region.mDepth = resource.depth(mip);
    return region;
}

void copyRows(u8* dst, size_t dstPitch, size_t dstDepthPitch, const u8* src, size_t srcPitch, size_t srcDepthPitch,
              size_t rowBytes, u32 rows, u32 depth) {
    for (u32 z = 0; z < depth; ++z) {
        for (u32 y = 0; y < rows; ++y) {
            std::memcpy(dst + z * dstDepthPitch + y * dstPitch, src + z * srcDepthPitch + y * srcPitch, rowBytes);
        }
    }
}

namespace {

// Where a block-aligned region lies in a subresource's tightly packed blocks.
struct BlockSpan {
    size_t mOffset;
    size_t mPitch;
    size_t mSlicePitch;
    size_t mRowBytes;
    u32 mRows;
};

BlockSpan blockSpan(const Resource& resource, u32 subresource, const Region& region) {
    const FormatInfo& format = *resource.format();
    const Region whole = wholeSubresource(resource, subresource);
    const size_t pitch = rowBytes(format, whole.mWidth);
    const size_t slicePitch = pitch * rowCount(format, whole.mHeight);
    return {region.mZ * slicePitch + region.mY / 4 * pitch + region.mX / 4 * format.mBytes, pitch, slicePitch,
            rowBytes(format, region.mWidth), rowCount(format, region.mHeight)};
}

// Keeps the compressed bytes and uploads the region's decoded texels.
void uploadDecoded(const Resource& resource, u32 subresource, const Region& region, const u8* tight) {
    const FormatInfo& format = *resource.format();
    const BlockSpan span = blockSpan(resource, subresource, region);
    std::vector<u8>& shadow = resource.shadow(subresource);
    copyRows(shadow.data() + span.mOffset, span.mPitch, span.mSlicePitch, tight, span.mRowBytes,
             span.mRowBytes * span.mRows, span.mRowBytes, span.mRows, region.mDepth);
    const FormatInfo& stored = *resource.storageFormat();
    const size_t sliceBytes = span.mRowBytes * span.mRows;
    std::vector<u8> texels(size_t(region.mWidth) * region.mHeight * 4 * region.mDepth);
    for (u32 z = 0; z < region.mDepth; ++z) {
        decodeBlocks(format, tight + z * sliceBytes, region.mWidth, region.mHeight,
                     texels.data() + size_t(z) * region.mWidth * region.mHeight * 4);
    }
    const GLint level = GLint(subresource % resource.mipLevels());
    const Region r = glRegion(resource, subresource, region);
    if (resource.isArrayTarget() || resource.dimension() == Dimension::Texture3D) {
        glTextureSubImage3D(resource.glName(), level, r.mX, r.mY, r.mZ, r.mWidth, r.mHeight, r.mDepth, stored.mTransfer,
                            stored.mType, texels.data());
    } else {
        glTextureSubImage2D(resource.glName(), level, r.mX, r.mY, r.mWidth, r.mHeight, stored.mTransfer, stored.mType,
                            texels.data());
    }
}

}  // namespace

void uploadRegion(const Resource& resource, u32 subresource, const Region& region, const u8* tight) {
    const GLuint name = resource.glName();
    if (resource.isDecoded()) {
        uploadDecoded(resource, subresource, region, tight);
        return;
    }
    if (resource.dimension() == Dimension::Buffer) {
        glNamedBufferSubData(name, region.mX, region.mWidth, tight);
        return;
    }
    const FormatInfo& format = *resource.format();
    const GLint level = GLint(subresource % resource.mipLevels());
    const Region r = glRegion(resource, subresource, region);
    const bool threeD = resource.dimension() == Dimension::Texture3D ||
                        (resource.dimension() == Dimension::Texture2D && resource.isArrayTarget());
    const bool oneD = resource.dimension() == Dimension::Texture1D && !resource.isArrayTarget();
    if (isCompressed(format)) {
        const GLsizei size = GLsizei(tightSize(resource, region));
        if (threeD) {
            glCompressedTextureSubImage3D(name, level, r.mX, r.mY, r.mZ, r.mWidth, r.mHeight, r.mDepth, format.mInternal,
                                          size, tight);
        } else {
            glCompressedTextureSubImage2D(name, level, r.mX, r.mY, r.mWidth, r.mHeight, format.mInternal, size, tight);
        }
    } else if (threeD) {
        glTextureSubImage3D(name, level, r.mX, r.mY, r.mZ, r.mWidth, r.mHeight, r.mDepth, format.mTransfer,
                            format.mType, tight);
    } else if (oneD) {
        glTextureSubImage1D(name, level, r.mX, r.mWidth, format.mTransfer, format.mType, tight);
    } else {
        glTextureSubImage2D(name, level, r.mX, r.mY, r.mWidth, r.mHeight, format.mTransfer, format.mType, tight);
    }
}

void readRegion(const Resource& resource, u32 subresource, const Region& region, u8* tight) {
    const GLuint name = resource.glName();
    const GLsizei size = GLsizei(tightSize(resource, region));
    if (resource.dimension() == Dimension::Buffer) {
        glGetNamedBufferSubData(name, region.mX, region.mWidth, tight);
        return;
    }
    const FormatInfo& format = *resource.format();
    if (resource.isDecoded()) {
        const BlockSpan span = blockSpan(resource, subresource, region);
        copyRows(tight, span.mRowBytes, span.mRowBytes * span.mRows, resource.shadow(subresource).data() + span.mOffset,
                 span.mPitch, span.mSlicePitch, span.mRowBytes, span.mRows, region.mDepth);
        return;
    }
    const GLint level = GLint(subresource % resource.mipLevels());
    const Region r = glRegion(resource, subresource, region);
    if (isCompressed(format)) {
        glGetCompressedTextureSubImage(name, level, r.mX, r.mY, r.mZ, r.mWidth, r.mHeight, r.mDepth, size, tight);
    } else {
        glGetTextureSubImage(name, level, r.mX, r.mY, r.mZ, r.mWidth, r.mHeight, r.mDepth, format.mTransfer,
                             format.mType, size, tight);
    }
}

namespace {

struct HostSpan {
    size_t mOffset;
    size_t mRowBytes;
    u32 mRows;
};

HostSpan hostSpan(const Resource& resource, u32 subresource, const Region& region) {
    const HostLayout& layout = resource.layout(subresource);
    if (resource.dimension() == Dimension::Buffer) return {region.mX, region.mWidth, 1};
    const FormatInfo& format = *resource.format();
    const size_t offset = layout.mOffset + size_t(region.mZ) * layout.mDepthPitch +
                          size_t(rowCount(format, region.mY + 1) - 1) * layout.mRowPitch +
                          (isCompressed(format) ? region.mX / 4 * format.mBytes : region.mX * format.mBytes);
    return {offset, rowBytes(format, region.mWidth), rowCount(format, region.mHeight)};
}

}  // namespace

void hostWrite(Resource& resource, u32 subresource, const Region& region, const u8* tight) {
    const HostSpan span = hostSpan(resource, subresource, region);
    const HostLayout& layout = resource.layout(subresource);
    copyRows(resource.hostData() + span.mOffset, layout.mRowPitch, layout.mDepthPitch, tight, span.mRowBytes,
             span.mRowBytes * span.mRows, span.mRowBytes, span.mRows, region.mDepth);
}

void hostRead(const Resource& resource, u32 subresource, const Region& region, u8* tight) {
    const HostSpan span = hostSpan(resource, subresource, region);
    const HostLayout& layout = resource.layout(subresource);
    copyRows(tight, span.mRowBytes, span.mRowBytes * span.mRows, resource.hostData() + span.mOffset, layout.mRowPitch,
             layout.mDepthPitch, span.mRowBytes, span.mRows, region.mDepth);
}

}  // namespace nGpu
