#include "fx/environment/rImplicitSurface.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectFileBlock.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawResource.h"
#include "render/shader/sShader2.h"

KX_DEFINE_CLASS(rImplicitSurface, cResource, 0);

namespace {

constexpr u32 kSurfacePropertyAttr = 0x10000;
constexpr u32 kSurfaceFormatMask = ~0xFFFu;

template <class Buffer>
Buffer* surfaceBuffer(const u8* bytes, u32 size) {
    Buffer* buffer = nDraw::allocate<Buffer>(size, u32(nDraw::kUsageStatic), static_cast<const void*>(bytes));
    if (buffer != nullptr && buffer->getHandle() == nullptr) {
        buffer->release();
        buffer = nullptr;
    }
    return buffer;
}

template <class T>
void surfaceRelease(T*& resource) {
    if (resource != nullptr) resource->release();
    resource = nullptr;
}

}  // namespace

rImplicitSurface::rImplicitSurface() { mAttr = ATTR; }

rImplicitSurface::~rImplicitSurface() { release(); }

void rImplicitSurface::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPrimitiveInfoNum", KX_PROP_TYPE_U32, &mPrimitiveInfoNum, kSurfacePropertyAttr));
}

bool rImplicitSurface::parse(const u8* bytes, u32 size, Layout& layout) {
    using nEffectFile::readAt;
    if (bytes == nullptr || size < HEADER_BYTES) return false;
    if (readAt<u32>(bytes, 0) != MAGIC || readAt<u32>(bytes, 4) != 0) return false;
    // Every size is checked against what follows it before it is used, in
    // 64 bits so that no count wraps.
    const u64 count = readAt<u32>(bytes, 8);
    u64 at = HEADER_BYTES + count * RECORD_BYTES;
    if (at + 4 > size) return false;
    const u64 vertexSize = readAt<u32>(bytes, at);
    const u64 vertexAt = at + 4;
    if (vertexAt + vertexSize + 4 > size) return false;
    const u64 indexSize = readAt<u32>(bytes, vertexAt + vertexSize);
    const u64 indexAt = vertexAt + vertexSize + 4;
    if (indexAt + indexSize > size) return false;
    const u64 indexNum = indexSize / INDEX_BYTES;
    u64 drawnStride = 0;
    for (u64 n = 0; n < count; ++n) {
        const u64 record = HEADER_BYTES + n * RECORD_BYTES;
        const u64 start = readAt<u32>(bytes, record + 24), number = readAt<u32>(bytes, record + 28);
        const u64 base = readAt<u32>(bytes, record + 32), stride = readAt<u32>(bytes, record + 36);
        if (start + number > indexNum) return false;
        if (number == 0) continue;
        // The draw binds the vertices once, at the first drawn record's
        // stride, and takes the base vertex as signed.
        if (stride == 0 || (drawnStride != 0 && stride != drawnStride) || base > 0x7FFFFFFF) return false;
        drawnStride = stride;
        u64 highest = 0;
        for (u64 i = start; i < start + number; ++i) highest = std::max<u64>(highest, readAt<u16>(bytes, indexAt + 2 * i));
        // Vertices base .. base + highest must lie in the block; by division,
        // which cannot wrap.
        const u64 vertices = vertexSize / stride;
        if (base >= vertices || highest >= vertices - base) return false;
    }
    layout = Layout{u32(count), u32(vertexAt), u32(vertexSize), u32(indexAt), u32(indexSize)};
    return true;
}

rImplicitSurface::PrimitiveInfo rImplicitSurface::readRecord(const u8* bytes, u32 n) {
    using nEffectFile::readAt;
    const u64 at = HEADER_BYTES + u64(n) * RECORD_BYTES;
    PrimitiveInfo info{};
    info.mMax = KxVector3{readAt<f32>(bytes, at), readAt<f32>(bytes, at + 4), readAt<f32>(bytes, at + 8), 0.0f};
    info.mMin = KxVector3{readAt<f32>(bytes, at + 12), readAt<f32>(bytes, at + 16), readAt<f32>(bytes, at + 20), 0.0f};
    info.mStartIndex = readAt<u32>(bytes, at + 24);
    info.mIndexCount = readAt<u32>(bytes, at + 28);
    info.mBaseVertex = readAt<u32>(bytes, at + 32);
    info.mStride = readAt<u32>(bytes, at + 36);
    const sShader2* shader = sShader2::getInstance();
    info.mVertexFormat = shader != nullptr ? shader->findObjectById(readAt<u32>(bytes, at + 40) & kSurfaceFormatMask) : 0;
    return info;
}

bool rImplicitSurface::load(KxStream& stream) {
    nEffectFile::WholeFile file(stream);
    Layout layout{};
    if (!parse(file.bytes(), file.size(), layout)) return false;
    release();
    const u8* bytes = file.bytes();
    if (layout.mCount != 0) {
        const u64 bytesNeeded = u64(layout.mCount) * sizeof(PrimitiveInfo);
        if (bytesNeeded > 0xFFFFFFFFu) return false;
        mpPrimitiveInfo = reinterpret_cast<PrimitiveInfo*>(nEffectFile::allocBody(&DTI, u32(bytesNeeded)));
        if (mpPrimitiveInfo == nullptr) {
            release();
            return false;
        }
        for (u32 n = 0; n < layout.mCount; ++n) mpPrimitiveInfo[n] = readRecord(bytes, n);
    }
    mPrimitiveInfoNum = layout.mCount;
    if (layout.mVertexSize != 0) {
        mpVertexBuffer = surfaceBuffer<nDraw::VertexBuffer>(bytes + layout.mVertexAt, layout.mVertexSize);
        if (mpVertexBuffer == nullptr) {
            release();
            return false;
        }
    }
    if (layout.mIndexSize != 0) {
        mpIndexBuffer = surfaceBuffer<nDraw::IndexBuffer>(bytes + layout.mIndexAt, layout.mIndexSize);
        if (mpIndexBuffer == nullptr) {
            release();
            return false;
        }
    }
    return true;
}

void rImplicitSurface::unload() {
    release();
    mAttr = ATTR;
}

void rImplicitSurface::release() {
    surfaceRelease(mpVertexBuffer);
    surfaceRelease(mpIndexBuffer);
    nEffectFile::freeBody(&DTI, mpPrimitiveInfo);
    mpPrimitiveInfo = nullptr;
    mPrimitiveInfoNum = 0;
}
