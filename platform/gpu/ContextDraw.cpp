// The context's pipeline calls: setters, draws, dispatches and queries. Each
// takes references to the objects it binds on the calling thread and hands
// them to the device thread's pipeline.
#include <epoxy/gl.h>

#include <cstring>

#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"

namespace nGpu {

namespace {

template <class T>
T* held(T* object) {
    if (object != nullptr) object->addRef();
    return object;
}

// Up to N objects with a reference each, as the pipeline takes them.
template <class To, size_t N, class From>
std::array<To*, N> heldArray(u32 count, From* const* objects) {
    std::array<To*, N> copy{};
    for (u32 i = 0; i < count && i < N; ++i) copy[i] = held(objects != nullptr ? objects[i] : nullptr);
    return copy;
}

}  // namespace

Context::InsideCall::InsideCall(Context& context, const char* call) : mContext(context) {
    if (mContext.mInside++ != 0) mContext.mDevice.mLog.addf("Hazard: %s while another thread is inside a context call", call);
}

void Context::omSetRenderTargets(u32 count, RenderTargetView* const* views, DepthStencilView* depth) {
    const InsideCall inside(*this, "OMSetRenderTargets");
    if (count > kTargetSlots || (count > 0 && views == nullptr)) {
        refuse("OMSetRenderTargets", "target count");
        return;
    }
    mDevice.mLog.trace("OMSetRenderTargets count=%u #%u #%u", count, count > 0 && views[0] ? views[0]->id() : 0,
                      depth != nullptr ? depth->id() : 0);
    const auto colour = heldArray<View, kTargetSlots>(count, views);
    View* const depthView = held(depth);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, count, colour, depthView] { pipeline->setTargets(count, colour.data(), depthView); });
}

void Context::omSetBlendState(BlendState* state, const f32 factor[4], u32 sampleMask) {
    const InsideCall inside(*this, "OMSetBlendState");
    mDevice.mLog.trace("OMSetBlendState #%u mask=0x%x", state != nullptr ? state->id() : 0, sampleMask);
    const std::array<f32, 4> rgba = factor != nullptr ? std::array<f32, 4>{factor[0], factor[1], factor[2], factor[3]}
                                                      : std::array<f32, 4>{1, 1, 1, 1};
    BlendState* const bound = held(state);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, bound, rgba, sampleMask] { pipeline->setBlend(bound, rgba, sampleMask); });
}

void Context::omSetDepthStencilState(DepthStencilState* state, u32 stencilRef) {
    const InsideCall inside(*this, "OMSetDepthStencilState");
    mDevice.mLog.trace("OMSetDepthStencilState #%u ref=%u", state != nullptr ? state->id() : 0, stencilRef);
    DepthStencilState* const bound = held(state);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, bound, stencilRef] { pipeline->setDepthStencil(bound, stencilRef); });
}

void Context::rsSetState(RasterizerState* state) {
    const InsideCall inside(*this, "RSSetState");
    mDevice.mLog.trace("RSSetState #%u", state != nullptr ? state->id() : 0);
    RasterizerState* const bound = held(state);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, bound] { pipeline->setRasterizer(bound); });
}

void Context::rsSetViewports(u32 count, const Viewport* viewports) {
    const InsideCall inside(*this, "RSSetViewports");
    if (count > kViewportSlots || (count > 0 && viewports == nullptr)) {
        refuse("RSSetViewports", "viewport count");
        return;
    }
    mDevice.mLog.trace("RSSetViewports count=%u", count);
    std::array<Viewport, kViewportSlots> copy{};
    std::copy(viewports, viewports + count, copy.begin());
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, count, copy] { pipeline->setViewports(count, copy.data()); });
}

void Context::rsSetScissorRects(u32 count, const Rect* rects) {
    const InsideCall inside(*this, "RSSetScissorRects");
    if (count > kViewportSlots || (count > 0 && rects == nullptr)) {
        refuse("RSSetScissorRects", "rectangle count");
        return;
    }
    mDevice.mLog.trace("RSSetScissorRects count=%u", count);
    std::array<Rect, kViewportSlots> copy{};
    std::copy(rects, rects + count, copy.begin());
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, count, copy] { pipeline->setScissors(count, copy.data()); });
}

void Context::iaSetInputLayout(InputLayout* layout) {
    const InsideCall inside(*this, "IASetInputLayout");
    mDevice.mLog.trace("IASetInputLayout #%u", layout != nullptr ? layout->id() : 0);
    InputLayout* const bound = held(layout);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, bound] { pipeline->setInputLayout(bound); });
}

void Context::iaSetVertexBuffers(u32 startSlot, u32 count, Buffer* const* buffers, const u32* strides,
                                 const u32* offsets) {
    const InsideCall inside(*this, "IASetVertexBuffers");
    if (u64(startSlot) + count > kVertexSlots || (count > 0 && (strides == nullptr || offsets == nullptr))) {
        refuse("IASetVertexBuffers", "slots");
        return;
    }
    mDevice.mLog.trace("IASetVertexBuffers start=%u count=%u", startSlot, count);
    for (u32 i = 0; i < count; ++i) mirror(startSlot + i, buffers != nullptr ? buffers[i] : nullptr);
    const auto bound = heldArray<Buffer, kVertexSlots>(count, buffers);
    std::array<u32, kVertexSlots> strideCopy{};
    std::array<u32, kVertexSlots> offsetCopy{};
    std::copy(strides, strides + count, strideCopy.begin());
    std::copy(offsets, offsets + count, offsetCopy.begin());
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, startSlot, count, bound, strideCopy, offsetCopy] {
        pipeline->setVertexBuffers(startSlot, count, bound.data(), strideCopy.data(), offsetCopy.data());
    });
}

void Context::iaSetIndexBuffer(Buffer* buffer, u32 format, u32 offset) {
    const InsideCall inside(*this, "IASetIndexBuffer");
    constexpr u32 kR16Uint = 57;
    constexpr u32 kR32Uint = 42;
    if (buffer != nullptr && format != kR16Uint && format != kR32Uint) {
        refuse("IASetIndexBuffer", "index format");
        return;
    }
    mDevice.mLog.trace("IASetIndexBuffer #%u format=%u offset=%u", buffer != nullptr ? buffer->id() : 0, format, offset);
    mirror(kVertexSlots, buffer);
    Buffer* const bound = held(buffer);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, bound, format, offset] { pipeline->setIndexBuffer(bound, format, offset); });
}

void Context::iaSetPrimitiveTopology(u32 topology) {
    const InsideCall inside(*this, "IASetPrimitiveTopology");
    mDevice.mLog.trace("IASetPrimitiveTopology %u", topology);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, topology] { pipeline->setTopology(topology); });
}

void Context::setShader(Stage stage, Shader* shader) {
    const InsideCall inside(*this, "SetShader");
    static const char* const kCalls[] = {"VSSetShader", "PSSetShader", "GSSetShader",
                                         "HSSetShader", "DSSetShader", "CSSetShader"};
    mDevice.mLog.trace("%s #%u", kCalls[u32(stage)], shader != nullptr ? shader->id() : 0);
    Shader* const bound = held(shader);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, stage, bound] { pipeline->setShader(stage, bound); });
}

void Context::setSamplers(Stage stage, u32 start, u32 count, SamplerState* const* samplers) {
    const InsideCall inside(*this, "SetSamplers");
    if (u64(start) + count > kTextureSlots) {
        refuse("SetSamplers", "slots");
        return;
    }
    mDevice.mLog.trace("SetSamplers stage=%u start=%u count=%u", u32(stage), start, count);
    const auto bound = heldArray<SamplerState, kTextureSlots>(count, samplers);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, stage, start, count, bound] { pipeline->setSamplers(stage, start, count, bound.data()); });
}

void Context::setShaderResources(Stage stage, u32 start, u32 count, ShaderResourceView* const* views) {
    const InsideCall inside(*this, "SetShaderResources");
    if (u64(start) + count > kTextureSlots) {
        refuse("SetShaderResources", "slots");
        return;
    }
    mDevice.mLog.trace("SetShaderResources stage=%u start=%u count=%u #%u", u32(stage), start, count,
                      count > 0 && views != nullptr && views[0] != nullptr ? views[0]->id() : 0);
    for (u32 i = 0; i < count; ++i) {
        const View* view = views != nullptr ? views[i] : nullptr;
        mirror(stageSlot(stage, kConstantBufferSlots + start + i), view != nullptr ? view->mpResource : nullptr);
    }
    const auto bound = heldArray<View, kTextureSlots>(count, views);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, stage, start, count, bound] {
        pipeline->setShaderResources(stage, start, count, bound.data());
    });
}

void Context::setConstantBuffers(Stage stage, u32 start, u32 count, Buffer* const* buffers) {
    const InsideCall inside(*this, "SetConstantBuffers");
    // Direct3D's 14 registers per stage; the caller's slots 14 and 15 never bind.
    if (u64(start) + count > kConstantBufferSlots) {
        refuse("SetConstantBuffers", "slots");
        return;
    }
    for (u32 i = 0; buffers != nullptr && i < count; ++i) {
        if (buffers[i] != nullptr && (buffers[i]->bindFlags() & kBindConstantBuffer) == 0) {
            refuse("SetConstantBuffers", "buffer without the constant-buffer bind flag");
            return;
        }
    }
    mDevice.mLog.trace("SetConstantBuffers stage=%u start=%u count=%u", u32(stage), start, count);
    for (u32 i = 0; i < count; ++i) mirror(stageSlot(stage, start + i), buffers != nullptr ? buffers[i] : nullptr);
    const auto bound = heldArray<Buffer, kConstantBufferSlots>(count, buffers);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, stage, start, count, bound] {
        pipeline->setConstantBuffers(stage, start, count, bound.data());
    });
}

void Context::csSetUnorderedAccessViews(u32 start, u32 count, UnorderedAccessView* const* views, const u32*) {
    const InsideCall inside(*this, "CSSetUnorderedAccessViews");
    if (u64(start) + count > kUavSlots) {
        refuse("CSSetUnorderedAccessViews", "slots");
        return;
    }
    mDevice.mLog.trace("CSSetUnorderedAccessViews start=%u count=%u", start, count);
    const auto bound = heldArray<View, kUavSlots>(count, views);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, start, count, bound] { pipeline->setUnorderedAccessViews(start, count, bound.data()); });
}

void Context::mirror(u32 index, Resource* resource) {
    if (resource != nullptr) resource->addRef();
    if (mBound[index] != nullptr) mBound[index]->release();
    mBound[index] = resource;
}

void Context::checkMapped(const char* call) const {
    if (mMappedCount.load() == 0) return;
    for (const Resource* resource : mBound) {
        if (resource != nullptr && resource->mMapped.load()) {
            mDevice.mLog.addf("Hazard: #%u is mapped at a %s", resource->id(), call);
        }
    }
}

void Context::queueDraw(const char* call, const Pipeline::DrawCall& drawCall) {
    const InsideCall inside(*this, call);
    mDevice.mLog.trace("%s count=%u instances=%u first=%u", call, drawCall.mCount, drawCall.mInstances, drawCall.mFirst);
    checkMapped(call);
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, drawCall] { pipeline->draw(drawCall); });
}

void Context::draw(u32 vertexCount, u32 startVertex) {
    queueDraw("Draw", {false, vertexCount, 1, startVertex, 0, 0});
}

void Context::drawIndexed(u32 indexCount, u32 startIndex, s32 baseVertex) {
    queueDraw("DrawIndexed", {true, indexCount, 1, startIndex, baseVertex, 0});
}

void Context::drawInstanced(u32 vertexCountPerInstance, u32 instanceCount, u32 startVertex, u32 startInstance) {
    queueDraw("DrawInstanced", {false, vertexCountPerInstance, instanceCount, startVertex, 0, startInstance});
}

void Context::drawIndexedInstanced(u32 indexCountPerInstance, u32 instanceCount, u32 startIndex, s32 baseVertex,
                                   u32 startInstance) {
    queueDraw("DrawIndexedInstanced", {true, indexCountPerInstance, instanceCount, startIndex, baseVertex, startInstance});
}

void Context::dispatch(u32 x, u32 y, u32 z) {
    const InsideCall inside(*this, "Dispatch");
    mDevice.mLog.trace("Dispatch %u %u %u", x, y, z);
    checkMapped("Dispatch");
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, x, y, z] { pipeline->dispatch(x, y, z); });
}

void Context::begin(Query* query) {
    const InsideCall inside(*this, "Begin");
    if (query == nullptr || query->mDesc.mQuery == kQueryTimestamp) {
        mDevice.mLog.add("Begin of no query or of a timestamp");
        return;
    }
    mDevice.mLog.trace("Begin #%u", query->id());
    query->mActive = true;
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, query] { pipeline->begin(*query); });
}

void Context::end(Query* query) {
    const InsideCall inside(*this, "End");
    if (query == nullptr || (query->mDesc.mQuery == kQueryOcclusion && !query->mActive)) {
        mDevice.mLog.add("End of no query or of one not begun");
        return;
    }
    mDevice.mLog.trace("End #%u", query->id());
    query->mActive = false;
    const u64 issue = ++query->mIssued;
    query->addRef();  // until its result is published
    Pipeline* pipeline = &mDevice.mPipeline;
    mDevice.mQueue.push([pipeline, query, issue] { pipeline->end(*query, issue); });
}

Result Context::getData(Query* query, void* data, u32 size, u32 flags) {
    const InsideCall inside(*this, "GetData");
    if (query == nullptr || (data != nullptr && size != query->getDataSize()) || (data == nullptr && size != 0)) {
        return refuse("GetData", "query or data size");
    }
    const u64 issued = query->mIssued.load();
    if (issued != 0 && query->mPublished.load() != issued && (flags & kAsyncGetDataDoNotFlush) == 0) {
        Pipeline* pipeline = &mDevice.mPipeline;
        mDevice.mQueue.waitFor(mDevice.mQueue.push([pipeline] {
            pipeline->poll();
            glFlush();
        }));
    }
    // Never begun and ended: zeros, as the engine's frame timing expects.
    const bool ready = issued == 0 || query->mPublished.load() == issued;
    if (!ready) return kFalse;
    if (data == nullptr) return kOk;
    std::memset(data, 0, size);
    if (issued == 0) return kOk;
    if (query->mDesc.mQuery == kQueryTimestampDisjoint) {
        QueryDataTimestampDisjoint disjoint;
        disjoint.mFrequency = 1000000000ull;
        std::memcpy(data, &disjoint, sizeof(disjoint));
    } else if (query->mDesc.mQuery == kQueryEvent) {
        const u32 done = 1;
        std::memcpy(data, &done, sizeof(done));
    } else {
        const u64 value = query->mResult.load();
        std::memcpy(data, &value, sizeof(value));
    }
    return kOk;
}

}  // namespace nGpu
