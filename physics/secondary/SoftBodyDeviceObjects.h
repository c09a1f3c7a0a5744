#pragma once
// The device objects of the weight map and the soft-body unit: made whole or
// not at all (a zero size makes none, since the device refuses it), and
// released once.
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawTexture.h"

namespace nSoftBody {

template <class T>
void releaseAndClear(T*& object) {
    if (object != nullptr) object->release();
    object = nullptr;
}

// A 2D texture of one level with its device object, or null.
inline nDraw::Texture* makeTexture(u32 width, u32 height, u32 format, u32 usage, const void* initial = nullptr) {
    if (width == 0 || height == 0) return nullptr;
    nDraw::Texture* texture = nDraw::allocate<nDraw::Texture>(width, height, 1u, 1u, format, usage, 0u,
                                                              static_cast<nDraw::Texture*>(nullptr), initial);
    // A depth target keeps its device object apart.
    if (texture != nullptr && texture->getHandle() == nullptr && texture->getDepthStencil() == nullptr) {
        releaseAndClear(texture);
    }
    return texture;
}

inline nDraw::Texture* makeTexture1D(u32 width, u32 format, u32 usage) {
    if (width == 0) return nullptr;
    nDraw::Texture* texture = nDraw::Texture::construct1D(width, 1, 1, format, usage, 0, nullptr, nullptr);
    if (texture != nullptr && texture->getHandle() == nullptr) releaseAndClear(texture);
    return texture;
}

inline nDraw::VertexBuffer* makeVertexBuffer(u32 size, u32 usage, const void* bytes) {
    if (size == 0) return nullptr;
    nDraw::VertexBuffer* buffer = nDraw::allocate<nDraw::VertexBuffer>(size, usage, bytes);
    if (buffer != nullptr && buffer->getHandle() == nullptr) releaseAndClear(buffer);
    return buffer;
}

}  // namespace nSoftBody
