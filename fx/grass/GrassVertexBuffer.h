#pragma once
// The grass resources' static vertex buffers.
#include "render/objects/DrawGeometryBuffer.h"

namespace nGrassDraw {

// Zero-sized buffers are fatal on the device, so no bytes make no buffer;
// null also when the device made none.
inline nDraw::VertexBuffer* makeVertexBuffer(const u8* bytes, u32 size) {
    if (size == 0) return nullptr;
    nDraw::VertexBuffer* buffer =
        nDraw::allocate<nDraw::VertexBuffer>(size, u32(nDraw::kUsageStatic), static_cast<const void*>(bytes));
    if (buffer != nullptr && buffer->getHandle() == nullptr) {
        buffer->release();
        buffer = nullptr;
    }
    return buffer;
}

}  // namespace nGrassDraw
