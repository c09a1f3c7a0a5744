// The second grass kind's blade generation: seeded attempts over a cluster's
// painted triangles, each accepted blade written straight into its cell's
// reserved slot.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory/KxAllocatorSlots.h"
#include "fx/grass/GrassVertexBuffer.h"
#include "fx/grass/rGrass2.h"
#include "fx/grass/sGrass.h"
#include "geometry/shape/KxGeomAABB.h"

namespace {

constexpr f32 TINY = 1.1920929e-7f;  // 2^-23
constexpr f32 TWO_PI = 6.2831853f;
constexpr u8 ROW_HEIGHTS[rGrass2::BLADE_VERTICES] = {0, 0, 85, 85, 170, 170, 255, 255};

// trunc(value) as a byte, limited to 0..255.
u8 unitByte(f32 scaled) {
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? 255 : u8(scaled);
}

// The low 8 bits of trunc(value); values past any integer give 0.
u8 wrappedByte(f32 value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18f) return 0;
    return u8(u64(s64(value)) & 0xFF);
}

u8 quantise(f32 p, f32 min, f32 max) {
    f32 extent = max - min;
    if (!(extent >= TINY)) extent = 1.0f;
    return unitByte((p - min) * 255.0f / extent);
}

// The triangle's value interpolated at (a, b).
f32 lerp3(f32 v0, f32 v1, f32 v2, f32 a, f32 b) { return v0 + (v1 - v0) * a + (v2 - v0) * b; }

f32 lerpBytes(const u8 (&v)[3], f32 a, f32 b) { return lerp3(v[0], v[1], v[2], a, b) / 255.0f; }

// The rotation byte's fraction of a turn from the ground's normal.
f32 headingOf(const KxVector3& n) {
    if (std::fabs(n.x) < TINY && std::fabs(n.z) < TINY) return 0.5f;
    return std::atan2(n.x, n.z) / TWO_PI + 0.5f;
}

}  // namespace

void rGrass2::sampleMap(KxVector4& out, u32, f32, f32) const { out = {1.0f, 1.0f, 1.0f, 1.0f}; }

void rGrass2::generateAll() {
    if (mOnlineMode) return;
    for (u32 i = 0; i < mClusterCount; ++i) {
        Cluster& cluster = mpClusters[i];
        BladeCache::destroy(cluster.mpCache);
        cluster.mpCache = BladeCache::create();
        if (cluster.mpCache == nullptr) continue;
        generate(cluster, *cluster.mpCache, UNLIMITED);
        KxVector4 min{3.4028235e38f, 3.4028235e38f, 3.4028235e38f, 0.0f};
        KxVector4 max{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 0.0f};
        for (u32 c = 0; c < CELLS; ++c) {
            const Cell& cell = cluster.mCells[c];
            cluster.mpCache->mCells[c].mMin = cell.mMin;
            cluster.mpCache->mCells[c].mMax = cell.mMax;
            min = {std::fmin(min.x, cell.mMin.x), std::fmin(min.y, cell.mMin.y), std::fmin(min.z, cell.mMin.z), 0.0f};
            max = {std::fmax(max.x, cell.mMax.x), std::fmax(max.y, cell.mMax.y), std::fmax(max.z, cell.mMax.z), 0.0f};
        }
        const f32 own = (cluster.mMax.x - cluster.mMin.x) + (cluster.mMax.y - cluster.mMin.y) +
                        (cluster.mMax.z - cluster.mMin.z);
        const f32 cells = (max.x - min.x) + (max.y - min.y) + (max.z - min.z);
        if (!(own <= cells)) {
            cluster.mMin = min;
            cluster.mMax = max;
        }
    }
}

bool rGrass2::attempt(Cluster& cluster, BladeCache& cache, bool& oddBefore, bool& first) {
    const f64 pick = f64(cluster.nextUnit()) * cluster.mTotalArea;
    const Triangle* begin = cluster.mpTriangles;
    const Triangle* end = begin + cluster.mTriangleCount;
    const Triangle* t = std::lower_bound(begin, end, pick,
                                         [](const Triangle& tri, f64 value) { return tri.mCumulativeArea < value; });
    if (t == end) return false;
    f32 a, b;
    do {
        a = cluster.nextUnit();
        b = cluster.nextUnit();
    } while (a + b > 1.0f);
    const KxVector3 p = t->mPos[0] + (t->mPos[1] - t->mPos[0]) * a + (t->mPos[2] - t->mPos[0]) * b;
    const KxAABB box{{cluster.mMin.x, cluster.mMin.y, cluster.mMin.z, 0.0f},
                     {cluster.mMax.x, cluster.mMax.y, cluster.mMax.z, 0.0f}};
    if (KxGeomAABB::sqDistance(box, p) > TINY) return false;
    const f32 chance = (lerpBytes(t->mDensity, a, b) - mMinThreshold) / (mMaxThreshold - mMinThreshold);
    if (cluster.nextUnit() > chance) return false;
    f32 w[CHANNELS];
    for (u32 c = 0; c < CHANNELS; ++c) {
        w[c] = lerp3(t->mWeight[0][c], t->mWeight[1][c], t->mWeight[2][c], a, b) / 255.0f;
    }
    const f32 s = (w[0] + w[1] + w[2]) * cluster.nextUnit();
    u32 channel = 0;
    f32 running = 0.0f;
    for (u32 c = 0; c < CHANNELS; ++c) {
        running += w[c];
        if (running > s) {
            channel = c;
            break;
        }
    }
    if ((mChannelMask & (1u << channel)) == 0) return false;
    u32 cellIndex = 0;
    while (cellIndex < CELLS && !cluster.mCells[cellIndex].contains(p)) ++cellIndex;
    if (cellIndex == CELLS) return false;
    const Cell& cell = cluster.mCells[cellIndex];
    Cell& cached = cache.mCells[cellIndex];
    // A full run takes no more blades: the next slot belongs to another run.
    if (cached.mCount[channel] >= cell.mCount[channel]) return false;
    const u64 slot = u64(cell.mFirst[channel]) + cached.mCount[channel];
    if (slot >= cache.mSlots) return false;

    f32 colour = lerpBytes(t->mColor, a, b);
    f32 height = lerpBytes(t->mHeight, a, b);
    const f32 u = lerp3(t->mU[0], t->mU[1], t->mU[2], a, b);
    const f32 v = lerp3(t->mV[0], t->mV[1], t->mV[2], a, b);
    KxVector4 sample;
    if (t->mColorMap != NO_MAP) {
        sampleMap(sample, t->mColorMap, u, v);
        colour = 0.299f * sample.x + 0.587f * sample.y + 0.114f * sample.z;
    }
    if (t->mHeightMap != NO_MAP) {
        sampleMap(sample, t->mHeightMap, u, v);
        height = sample.x;
    }
    const u32 m = cache.mBlades;
    u8 common[VERTEX_BYTES];
    common[0] = quantise(p.x, cell.mMin.x, cell.mMax.x);
    common[1] = quantise(p.y, cell.mMin.y, cell.mMax.y);
    common[2] = quantise(p.z, cell.mMin.z, cell.mMax.z);
    common[4] = wrappedByte(f32(m) * 31.415926f * mAxisBlend + headingOf(t->getNormal()) * 255.0f + mAxisOffset);
    common[5] = unitByte(colour * 255.0f);
    common[6] = unitByte((mMinScale + (mMaxScale - mMinScale) * w[channel]) * 255.0f);
    const u8 tallest = unitByte(height * 255.0f);
    const u8 odd = (!first && oddBefore) ? 8 : 0;
    u8* out = cache.mpVertices + slot * BLADE_BYTES;
    for (u32 k = 0; k < BLADE_VERTICES; ++k, out += VERTEX_BYTES) {
        std::memcpy(out, common, VERTEX_BYTES);
        out[3] = u8((m & 15) | (((k + odd) & 15) << 4));
        out[7] = std::min(ROW_HEIGHTS[k], tallest);
    }
    cached.mMin = cell.mMin;
    cached.mMax = cell.mMax;
    ++cached.mCount[channel];
    ++cache.mChannelBlades[channel];
    ++cache.mBlades;
    oddBefore = (m & 1) != 0;
    first = false;
    return true;
}

// The generated blades packed run after run in cell and channel order, the
// cache's cells pointing at their packed runs: runs that filled only part
// of their reservation leave no gap, and the buffer holds every blade.
u8* rGrass2::packBlades(const Cluster& cluster, BladeCache& cache) {
    u8* packed = static_cast<u8*>(kxGlobalAlloc(u64(cache.mBlades) * BLADE_BYTES));
    if (packed == nullptr) return nullptr;
    u32 at = 0;
    for (u32 i = 0; i < CELLS; ++i) {
        Cell& cell = cache.mCells[i];
        for (u32 c = 0; c < CHANNELS; ++c) {
            std::memcpy(packed + u64(at) * BLADE_BYTES, cache.mpVertices + u64(cluster.mCells[i].mFirst[c]) * BLADE_BYTES,
                        u64(cell.mCount[c]) * BLADE_BYTES);
            cell.mFirst[c] = at;
            at += cell.mCount[c];
        }
    }
    return packed;
}

void rGrass2::finish(const Cluster& cluster, BladeCache& cache) {
    if (cache.mBlades > 0) {
        u8* packed = packBlades(cluster, cache);
        if (packed != nullptr) {
            cache.mpVertexBuffer = nGrassDraw::makeVertexBuffer(packed, cache.mBlades * BLADE_BYTES);
            kxGlobalFree(packed);
        }
    }
    kxGlobalFree(cache.mpVertices);
    cache.mpVertices = nullptr;
    cache.mDelay = 3;
    cache.mDone = true;
}

void rGrass2::generate(Cluster& cluster, BladeCache& cache, u32 maxAttempts) {
    const u64 slots = cluster.slotCount();
    if (slots == 0 || slots > MAX_CLUSTER_SLOTS || cache.mDone) return;
    // A cache without its CPU array starts over; one part-way through keeps
    // going, so that a step that accepted no blade still advances.
    if (cache.mpVertices == nullptr) {
        cluster.seed();
        cache.reset();
        cache.mpVertices = static_cast<u8*>(kxGlobalAlloc(slots * BLADE_BYTES));
        if (cache.mpVertices == nullptr) return;
        std::memset(cache.mpVertices, 0, slots * BLADE_BYTES);
        cache.mSlots = u32(slots);
    }
    f32 density = mDensity;
    const sGrass* grass = sGrass::getInstance();
    if (grass != nullptr && grass->mResourceOverrideVisiblePercent) density *= grass->mResourceVisiblePercent;
    const f64 wanted = std::trunc(f64(density) * cluster.mTotalArea * 0.0001);
    const u32 target = wanted > 0.0 ? (wanted < 4294967295.0 ? u32(wanted) : 0xFFFFFFFF) : 0;
    bool oddBefore = false;
    bool first = true;
    for (u32 made = 0; cache.mAttempts < target && made < maxAttempts; ++made) {
        ++cache.mAttempts;
        if (cluster.mTriangleCount != 0) attempt(cluster, cache, oddBefore, first);
    }
    if (cache.mAttempts >= target) finish(cluster, cache);
}
