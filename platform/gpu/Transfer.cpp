#include "platform/gpu/Transfer.h"

#include <epoxy/gl.h>

#include <cstring>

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

void uploadRegion(const Resource& resource, u32 subresource, const Region& region, const u8* tight) {
    const GLuint name = resource.glName();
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
