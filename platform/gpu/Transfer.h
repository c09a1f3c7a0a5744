#pragma once
// Moving texel regions between GL objects and memory. Memory sides are
// tightly packed (rows of rowBytes, no padding); callers repack pitched data
// with copyRows. GL calls run on the device thread only.
#include "platform/gpu/Resource.h"

namespace nGpu {

// A region of one subresource, in texels (buffers: bytes in x).
struct Region {
    u32 mX = 0, mY = 0, mZ = 0;
    u32 mWidth = 1, mHeight = 1, mDepth = 1;
};

// The region in GL's coordinates: array slices become y (1D) or z (2D).
Region glRegion(const Resource& resource, u32 subresource, const Region& region);
size_t tightSize(const Resource& resource, const Region& region);
Region wholeSubresource(const Resource& resource, u32 subresource);

void copyRows(u8* dst, size_t dstPitch, size_t dstDepthPitch, const u8* src, size_t srcPitch, size_t srcDepthPitch,
              size_t rowBytes, u32 rows, u32 depth);

// The GL object of `resource` from or into tightly packed memory.
void uploadRegion(const Resource& resource, u32 subresource, const Region& region, const u8* tight);
void readRegion(const Resource& resource, u32 subresource, const Region& region, u8* tight);

// Host storage of a DYNAMIC or STAGING resource from or into packed memory.
void hostWrite(Resource& resource, u32 subresource, const Region& region, const u8* tight);
void hostRead(const Resource& resource, u32 subresource, const Region& region, u8* tight);

}  // namespace nGpu
