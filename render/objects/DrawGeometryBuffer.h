#pragma once
// nDraw::VertexBuffer and nDraw::IndexBuffer: one device buffer each, made
// from a size, a usage type and optional contents, and CPU access in the
// three ways the usage type allows: a map of the buffer itself, a CPU block
// uploaded at unlock (write-only locks of unmappable buffers), or a staging
// copy read back and copied home at unlock (made at the first such lock and
// kept for the next).
#include "render/objects/DrawResource.h"

namespace nDraw {

class VertexBuffer : public Buffer {
    KX_DECLARE_CLASS(nDraw::VertexBuffer)

public:
    VertexBuffer() = default;
    VertexBuffer(u32 size, u32 usageType, const void* initial);
    ~VertexBuffer() override;

    // Null when nothing could be mapped.
    void* lock(s32 mode);
    void unlock();
    // The unlock of a discard lock that wrote only `count` ranges (offset
    // and bytes pairs): only they reach the device.
    void unlockWritten(const u32 (*ranges)[2], u32 count);
    nGpu::Buffer* getHandle() const { return mpVertexBuffer; }

    nGpu::Buffer* mpVertexBuffer = nullptr;
    nGpu::Resource* mpStagingBuffer = nullptr;
    nGpu::Resource* mpKeptStaging = nullptr;  // the staging copy kept between read-write locks
};

class IndexBuffer : public Buffer {
    KX_DECLARE_CLASS(nDraw::IndexBuffer)

public:
    IndexBuffer() = default;
    IndexBuffer(u32 size, u32 usageType, const void* initial);
    ~IndexBuffer() override;

    void* lock(s32 mode);
    void unlock();
    void unlockWritten(const u32 (*ranges)[2], u32 count);
    nGpu::Buffer* getHandle() const { return mpIndexBuffer; }

    nGpu::Buffer* mpIndexBuffer = nullptr;
    nGpu::Resource* mpStagingBuffer = nullptr;
    nGpu::Resource* mpKeptStaging = nullptr;  // the staging copy kept between read-write locks
};

}  // namespace nDraw
