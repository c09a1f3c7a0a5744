#pragma once
// The immediate context: copies, updates, maps, clears, pipeline state,
// draws and queries, queued on the device thread in call order. Bound
// objects are held until they are replaced or the state is cleared.
#include "platform/gpu/Pipeline.h"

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
    // The unmap of a dynamic buffer of which only the first `bytes` were
    // written since its discard map: only those reach the device.
    void unmapWritten(Resource* resource, u32 bytes);
    // The same for `count` written ranges (offset and bytes pairs) of a
    // dynamic buffer; ranges past its end are cut there. No snapshot is
    // taken: the device uploads the ranges from the buffer's own storage,
    // and the buffer's next map waits until it has. For owners that write a
    // buffer every other frame, so that the wait is already over.
    void unmapWrittenRanges(Resource* resource, const u32 (*ranges)[2], u32 count);
    void clearRenderTargetView(RenderTargetView* view, const f32 colour[4]);
    void clearDepthStencilView(DepthStencilView* view, u32 flags, f32 depth, u8 stencil);
    void flush();
    void clearState();

    // Output merger, rasterizer and input assembler. Null states are
    // Direct3D's defaults; a null blend factor is (1, 1, 1, 1).
    void omSetRenderTargets(u32 count, RenderTargetView* const* views, DepthStencilView* depth);
    void omSetBlendState(BlendState* state, const f32 factor[4], u32 sampleMask);
    void omSetDepthStencilState(DepthStencilState* state, u32 stencilRef);
    void rsSetState(RasterizerState* state);
    void rsSetViewports(u32 count, const Viewport* viewports);
    void rsSetScissorRects(u32 count, const Rect* rects);
    void iaSetInputLayout(InputLayout* layout);
    void iaSetVertexBuffers(u32 startSlot, u32 count, Buffer* const* buffers, const u32* strides, const u32* offsets);
    void iaSetIndexBuffer(Buffer* buffer, u32 format, u32 offset);
    void iaSetPrimitiveTopology(u32 topology);

    // The six stages; class instances are not offered.
#define KX_GPU_STAGE_CALLS(prefix, ShaderType, stage)                                                   \
    void prefix##SetShader(ShaderType* shader, void* const* = nullptr, u32 = 0) {                       \
        setShader(stage, shader);                                                                       \
    }                                                                                                   \
    void prefix##SetSamplers(u32 start, u32 count, SamplerState* const* samplers) {                     \
        setSamplers(stage, start, count, samplers);                                                     \
    }                                                                                                   \
    void prefix##SetShaderResources(u32 start, u32 count, ShaderResourceView* const* views) {           \
        setShaderResources(stage, start, count, views);                 \
    }                                                                                                   \
    void prefix##SetConstantBuffers(u32 start, u32 count, Buffer* const* buffers) {                     \
        setConstantBuffers(stage, start, count, buffers);                                               \
    }
    KX_GPU_STAGE_CALLS(vs, VertexShader, Stage::Vertex)
    KX_GPU_STAGE_CALLS(ps, PixelShader, Stage::Pixel)
    KX_GPU_STAGE_CALLS(gs, GeometryShader, Stage::Geometry)
    KX_GPU_STAGE_CALLS(hs, HullShader, Stage::Hull)
    KX_GPU_STAGE_CALLS(ds, DomainShader, Stage::Domain)
    KX_GPU_STAGE_CALLS(cs, ComputeShader, Stage::Compute)
#undef KX_GPU_STAGE_CALLS
    void csSetUnorderedAccessViews(u32 start, u32 count, UnorderedAccessView* const* views, const u32* initialCounts);

    void draw(u32 vertexCount, u32 startVertex);
    void drawIndexed(u32 indexCount, u32 startIndex, s32 baseVertex);
    void drawInstanced(u32 vertexCountPerInstance, u32 instanceCount, u32 startVertex, u32 startInstance);
    void drawIndexedInstanced(u32 indexCountPerInstance, u32 instanceCount, u32 startIndex, s32 baseVertex,
                              u32 startInstance);
    void dispatch(u32 x, u32 y, u32 z);

    void begin(Query* query);
    void end(Query* query);
    // S_FALSE (1) until the result exists; flushes (and waits for the device
    // thread to look) unless `flags` has kAsyncGetDataDoNotFlush. A query
    // never begun and ended answers S_OK with zeros.
    Result getData(Query* query, void* data, u32 size, u32 flags);

private:
    // The ranges of a buffer's region (null: all of it).
    void unmapRegions(Resource* resource, u32 subresource, const u32 (*ranges)[2], u32 count, bool inPlace = false);
    // Marks a call in progress; a second thread inside a call at the same
    // time is a missing lock of the caller's, logged as a hazard.
    class InsideCall {
    public:
        InsideCall(Context& context, const char* call);
        ~InsideCall() { --mContext.mInside; }

    private:
        Context& mContext;
    };

    void setShader(Stage stage, Shader* shader);
    void setSamplers(Stage stage, u32 start, u32 count, SamplerState* const* samplers);
    void setShaderResources(Stage stage, u32 start, u32 count, ShaderResourceView* const* views);
    void setConstantBuffers(Stage stage, u32 start, u32 count, Buffer* const* buffers);
    void queueDraw(const char* call, const Pipeline::DrawCall& drawCall);
    // Logs every resource bound for the draw that is mapped (only while any is).
    void checkMapped(const char* call) const;
    static constexpr u32 kStageSlots = kConstantBufferSlots + kTextureSlots;
    void mirror(u32 index, Resource* resource);
    static u32 stageSlot(Stage stage, u32 slot) { return kVertexSlots + 1 + u32(stage) * kStageSlots + slot; }

    Result refuse(const char* call, const char* why);
    bool regionOf(const Resource& resource, u32 subresource, const Box* box, Region* region) const;
    void queueCopy(Resource& dst, u32 dstSub, const Region& dstRegion, Resource& src, u32 srcSub,
                   const Region& srcRegion);
    // Attaches the view to the scratch framebuffer (device thread).
    u32 attach(View& view, u32 attachment);

    Device& mDevice;
    std::atomic<u32> mMappedCount{0};
    std::atomic<u32> mInside{0};
    // What the draw reads, as the caller bound it (with a reference each):
    // vertex buffers, the index buffer, and per stage the constant buffers
    // and shader resources.
    Resource* mBound[kVertexSlots + 1 + kStageCount * kStageSlots] = {};
};

}  // namespace nGpu
