#include "fx/grass/rGrass2.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/resource/sResource.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxStream.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/EffectFileBlock.h"
#include "fx/grass/GrassVertexBuffer.h"
#include "fx/grass/rGrass2Setting.h"
#include "render/objects/DrawGeometryBuffer.h"

KX_DEFINE_CLASS(rGrass2, cResource, 0);

namespace {

constexpr f32 EMPTY_MIN = 3.4028235e38f;
constexpr f32 EMPTY_MAX = -3.4028235e38f;
// A cluster record without cache or triangles: random state, box, counts,
// area, cells and the u32 that follows.
constexpr u64 CLUSTER_MIN_BYTES = 16 + 24 + 12 + 8 + rGrass2::CELLS * rGrass2::CELL_RECORD_BYTES + 4;
constexpr u64 CACHE_FIXED_BYTES = 7 * 4 + rGrass2::CELLS * rGrass2::CELL_RECORD_BYTES;

bool takeBox(nGrassFile::Reader& reader, KxVector4& min, KxVector4& max) {
    f32 v[6];
    if (!reader.take(v)) return false;
    min = {v[0], v[1], v[2], 0.0f};
    max = {v[3], v[4], v[5], 0.0f};
    return true;
}

void putBox(KxBinaryWriter& writer, const KxVector4& min, const KxVector4& max) {
    for (f32 v : {min.x, min.y, min.z, max.x, max.y, max.z}) writer.writeF32(v);
}

// Each channel's run inside the cluster's blade slots.
bool takeCell(nGrassFile::Reader& reader, rGrass2::Cell& cell, u64 slots) {
    u32 pairs[6];
    if (!takeBox(reader, cell.mMin, cell.mMax) || !reader.take(pairs)) return false;
    for (u32 c = 0; c < rGrass2::CHANNELS; ++c) {
        cell.mFirst[c] = pairs[2 * c];
        cell.mCount[c] = pairs[2 * c + 1];
        if (u64(cell.mFirst[c]) + cell.mCount[c] > slots) return false;
    }
    return true;
}

// Runs that share slots would write each other's blades.
bool runsApart(const rGrass2::Cell (&cells)[rGrass2::CELLS]) {
    struct Run {
        u64 mBegin;
        u64 mEnd;
    };
    Run runs[rGrass2::CELLS * rGrass2::CHANNELS];
    u32 n = 0;
    for (const rGrass2::Cell& cell : cells) {
        for (u32 c = 0; c < rGrass2::CHANNELS; ++c) {
            if (cell.mCount[c] != 0) runs[n++] = {cell.mFirst[c], u64(cell.mFirst[c]) + cell.mCount[c]};
        }
    }
    std::sort(runs, runs + n, [](const Run& a, const Run& b) { return a.mBegin < b.mBegin; });
    for (u32 i = 1; i < n; ++i) {
        if (runs[i].mBegin < runs[i - 1].mEnd) return false;
    }
    return true;
}

void putCell(KxBinaryWriter& writer, const rGrass2::Cell& cell) {
    putBox(writer, cell.mMin, cell.mMax);
    for (u32 c = 0; c < rGrass2::CHANNELS; ++c) {
        writer.writeU32(cell.mFirst[c]);
        writer.writeU32(cell.mCount[c]);
    }
}

bool takeTriangle(nGrassFile::Reader& reader, rGrass2::Triangle& t) {
    if (!reader.take(t.mCumulativeArea) || !reader.take(t.mColorMap) || !reader.take(t.mHeightMap)) return false;
    for (u32 k = 0; k < 3; ++k) {
        f32 p[3];
        u32 bytes[6];
        if (!reader.take(p) || !reader.take(bytes) || !reader.take(t.mU[k]) || !reader.take(t.mV[k])) return false;
        t.mPos[k] = {p[0], p[1], p[2], 0.0f};
        for (u32 c = 0; c < rGrass2::CHANNELS; ++c) t.mWeight[k][c] = u8(bytes[c]);
        t.mDensity[k] = u8(bytes[3]);
        t.mColor[k] = u8(bytes[4]);
        t.mHeight[k] = u8(bytes[5]);
    }
    return true;
}

void putTriangle(KxBinaryWriter& writer, const rGrass2::Triangle& t) {
    writer.writeF64(t.mCumulativeArea);
    writer.writeU32(t.mColorMap);
    writer.writeU32(t.mHeightMap);
    for (u32 k = 0; k < 3; ++k) {
        for (f32 v : {t.mPos[k].x, t.mPos[k].y, t.mPos[k].z}) writer.writeF32(v);
        for (u32 c = 0; c < rGrass2::CHANNELS; ++c) writer.writeU32(t.mWeight[k][c]);
        writer.writeU32(t.mDensity[k]);
        writer.writeU32(t.mColor[k]);
        writer.writeU32(t.mHeight[k]);
        writer.writeF32(t.mU[k]);
        writer.writeF32(t.mV[k]);
    }
}

}  // namespace

// ---- Records ----

bool rGrass2::Cell::contains(const KxVector3& p) const {
    return p.x >= mMin.x && p.x <= mMax.x && p.y >= mMin.y && p.y <= mMax.y && p.z >= mMin.z && p.z <= mMax.z;
}

void rGrass2::Cell::clear() {
    mMin = {EMPTY_MIN, EMPTY_MIN, EMPTY_MIN, 0.0f};
    mMax = {EMPTY_MAX, EMPTY_MAX, EMPTY_MAX, 0.0f};
    for (u32 c = 0; c < CHANNELS; ++c) mFirst[c] = mCount[c] = 0;
}

KxVector3 rGrass2::Triangle::getNormal() const {
    const KxVector3 n = (mPos[1] - mPos[0]).cross(mPos[2] - mPos[0]);
    const f32 length = n.length();
    return length >= KX_NORMALIZE_EPSILON ? n * (1.0f / length) : n;
}

rGrass2::BladeCache* rGrass2::BladeCache::create() {
    void* block = kxGlobalAlloc(sizeof(BladeCache));
    return block != nullptr ? new (block) BladeCache() : nullptr;
}

void rGrass2::BladeCache::destroy(BladeCache* cache) {
    if (cache == nullptr) return;
    cache->~BladeCache();
    kxGlobalFree(cache);
}

rGrass2::BladeCache::~BladeCache() { reset(); }

void rGrass2::BladeCache::reset() {
    mAttempts = 0;
    mBlades = 0;
    for (u32& count : mChannelBlades) count = 0;
    mDone = false;
    for (Cell& cell : mCells) cell.clear();
    if (mpVertexBuffer != nullptr) mpVertexBuffer->release();
    mpVertexBuffer = nullptr;
    if (mpVertices != nullptr) kxGlobalFree(mpVertices);
    mpVertices = nullptr;
    mSlots = 0;
}

void rGrass2::Cluster::seed() {
    mRandom[0] = 123456789;
    mRandom[1] = 362436069;
    mRandom[2] = 521288629;
    mRandom[3] = 88675123;
}

u32 rGrass2::Cluster::next() {
    u32& x = mRandom[0];
    u32& y = mRandom[1];
    u32& z = mRandom[2];
    u32& w = mRandom[3];
    const u32 t = x ^ (x << 15);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 21) ^ t ^ (t >> 4);
    return w;
}

// ---- The resource ----

rGrass2::rGrass2() {
    mAttr = 0x12;
    mAABB[0] = {EMPTY_MIN, EMPTY_MIN, EMPTY_MIN, 0.0f};
    mAABB[1] = {EMPTY_MAX, EMPTY_MAX, EMPTY_MAX, 0.0f};
}

rGrass2::~rGrass2() {
    unload();
    for (u32 c = 0; c < CHANNELS; ++c) setSetting(c, nullptr);
}

void rGrass2::buildPropertyList(KxPropertyList& list) {
    cResource::buildPropertyList(list);
    const u32 ro = KX_PROP_READONLY;
    list.add(KxProperty::field(this, "mOnlineMode", KX_PROP_TYPE_BOOL, &mOnlineMode, ro));
    list.add(KxProperty::field(this, "mChannelMask", KX_PROP_TYPE_U32, &mChannelMask, ro));
    list.add(KxProperty::field(this, "mDensity", KX_PROP_TYPE_F32, &mDensity, ro));
    list.add(KxProperty::field(this, "mClusterSize", KX_PROP_TYPE_F32, &mClusterSize, ro));
    list.add(KxProperty::field(this, "mAxisBlend", KX_PROP_TYPE_F32, &mAxisBlend, ro));
    list.add(KxProperty::field(this, "mAxisOffset", KX_PROP_TYPE_F32, &mAxisOffset, ro));
    list.add(KxProperty::field(this, "mMinThreshold", KX_PROP_TYPE_F32, &mMinThreshold, ro));
    list.add(KxProperty::field(this, "mMaxThreshold", KX_PROP_TYPE_F32, &mMaxThreshold, ro));
    list.add(KxProperty::field(this, "mMinScale", KX_PROP_TYPE_F32, &mMinScale, ro));
    list.add(KxProperty::field(this, "mMaxScale", KX_PROP_TYPE_F32, &mMaxScale, ro));
    KxProperty settings;
    list.add(KxProperty::initCustomField(settings, this, "mpSetting", "resource", mpSetting,
                                         u16((KX_PROP_TRANSIENT | KX_PROP_ARRAY) >> 16), CHANNELS));
    list.add(KxProperty::field(this, "mAABB", KX_PROP_TYPE_AABB, mAABB, ro));
}

void rGrass2::setSetting(u32 channel, rGrass2Setting* setting) {
    if (channel >= CHANNELS) return;
    sResource* manager = sResource::getInstance();
    if (mpSetting[channel] != nullptr && manager != nullptr) manager->release(mpSetting[channel]);
    mpSetting[channel] = nullptr;
    if (setting == nullptr || manager == nullptr) return;
    manager->addRef(setting);
    mpSetting[channel] = setting;
}

void rGrass2::unload() {
    for (u32 i = 0; i < mClusterCount; ++i) {
        Cluster& cluster = mpClusters[i];
        BladeCache::destroy(cluster.mpCache);
        if (cluster.mpTriangles != nullptr) kxGlobalFree(cluster.mpTriangles);
        cluster.~Cluster();
    }
    if (mpClusters != nullptr) kxGlobalFree(mpClusters);
    mpClusters = nullptr;
    mClusterCount = 0;
}

// ---- Loading ----

bool rGrass2::readFields(nGrassFile::Reader& reader) {
    u32 online = 0, baked = 0;
    f32 v[8];
    KxVector4 min, max;
    if (!reader.take(online) || !reader.take(baked) || !reader.take(mChannelMask) || !reader.take(v) ||
        !takeBox(reader, min, max)) {
        return false;
    }
    mOnlineMode = online != 0;
    mBaked = baked != 0;
    mDensity = v[0];
    mClusterSize = v[1];
    mMinThreshold = v[2];
    mMaxThreshold = v[3];
    mMinScale = v[4];
    mMaxScale = v[5];
    mAxisBlend = v[6];
    mAxisOffset = v[7];
    mAABB[0] = min;
    mAABB[1] = max;
    return true;
}

bool rGrass2::readCache(nGrassFile::Reader& reader, const Cluster& cluster, BladeCache& cache) {
    u32 done = 0;
    if (reader.left() < CACHE_FIXED_BYTES) return false;
    reader.take(cache.mAttempts);
    reader.take(cache.mBlades);
    reader.take(cache.mChannelBlades);
    reader.take(done);
    reader.take(cache.mDelay);
    cache.mDone = done != 0;
    const u64 slots = cluster.slotCount();
    for (Cell& cell : cache.mCells) {
        if (!takeCell(reader, cell, slots)) return false;
    }
    const u64 bytes = u64(cache.mBlades) * BLADE_BYTES;
    if (cache.mBlades > slots || bytes > reader.left()) return false;
    if (bytes != 0) {
        cache.mpVertexBuffer = nGrassDraw::makeVertexBuffer(reader.mpBytes + reader.mAt, u32(bytes));
        if (cache.mpVertexBuffer == nullptr) cache.mBlades = 0;
    }
    return reader.skip(bytes);
}

bool rGrass2::readTriangles(nGrassFile::Reader& reader, Cluster& cluster) {
    u32 count = 0;
    if (!reader.take(count) || u64(count) * TRIANGLE_RECORD_BYTES > reader.left()) return false;
    if (count == 0) return true;
    void* block = kxGlobalAlloc(u64(count) * sizeof(Triangle));
    if (block == nullptr) return false;
    cluster.mpTriangles = new (block) Triangle[count];
    cluster.mTriangleCount = count;
    f64 previous = 0.0;
    for (u32 i = 0; i < count; ++i) {
        Triangle& t = cluster.mpTriangles[i];
        if (!takeTriangle(reader, t)) return false;
        // Picking compares a fraction of the total with these sums; a sum that
        // does not grow (or is not a number) would make the pick meaningless.
        if (!(t.mCumulativeArea > previous) && !(i == 0 && t.mCumulativeArea == 0.0)) return false;
        previous = t.mCumulativeArea;
    }
    return true;
}

bool rGrass2::readCluster(nGrassFile::Reader& reader, Cluster& cluster) {
    if (!reader.take(cluster.mRandom) || !takeBox(reader, cluster.mMin, cluster.mMax) ||
        !reader.take(cluster.mBladeCount) || !reader.take(cluster.mTotalArea)) {
        return false;
    }
    const u64 slots = cluster.slotCount();
    if (slots > MAX_CLUSTER_SLOTS) return false;
    for (Cell& cell : cluster.mCells) {
        if (!takeCell(reader, cell, slots)) return false;
    }
    if (!runsApart(cluster.mCells)) return false;
    if (!mBaked) return readTriangles(reader, cluster);
    cluster.mpCache = BladeCache::create();
    return cluster.mpCache != nullptr && readCache(reader, cluster, *cluster.mpCache);
}

bool rGrass2::readSetting(nGrassFile::Reader& reader, u32 channel) {
    u32 length = 0;
    if (!reader.take(length) || length > reader.left()) return false;
    if (length == 0) return true;
    // The path runs to its NUL (the length counts the characters); it is
    // cut to what the buffer holds.
    const u8* text = reader.mpBytes + reader.mAt;
    const u8* end = static_cast<const u8*>(std::memchr(text, 0, reader.left()));
    if (end == nullptr) return false;
    char path[PATH_BUFFER];
    const u64 kept = u64(end - text) < PATH_BUFFER - 1 ? u64(end - text) : PATH_BUFFER - 1;
    std::memcpy(path, text, kept);
    path[kept] = '\0';
    reader.skip(u64(end - text) + 1);
    sResource* manager = sResource::getInstance();
    setSetting(channel, nullptr);
    if (manager == nullptr) return true;
    cResource* found = manager->getResource(&rGrass2Setting::DTI, path, sResource::OPTION_SYNC);
    if (found == nullptr) return true;
    if (found->getDTI() == &rGrass2Setting::DTI) setSetting(channel, static_cast<rGrass2Setting*>(found));
    manager->release(found);
    return true;
}

bool rGrass2::loadBytes(const u8* bytes, u64 size) {
    nGrassFile::Reader reader{bytes, bytes != nullptr ? size : 0, 0};
    Header header;
    if (!reader.take(header.mTag) || !reader.take(header.mVersion) || !reader.take(header.mByte6) ||
        !reader.take(header.mByte7)) {
        return false;
    }
    if (header.mTag != TAG || header.mVersion != VERSION || header.mByte6 != HEADER_BYTE_6 ||
        header.mByte7 != HEADER_BYTE_7) {
        return false;
    }
    unload();
    u32 count = 0;
    if (!readFields(reader) || !reader.take(count) || u64(count) * CLUSTER_MIN_BYTES > reader.left()) return false;
    if (count != 0) {
        void* block = kxGlobalAlloc(u64(count) * sizeof(Cluster));
        if (block == nullptr) return false;
        mpClusters = new (block) Cluster[count];
        mClusterCount = count;
    }
    for (u32 i = 0; i < count; ++i) {
        mpClusters[i].seed();
        if (!readCluster(reader, mpClusters[i])) {
            unload();
            return false;
        }
    }
    for (u32 c = 0; c < CHANNELS; ++c) {
        if (!readSetting(reader, c)) {
            unload();
            return false;
        }
    }
    if (!mBaked) generateAll();
    return true;
}

bool rGrass2::load(KxStream& stream) {
    nEffectFile::WholeFile file(stream);
    return loadBytes(file.bytes(), file.size());
}

// ---- Saving ----

void rGrass2::writeCluster(KxBinaryWriter& writer, const Cluster& cluster, u32 platform) const {
    for (u32 word : cluster.mRandom) writer.writeU32(word);
    putBox(writer, cluster.mMin, cluster.mMax);
    for (u32 count : cluster.mBladeCount) writer.writeU32(count);
    writer.writeF64(cluster.mTotalArea);
    for (const Cell& cell : cluster.mCells) putCell(writer, cell);
    if (!mBaked) {
        writer.writeU32(cluster.mTriangleCount);
        for (u32 i = 0; i < cluster.mTriangleCount; ++i) putTriangle(writer, cluster.mpTriangles[i]);
        return;
    }
    const BladeCache* cache = cluster.mpCache;
    if (cache == nullptr) return;
    // Without its buffer a cache holds no blades worth a record.
    const u32 blades = cache->mpVertexBuffer != nullptr ? cache->mBlades : 0;
    writer.writeU32(cache->mAttempts);
    writer.writeU32(blades);
    for (u32 count : cache->mChannelBlades) writer.writeU32(count);
    writer.writeU32(cache->mDone ? 1 : 0);
    writer.writeU32(cache->mDelay);
    for (const Cell& cell : cache->mCells) putCell(writer, cell);
    if (platform != 0 || blades == 0) return;
    const void* bytes = cache->mpVertexBuffer->lock(0);
    if (bytes != nullptr) {
        writer.writeBytes(bytes, blades * BLADE_BYTES);
        cache->mpVertexBuffer->unlock();
        return;
    }
    // Keeps the layout that the blade count promises.
    for (u32 i = 0; i < blades * BLADE_BYTES; ++i) writer.writeU8(0);
}

bool rGrass2::save(KxStream& stream, u32 platform) {
    if (mpClusters == nullptr) return false;
    const bool swapped = platform == PLATFORM_SWAPPED_A || platform == PLATFORM_SWAPPED_B;
    KxBinaryWriterBE swappedWriter(&stream, 4096, 0);
    KxBinaryWriter plainWriter(&stream, 4096, 0);
    KxBinaryWriter& writer = swapped ? swappedWriter : plainWriter;
    writer.writeU32(TAG);
    writer.writeU16(VERSION);
    writer.writeU8(HEADER_BYTE_6);
    writer.writeU8(HEADER_BYTE_7);
    writer.writeU32(mOnlineMode ? 1 : 0);
    writer.writeU32(mBaked ? 1 : 0);
    writer.writeU32(mChannelMask);
    for (f32 v : {mDensity, mClusterSize, mMinThreshold, mMaxThreshold, mMinScale, mMaxScale, mAxisBlend, mAxisOffset}) {
        writer.writeF32(v);
    }
    putBox(writer, mAABB[0], mAABB[1]);
    u32 kept = 0;
    for (u32 i = 0; i < mClusterCount; ++i) kept += mpClusters[i].slotCount() != 0;
    writer.writeU32(kept);
    for (u32 i = 0; i < mClusterCount; ++i) {
        if (mpClusters[i].slotCount() != 0) writeCluster(writer, mpClusters[i], platform);
    }
    for (const rGrass2Setting* setting : mpSetting) {
        if (setting == nullptr) {
            writer.writeU32(0);
            continue;
        }
        writer.writeU32(u32(std::strlen(setting->getPath())));
        writer.writeString(setting->getPath());
    }
    return writer.flush();
}
