#pragma once
// The immediate context: copies, updates, maps and clears, queued on the
// device thread in call order.
#include "platform/gpu/Resource.h"

namespace nGpu {

class Device;
struct Region;

class Context {
public:
    explicit Context(Device& device) : mDevice(device) {}
    u32 addRef();
    u32 release();

    Result updateSubresource(Resource* dst, u32 subresource, const Box* box, const void* data, u32 rowPitch,
                             u32 depthPitch);
    Result copyResource(Resource* dst, Resource* src);
    Result copySubresourceRegion(Resource* dst, u32 dstSubresource, u32 dstX, u32 dstY, u32 dstZ, Resource* src,
                                 u32 srcSubresource, const Box* srcBox);
    Result resolveSubresource(Resource* dst, u32 dstSubresource, Resource* src, u32 srcSubresource, u32 format);
    Result map(Resource* resource, u32 subresource, u32 mapType, u32 flags, MappedSubresource* mapped);
    void unmap(Resource* resource, u32 subresource);
    void clearRenderTargetView(RenderTargetView* view, const f32 colour[4]);
    void clearDepthStencilView(DepthStencilView* view, u32 flags, f32 depth, u8 stencil);
    void flush();
    void clearState();

private:
    Result refuse(const char* call, const char* why);
    bool regionOf(const Resource& resource, u32 subresource, const Box* box, Region* region) const;
    void queueCopy(Resource& dst, u32 dstSub, const Region& dstRegion, Resource& src, u32 srcSub,
                   const Region& srcRegion);
    // Attaches the view to the scratch framebuffer (device thread).
    u32 attach(View& view, u32 attachment);

    Device& mDevice;
};

}  // namespace nGpu
