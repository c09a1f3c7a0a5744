#include "physics/rigid/rConvexHull.h"

#include <cmath>
#include <cstring>

#include "core/io/KxBinaryWriter.h"
#include "core/io/KxBoundedReader.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "physics/collision/nCollisionResourceIo.h"

KX_DEFINE_CLASS(rConvexHull, cResource, 0);

namespace {

// Box maximum, box minimum, sphere centre and radius.
constexpr u32 kHullTailFloats = 10;

template <class T>
T* hullAllocate(u64 count) {
    if (count == 0) return nullptr;
    return static_cast<T*>(kxAllocatorOf(&rConvexHull::DTI)->alloc(count * sizeof(T), 16));
}

template <class T>
void hullFree(T*& array) {
    if (array != nullptr) kxAllocatorOf(&rConvexHull::DTI)->free(array);
    array = nullptr;
}

bool hullIsFinite(const KxVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// What a read builds before it replaces the resource's arrays; freed unless
// adopted.
struct rConvexHull::Arrays {
    u32 vertexNum = 0;
    u32 stride = 0;
    KxVector3* vertices = nullptr;
    u32* counts = nullptr;
    u32* neighbors = nullptr;

    Arrays() = default;
    Arrays(const Arrays&) = delete;
    Arrays& operator=(const Arrays&) = delete;
    ~Arrays() {
        hullFree(vertices);
        hullFree(counts);
        hullFree(neighbors);
    }
};

rConvexHull::rConvexHull() { mAttr = ATTR; }

rConvexHull::~rConvexHull() { clear(); }

bool rConvexHull::load(KxStream& stream) { return nCollision::loadBounded(stream, *this); }

bool rConvexHull::save(KxStream& stream) { return nCollision::saveWritten(stream, *this); }

void rConvexHull::clear() {
    hullFree(mpNeighbors);
    hullFree(mpNeighborNum);
    hullFree(mpVertices);
    mVertexNum = 0;
    mNeighborStride = 0;
    mBoundingBox = KxAABB{};
    mBoundingSphere = KxSphere{};
    mCentroid = KxVector3{};
}

bool rConvexHull::read(KxBoundedReader& reader) {
    mMagic = reader.readU32();
    mVersion = reader.readU32();
    if (mMagic != MAGIC || (mVersion & 0xFF) != VERSION) return false;
    Arrays arrays;
    if (!readArrays(reader, arrays)) return false;
    // A short tail reads as zeros.
    f32 tail[kHullTailFloats] = {};
    const u64 tailBytes = reader.remaining() < sizeof(tail) ? reader.remaining() : sizeof(tail);
    if (!reader.read(tail, u32(tailBytes))) return false;
    // The box and sphere reach the broad phase as they are.
    for (const f32 value : tail) {
        if (!std::isfinite(value)) return false;
    }
    if (tail[9] < 0.0f) return false;
    adopt(arrays);
    mBoundingBox.maxpos = {tail[0], tail[1], tail[2], 0.0f};
    mBoundingBox.minpos = {tail[3], tail[4], tail[5], 0.0f};
    mBoundingSphere = {{tail[6], tail[7], tail[8]}, tail[9]};
    return true;
}

bool rConvexHull::readArrays(KxBoundedReader& reader, Arrays& arrays) const {
    const u32 n = reader.readU32();
    // Vertices and counts take 16 bytes a vertex, then the stride.
    if (reader.hasFailed() || u64{n} * 16 + 4 > reader.remaining()) return false;
    arrays.vertexNum = n;
    arrays.vertices = hullAllocate<KxVector3>(n);
    arrays.counts = hullAllocate<u32>(n);
    if (n != 0 && (arrays.vertices == nullptr || arrays.counts == nullptr)) return false;
    for (u32 i = 0; i < n; ++i) {
        f32 xyz[3];
        reader.read(xyz, sizeof(xyz));
        arrays.vertices[i] = {xyz[0], xyz[1], xyz[2], 0.0f};
        if (!hullIsFinite(arrays.vertices[i])) return false;
    }
    u64 total = 0;
    for (u32 i = 0; i < n; ++i) total += arrays.counts[i] = reader.readU32();
    arrays.stride = reader.readU32();
    const u64 entries = u64{n} * arrays.stride;
    if (reader.hasFailed() || total * 4 > reader.remaining() || entries > MAX_TABLE_ENTRIES) return false;
    arrays.neighbors = hullAllocate<u32>(entries);
    if (entries != 0 && arrays.neighbors == nullptr) return false;
    if (entries != 0) std::memset(arrays.neighbors, 0, entries * sizeof(u32));
    for (u32 i = 0; i < n; ++i) {
        if (arrays.counts[i] > arrays.stride) return false;
        u32* row = arrays.neighbors + u64{i} * arrays.stride;
        for (u32 k = 0; k < arrays.counts[i]; ++k) {
            row[k] = reader.readU32();
            if (row[k] >= n) return false;
        }
    }
    return !reader.hasFailed();
}

void rConvexHull::adopt(Arrays& arrays) {
    hullFree(mpVertices);
    hullFree(mpNeighborNum);
    hullFree(mpNeighbors);
    mVertexNum = arrays.vertexNum;
    mNeighborStride = arrays.stride;
    mpVertices = arrays.vertices;
    mpNeighborNum = arrays.counts;
    mpNeighbors = arrays.neighbors;
    arrays.vertices = nullptr;
    arrays.counts = nullptr;
    arrays.neighbors = nullptr;
    KxVector3 sum{};
    for (u32 i = 0; i < mVertexNum; ++i) sum = sum + mpVertices[i];
    mCentroid = mVertexNum != 0 ? sum * (1.0f / f32(mVertexNum)) : KxVector3{};
}

bool rConvexHull::write(KxBinaryWriter& writer) const {
    writer.writeU32(MAGIC);
    writer.writeU32(VERSION);
    writer.writeU32(mVertexNum);
    for (u32 i = 0; i < mVertexNum; ++i) {
        writer.writeF32(mpVertices[i].x);
        writer.writeF32(mpVertices[i].y);
        writer.writeF32(mpVertices[i].z);
    }
    for (u32 i = 0; i < mVertexNum; ++i) writer.writeU32(mpNeighborNum[i]);
    writer.writeU32(mNeighborStride);
    for (u32 i = 0; i < mVertexNum; ++i) {
        const u32* row = getNeighbors(i);
        for (u32 k = 0; k < mpNeighborNum[i]; ++k) writer.writeU32(row[k]);
    }
    const KxVector3* corners[2] = {&mBoundingBox.maxpos, &mBoundingBox.minpos};
    for (const KxVector3* corner : corners) {
        writer.writeF32(corner->x);
        writer.writeF32(corner->y);
        writer.writeF32(corner->z);
    }
    writer.writeF32(mBoundingSphere.pos.x);
    writer.writeF32(mBoundingSphere.pos.y);
    writer.writeF32(mBoundingSphere.pos.z);
    writer.writeF32(mBoundingSphere.r);
    return true;
}
