#include "render/objects/DrawGeometryBuffer.h"

#include "core/memory/KxTemporaryMemory.h"
#include "core/object/KxDefineClass.h"
#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(nDraw::VertexBuffer, nDraw::Buffer, 0);
KX_DEFINE_CLASS(nDraw::IndexBuffer, nDraw::Buffer, 0);

namespace nDraw {

namespace {

// The device texts of one buffer kind's creation and maps.
struct GeometryBufferTexts {
    u32 mBindFlags;
    const char* mCreate;
    const char* mMap;
};

constexpr GeometryBufferTexts kVertexTexts{
    nGpu::kBindVertexBuffer | nGpu::kBindStreamOutput,
    "IRender->getDevice()->CreateBuffer(&desc,pinitvalues? &data : NULL,&mpVertexBuffer)",
    "IRender->getDeviceContext()->Map(mpVertexBuffer,0,dmap,0,&mapped)"};
constexpr GeometryBufferTexts kIndexTexts{
    nGpu::kBindIndexBuffer, "IRender->getDevice()->CreateBuffer(&desc,pinitvalues? &data : NULL,&mpIndexBuffer)",
    "IRender->getDeviceContext()->Map(mpIndexBuffer,0,dmap,0,&mapped)"};
constexpr const char* kStagingMapText = "IRender->getDeviceContext()->Map(mpStagingBuffer,0,D3D11_MAP_READ_WRITE,0,&mapped)";

nGpu::Buffer* createBuffer(u32 size, u32 usageType, const void* initial, const GeometryBufferTexts& texts) {
    nGpu::BufferDesc desc;
    desc.mByteWidth = size;
    if (usageType == kUsageDynamic) {
        desc.mUsage = nGpu::kUsageDynamic;
        desc.mBindFlags = texts.mBindFlags & ~nGpu::kBindStreamOutput;
        desc.mCpuAccessFlags = nGpu::kCpuWrite;
    } else if (usageType == kUsageStaging) {
        desc.mUsage = nGpu::kUsageStaging;
        desc.mCpuAccessFlags = nGpu::kCpuRead | nGpu::kCpuWrite;
    } else {
        desc.mBindFlags = texts.mBindFlags;
    }
    const nGpu::SubresourceData data{initial, size, size};
    sRender* render = sRender::getInstance();
    if (render == nullptr || render->getDevice() == nullptr) return nullptr;
    nGpu::Buffer* buffer = nullptr;
    const nGpu::Result result = render->getDevice()->createBuffer(&desc, initial != nullptr ? &data : nullptr, &buffer);
    sRender::checkResult(result, texts.mCreate);
    if (nGpu::failed(result) && buffer != nullptr) {
        buffer->release();
        buffer = nullptr;
    }
    return buffer;
}

// Maps `resource` under the context lock; null on any failure.
void* mapResource(nGpu::Resource* resource, u32 mapType, const char* text) {
    if (resource == nullptr) return nullptr;
    nGpu::MappedSubresource mapped;
    ContextLock lock;
    nGpu::Context* context = lock.lock();
    if (context == nullptr) return nullptr;
    const nGpu::Result result = context->map(resource, 0, mapType, 0, &mapped);
    sRender::checkResult(result, text);
    return nGpu::failed(result) ? nullptr : mapped.mpData;
}

// The lock shared by both kinds, under the device-context lock.
// Read-write locks come every frame for some buffers: their staging copy is
// kept in `kept` from one lock to the next and only refreshed.
void* lockBuffer(Buffer& owner, nGpu::Buffer* buffer, nGpu::Resource*& staging, nGpu::Resource*& kept, s32 mode,
                 const GeometryBufferTexts& texts) {
    DeviceContextScope scope;
    const u32 mapType = owner.getMapType(mode);
    if (mapType != 0) return mapResource(buffer, mapType, texts.mMap);
    if (mode == kLockWriteDiscard) {
        owner.mpCpuCopy = kxTemporaryAlloc(owner.mSize, 16);
        return owner.mpCpuCopy;
    }
    staging = Buffer::refreshStagingCopy(buffer, kept);
    void* data = mapResource(staging, nGpu::kMapReadWrite, kStagingMapText);
    if (data == nullptr && staging != nullptr) {
        kept->release();
        kept = staging = nullptr;
    }
    return data;
}

// `ranges` (offset and bytes pairs, null: all) are what a discard lock wrote.
void unlockBuffer(Buffer& owner, nGpu::Buffer* buffer, nGpu::Resource*& staging, const u32 (*ranges)[2] = nullptr,
                  u32 count = 0) {
    DeviceContextScope scope;
    ContextLock lock;
    nGpu::Context* context = lock.lock();
    if (staging != nullptr) {
        if (context != nullptr) {
            context->unmap(staging, 0);
            context->copyResource(buffer, staging);
        }
        staging = nullptr;
    } else if (owner.mpCpuCopy != nullptr) {
        if (context != nullptr && buffer != nullptr) {
            context->updateSubresource(buffer, 0, nullptr, owner.mpCpuCopy, owner.mSize, owner.mSize);
        }
        kxTemporaryFree(owner.mpCpuCopy);
        owner.mpCpuCopy = nullptr;
    } else if (context != nullptr && buffer != nullptr) {
        if (ranges == nullptr) context->unmap(buffer, 0);
        else context->unmapWrittenRanges(buffer, ranges, count);
    }
}

}  // namespace

VertexBuffer::VertexBuffer(u32 size, u32 usageType, const void* initial) : Buffer(usageType) {
    mSize = size;
    mpVertexBuffer = createBuffer(size, usageType, initial, kVertexTexts);
}

VertexBuffer::~VertexBuffer() {
    if (mpVertexBuffer != nullptr) mpVertexBuffer->release();
    if (mpKeptStaging != nullptr) mpKeptStaging->release();
}

void* VertexBuffer::lock(s32 mode) { return lockBuffer(*this, mpVertexBuffer, mpStagingBuffer, mpKeptStaging, mode, kVertexTexts); }

void VertexBuffer::unlock() { unlockBuffer(*this, mpVertexBuffer, mpStagingBuffer); }

void VertexBuffer::unlockWritten(const u32 (*ranges)[2], u32 count) {
    unlockBuffer(*this, mpVertexBuffer, mpStagingBuffer, ranges, count);
}

IndexBuffer::IndexBuffer(u32 size, u32 usageType, const void* initial) : Buffer(usageType) {
    mSize = size;
    mpIndexBuffer = createBuffer(size, usageType, initial, kIndexTexts);
}

IndexBuffer::~IndexBuffer() {
    if (mpIndexBuffer != nullptr) mpIndexBuffer->release();
    if (mpKeptStaging != nullptr) mpKeptStaging->release();
}

void* IndexBuffer::lock(s32 mode) { return lockBuffer(*this, mpIndexBuffer, mpStagingBuffer, mpKeptStaging, mode, kIndexTexts); }

void IndexBuffer::unlock() { unlockBuffer(*this, mpIndexBuffer, mpStagingBuffer); }

void IndexBuffer::unlockWritten(const u32 (*ranges)[2], u32 count) {
    unlockBuffer(*this, mpIndexBuffer, mpStagingBuffer, ranges, count);
}

}  // namespace nDraw
