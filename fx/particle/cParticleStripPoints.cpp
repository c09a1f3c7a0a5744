// The strip points of a particle written into the caller's vertex scratch
// memory: its point history placed at its position and interpolated by the
// sub-frame fraction, cut to the run of points far enough apart, staged and
// tessellated; or the points of the point set it is attached to. Outputs
// of 32 and 64 bytes keep the caller's attributes past x, y and z.
#include <cstring>
#include <type_traits>

#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cParticleGenerator.h"

namespace {

constexpr f32 kStripThird = 0.33333334f;
constexpr f32 kStripTwoThirds = 0.6666667f;

void stripWrite(u8* element, const KxVector3& p, bool withW) {
    const f32 xyzw[4] = {p.x, p.y, p.z, 0.0f};
    // Two fixed sizes, so that neither is a library call per point.
    if (withW) std::memcpy(element, xyzw, 16);
    else std::memcpy(element, xyzw, 12);
}

}  // namespace

bool cParticleGenerator::stripHistoryFits(u32 n) const { return u64(mNodeBytes) + 32ull * n <= mNodeStride; }

const KxVector3* cParticleGenerator::stripHistory(const cParticleNodeBase* node, u32 slot, u32 n) const {
    return reinterpret_cast<const KxVector3*>(reinterpret_cast<const u8*>(node) + mNodeBytes) + slot * n;
}

u32 cParticleGenerator::interpolateHistory(const cParticleNodeBase* node, void* out, u32 stride, u32 n) const {
    if (n == 0 || !stripHistoryFits(n)) return 0;
    const u32 current = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
    const u32 previous = (node->mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
    const KxVector3& p = node->mPos[previous];
    const KxVector3& c = node->mPos[current];
    const KxVector3* before = stripHistory(node, previous, n);
    const KxVector3* now = stripHistory(node, current, n);
    const f32 f = mSubFrame;
    // The element size chosen once a strip, not per point.
    const auto walk = [&](auto withW) {
        u8* element = static_cast<u8*>(out);
        for (u32 i = 0; i < n; ++i, element += stride) {
            const KxVector3 from = p + before[i];
            stripWrite(element, from + ((c + now[i]) - from) * f, withW.value);
        }
    };
    if (stride == 16) walk(std::true_type{});
    else walk(std::false_type{});
    return n;
}

u32 cParticleGenerator::cutToLongRun(void* points, u32 stride, u32 n) const {
    if (n == 0) return 0;
    u32 run[2] = {0, 0};
    const bool found = stride == 16   ? findTrailCut16(points, n - 1, run)
                       : stride == 32 ? findTrailCut32(points, n - 1, run)
                                      : findTrailCut(points, n - 1, run);
    if (!found || run[0] >= run[1]) return 0;
    u8* bytes = static_cast<u8*>(points);
    if (run[0] != 0) {
        for (u32 k = run[0]; k <= run[1]; ++k) std::memmove(bytes + (k - run[0]) * stride, bytes + k * stride, 12);
    }
    return run[1] - run[0] + 1;
}

u32 cParticleGenerator::splineByStride(void* out, u32 stride, const KxVector3* points, u32 n, u32 r) const {
    return stride == 32 ? tessellateSpline32(out, points, n, r) : tessellateSpline(out, points, n, r);
}

u32 cParticleGenerator::interpolateHistoryPoints16(const cParticleNodeBase* node, void* out, u32 n) const {
    return interpolateHistory(node, out, 16, n);
}
u32 cParticleGenerator::interpolateHistoryPoints32(const cParticleNodeBase* node, void* out, u32 n) const {
    return interpolateHistory(node, out, 32, n);
}
u32 cParticleGenerator::interpolateHistoryPoints(const cParticleNodeBase* node, void* out, u32 n) const {
    return interpolateHistory(node, out, 64, n);
}

u32 cParticleGenerator::interpolateAndClip16(const cParticleNodeBase* node, void* out, u32 n) const {
    return cutToLongRun(out, 16, interpolateHistory(node, out, 16, n));
}
u32 cParticleGenerator::interpolateAndClip32(const cParticleNodeBase* node, void* out, u32 n) const {
    return cutToLongRun(out, 32, interpolateHistory(node, out, 32, n));
}
u32 cParticleGenerator::interpolateAndClip(const cParticleNodeBase* node, void* out, u32 n) const {
    return cutToLongRun(out, 64, interpolateHistory(node, out, 64, n));
}

// The staging area's offset past the spline of n points and r inserted
// points a span; u64 so that no r wraps it.
u64 cParticleGenerator::stripStageOffset(u32 stride, u32 n, u32 r) {
    return (u64(n) + u64(r) * (n - 1)) * stride;
}

// The spline with its n staged 16-byte points after it fits outBytes.
bool cParticleGenerator::stripStageFits(u32 stride, u32 n, u32 r, u64 outBytes) {
    return stripStageOffset(stride, n, r) + 16ull * n <= outBytes;
}

u32 cParticleGenerator::interpolateAndTessellateStride(const cParticleNodeBase* node, void* out, u64 outBytes,
                                                       u32 stride, u32 n, u32 r) const {
    if (n <= 3) return u64(n) * stride <= outBytes ? interpolateHistory(node, out, stride, n) : 0;
    if (!stripStageFits(stride, n, r, outBytes)) return 0;
    // The interpolated points wait past the spline's output.
    auto* stage = reinterpret_cast<KxVector3*>(static_cast<u8*>(out) + stripStageOffset(stride, n, r));
    if (interpolateHistory(node, stage, 16, n) == 0) return 0;
    return splineByStride(out, stride, stage, n, r);
}
u32 cParticleGenerator::interpolateAndTessellate32(const cParticleNodeBase* node, void* out, u64 outBytes, u32 n,
                                                   u32 r) const {
    return interpolateAndTessellateStride(node, out, outBytes, 32, n, r);
}
u32 cParticleGenerator::interpolateAndTessellate(const cParticleNodeBase* node, void* out, u64 outBytes, u32 n,
                                                 u32 r) const {
    return interpolateAndTessellateStride(node, out, outBytes, 64, n, r);
}

u32 cParticleGenerator::buildSmoothStripStride(const cParticleNodeBase* node, void* out, u64 outBytes, u32 stride,
                                               u32 n, u32 r) const {
    if (n < 4) {
        if (u64(n) * stride > outBytes) return 0;
        return cutToLongRun(out, stride, interpolateHistory(node, out, stride, n));
    }
    if (!stripStageFits(stride, n, r, outBytes)) return 0;
    auto* stage = reinterpret_cast<KxVector3*>(static_cast<u8*>(out) + stripStageOffset(stride, n, r));
    u32 m = cutToLongRun(stage, 16, interpolateHistory(node, stage, 16, n));
    if (m < 2) return 0;
    if (m == 2) {
        const KxVector3 a = stage[0], b = stage[1];
        stage[1] = a + (b - a) * kStripThird;
        stage[2] = a + (b - a) * kStripTwoThirds;
        stage[3] = b;
        m = 4;
    } else if (m == 3) {
        const KxVector3 a = stage[0], b = stage[1], d = stage[2];
        stage[1] = a + (b - a) * kStripTwoThirds;
        stage[2] = d + (b - d) * kStripTwoThirds;
        stage[3] = d;
        m = 4;
    }
    for (u32 k = 0; k < m; ++k) stage[k].w = 0.0f;
    return splineByStride(out, stride, stage, m, r);
}
u32 cParticleGenerator::buildSmoothStrip32(const cParticleNodeBase* node, void* out, u64 outBytes, u32 n,
                                           u32 r) const {
    return buildSmoothStripStride(node, out, outBytes, 32, n, r);
}
u32 cParticleGenerator::buildSmoothStrip(const cParticleNodeBase* node, void* out, u64 outBytes, u32 n,
                                         u32 r) const {
    return buildSmoothStripStride(node, out, outBytes, 64, n, r);
}

const cParticlePointSet* cParticleGenerator::stripTracker(const cParticleNodeBase* node) const {
    if (mpStripTrackers == nullptr || node->mIndex >= mCapacity) return nullptr;
    return &mpStripTrackers[node->mIndex];
}

void cParticleGenerator::gatherStripPoints(const cParticleNodeBase* node, void* out, u32 n) const {
    const cParticlePointSet* tracker = stripTracker(node);
    if (tracker == nullptr || tracker->mpPoints == nullptr) return;
    const u32 count = n < tracker->mCount ? n : tracker->mCount;
    for (u32 i = 0; i < count; ++i) {
        const KxVector4& p = tracker->mpPoints[i];
        stripWrite(static_cast<u8*>(out) + i * 64, {p.x, p.y, p.z, 0.0f}, false);
    }
}

u32 cParticleGenerator::tessellateAttachedPoints(const cParticleNodeBase* node, void* out, u32 n, u32 r) const {
    const cParticlePointSet* tracker = stripTracker(node);
    if (tracker == nullptr || tracker->mpPoints == nullptr) return 0;
    const u32 count = n < tracker->mCount ? n : tracker->mCount;
    // A point set holds at most 255 points (its count is a byte).
    KxVector3 points[255];
    for (u32 i = 0; i < count; ++i) {
        const KxVector4& p = tracker->mpPoints[i];
        points[i] = {p.x, p.y, p.z, p.w};
    }
    return tessellateSpline(out, points, count, r);
}
