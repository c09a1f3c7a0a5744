#include "geometry/pair/KxBoxHits.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "geometry/pair/KxBoxFeatures.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/shape/KxMatrixOps.h"

namespace {

constexpr f32 SLAB_PARALLEL = 0.001f;

f32 component(const KxVector3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

f32 square(f32 x) {
    return x * x;
}


bool isFinite(const KxVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isFinite(const KxAABB& box) {
    return isFinite(box.minpos) && isFinite(box.maxpos);
}

// What sets the three slab tests apart.
struct SlabRules {
    int order[3];
    bool rejectBehind;  // both slab planes at t < 0
    bool rejectBeyond;  // both slab planes past the segment's end
};

constexpr SlabRules LINE_RULES{{0, 1, 2}, false, false};
constexpr SlabRules RAY_RULES{{0, 1, 2}, true, false};
constexpr SlabRules SEGMENT_RULES{{0, 2, 1}, true, true};

// The slab test of start + u*t; `end` is the segment's far point (read only
// with rejectBeyond). A direction with every component below the parallel
// threshold is tested as its start point, with t = 0.
bool slabTest(const KxAABB& box, const KxVector3& start, const KxVector3& u, const KxVector3& end,
              const SlabRules& rules, f32* t) {
    if (!isFinite(box) || !isFinite(start) || !isFinite(u)) {
        return false;
    }
    f32 tmin = -FLT_MAX;
    f32 tmax = FLT_MAX;
    bool crossedSlab = false;
    for (int axis : rules.order) {
        const f32 s = component(start, axis);
        const f32 lo = component(box.minpos, axis);
        const f32 hi = component(box.maxpos, axis);
        const f32 ui = component(u, axis);
        if (!(std::fabs(ui) >= SLAB_PARALLEL)) {
            if (!(s >= lo && s <= hi)) {
                return false;
            }
            continue;
        }
        const f32 t1 = (lo - s) / ui;
        const f32 t2 = (hi - s) / ui;
        if (rules.rejectBehind && t1 < 0.0f && t2 < 0.0f) {
            return false;
        }
        if (rules.rejectBeyond) {
            const f32 length = (component(end, axis) - s) / ui;
            if (t1 > length && t2 > length) {
                return false;
            }
        }
        tmin = std::fmax(tmin, std::fmin(t1, t2));
        tmax = std::fmin(tmax, std::fmax(t1, t2));
        if (!(tmin <= tmax)) {
            return false;
        }
        crossedSlab = true;
    }
    if (t != nullptr) {
        *t = crossedSlab ? tmin : 0.0f;
    }
    return true;
}

bool isInside(const KxAABB& box, const KxVector3& p) {
    return box.minpos.x <= p.x && p.x <= box.maxpos.x && box.minpos.y <= p.y && p.y <= box.maxpos.y &&
           box.minpos.z <= p.z && p.z <= box.maxpos.z;
}

KxVector3 centreOf(const KxAABB& box) {
    return (box.minpos + box.maxpos) * 0.5f;
}

// A single face bit's distance from the point to that face plane; FLT_MAX for
// any other code.
f32 faceDistance(const KxAABB& box, const KxVector3& p, u32 code) {
    switch (code) {
        case 1: return box.minpos.x - p.x;
        case 2: return p.x - box.maxpos.x;
        case 4: return box.minpos.y - p.y;
        case 8: return p.y - box.maxpos.y;
        case 16: return box.minpos.z - p.z;
        case 32: return p.z - box.maxpos.z;
        default: return FLT_MAX;
    }
}

// The squared distance of p0 + d*s to the box is convex in s and quadratic
// between the parameters where a coordinate crosses a slab plane, so its
// least value lies at an end, at one of those crossings, or at the vertex of
// one piece: testing those few parameters is exact.
constexpr u32 kBoxSegmentCandidateMax = 16;

struct BoxSegmentCandidates {
    f32 s[kBoxSegmentCandidateMax];
    u32 count = 0;
    void add(f32 value) {
        if (value >= 0.0f && value <= 1.0f && count < kBoxSegmentCandidateMax) s[count++] = value;
    }
    void sort() {
        for (u32 i = 1; i < count; ++i) {
            for (u32 j = i; j > 0 && s[j] < s[j - 1]; --j) std::swap(s[j], s[j - 1]);
        }
    }
};

void addBoxSegmentCrossings(BoxSegmentCandidates& candidates, const KxAABB& box, const KxVector3& p0,
                            const KxVector3& d) {
    for (int axis = 0; axis < 3; ++axis) {
        const f32 di = component(d, axis);
        if (di == 0.0f) continue;
        candidates.add((component(box.minpos, axis) - component(p0, axis)) / di);
        candidates.add((component(box.maxpos, axis) - component(p0, axis)) / di);
    }
}

// The vertex of the piece between a and b, when it lies strictly inside.
void addBoxSegmentVertex(BoxSegmentCandidates& candidates, const KxAABB& box, const KxVector3& p0,
                         const KxVector3& d, f32 a, f32 b) {
    const f32 middle = 0.5f * (a + b);
    f32 quadratic = 0.0f;
    f32 linear = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const f32 di = component(d, axis);
        const f32 start = component(p0, axis);
        const f32 at = start + di * middle;
        const f32 lo = component(box.minpos, axis);
        const f32 hi = component(box.maxpos, axis);
        if (at >= lo && at <= hi) continue;
        quadratic += di * di;
        linear += di * (start - (at < lo ? lo : hi));
    }
    if (quadratic <= 0.0f) return;
    const f32 vertex = -linear / quadratic;
    if (vertex > a && vertex < b) candidates.add(vertex);
}

f32 boxSegmentDistanceSq(const KxAABB& box, const KxLineSegment& segment, f32& along) {
    const KxVector3 d = segment.p1 - segment.p0;
    BoxSegmentCandidates candidates;
    candidates.add(0.0f);
    candidates.add(1.0f);
    addBoxSegmentCrossings(candidates, box, segment.p0, d);
    candidates.sort();
    const u32 pieceEnds = candidates.count;
    for (u32 i = 1; i < pieceEnds; ++i) {
        addBoxSegmentVertex(candidates, box, segment.p0, d, candidates.s[i - 1], candidates.s[i]);
    }
    candidates.sort();
    // Strictly nearer only: the first least point along the segment wins a tie.
    f32 bestSq = FLT_MAX;
    f32 bestS = 0.0f;
    for (u32 i = 0; i < candidates.count; ++i) {
        const f32 dSq = KxCollision::getDistanceSqAABBPoint(box, segment.p0 + d * candidates.s[i]);
        if (dSq < bestSq) {
            bestSq = dSq;
            bestS = candidates.s[i];
        }
    }
    along = bestS * d.length();
    return bestSq;
}

// The direction's side bits: 1 for x < 0, 2 for x > 0, likewise 4/8 and 16/32.
u32 directionSigns(const KxVector3& dir) {
    u32 bits = 0;
    const f32 c[3] = {dir.x, dir.y, dir.z};
    for (int axis = 0; axis < 3; ++axis) {
        bits |= c[axis] < 0.0f ? 1u << (2 * axis) : 0u;
        bits |= c[axis] > 0.0f ? 2u << (2 * axis) : 0u;
    }
    return bits;
}

// A line or ray in the box frame: the start as a point, the direction made
// unit again; one that vanishes there is its start point.
bool isHitOBBDirected(const KxOBB& obb, const KxVector3& from, const KxVector3& dir, const SlabRules& rules) {
    const KxCollision::KxOBBFrame frame = KxCollision::getOBBFrame(obb);
    const KxVector3 start = kxTransformPoint(from, frame.inverse);
    const KxVector3 direction = kxTransformDirection(dir, frame.inverse);
    const f32 lengthSq = direction.dot(direction);
    if (!(lengthSq >= KX_GEOM_EPSILON)) {
        return isFinite(frame.box) && isInside(frame.box, start);
    }
    const KxVector3 u = direction * (1.0f / std::sqrt(lengthSq));
    return slabTest(frame.box, start, u, start, rules, nullptr);
}

}  // namespace

namespace KxCollision {

KxOBBFrame getOBBFrame(const KxOBB& obb) {
    KxOBBFrame frame;
    frame.inverse = kxInverseOrIdentity(obb.coord);
    const KxVector3 e = kxClearW(obb.extent);
    frame.box = {-e, e};
    frame.radiusScale = std::sqrt(kxLargestAxisLengthSq(frame.inverse));
    return frame;
}

bool intersectAABBLine(const KxAABB& box, const KxLine& line, f32* t) {
    return slabTest(box, line.from, line.dir, line.from, LINE_RULES, t);
}

bool intersectAABBRay(const KxAABB& box, const KxRay& ray, f32* t) {
    return slabTest(box, ray.from, ray.dir, ray.from, RAY_RULES, t);
}

bool intersectAABBSegment(const KxAABB& box, const KxLineSegment& segment, f32* t) {
    const KxVector3 d = segment.p1 - segment.p0;
    const f32 lengthSq = d.dot(d);
    if (!(lengthSq >= KX_GEOM_EPSILON)) {
        if (t != nullptr) {
            *t = 0.0f;
        }
        return isFinite(box) && isInside(box, segment.p0);
    }
    const KxVector3 u = d * (1.0f / std::sqrt(lengthSq));
    return slabTest(box, segment.p0, u, segment.p1, SEGMENT_RULES, t);
}

bool isHitAABBLine(const KxAABB& box, const KxLine& line) {
    return intersectAABBLine(box, line, nullptr);
}
bool isHitAABBRay(const KxAABB& box, const KxRay& ray) {
    return intersectAABBRay(box, ray, nullptr);
}
bool isHitAABBSegment(const KxAABB& box, const KxLineSegment& segment) {
    return intersectAABBSegment(box, segment, nullptr);
}

bool isHitAABBSphere(const KxAABB& box, const KxSphere& sphere) {
    return isWithinRadius(getDistanceSqAABBPoint(box, kxToVector3(sphere.pos)), sphere.r);
}

bool isHitAABBCapsule(const KxAABB& box, const KxCapsule& capsule) {
    if (isDegenerateCapsule(capsule)) {
        return isWithinRadius(getDistanceSqAABBPoint(box, capsule.p0), capsule.r);
    }
    return isWithinRadius(getDistanceSqAABBSegment(box, {capsule.p0, capsule.p1}), capsule.r);
}

bool isHitAABBPlane(const KxAABB& box, const KxPlane& plane) {
    const KxVector3 c = centreOf(box);
    const KxVector3 h = box.maxpos - c;
    const KxFloat3& n = plane.normal;
    const f32 reach = std::fabs(n.x) * h.x + std::fabs(n.y) * h.y + std::fabs(n.z) * h.z;
    return reach >= std::fabs(kxToVector3(n).dot(c) + plane.dist);
}

bool isHitOBBLine(const KxOBB& obb, const KxLine& line) {
    return isHitOBBDirected(obb, line.from, line.dir, LINE_RULES);
}

bool isHitOBBRay(const KxOBB& obb, const KxRay& ray) {
    return isHitOBBDirected(obb, ray.from, ray.dir, RAY_RULES);
}

bool isHitOBBSegment(const KxOBB& obb, const KxLineSegment& segment) {
    const KxOBBFrame frame = getOBBFrame(obb);
    const KxLineSegment local{kxTransformPoint(segment.p0, frame.inverse), kxTransformPoint(segment.p1, frame.inverse)};
    return intersectAABBSegment(frame.box, local, nullptr);
}

bool isHitOBBPoint(const KxOBB& obb, const KxVector3& point) {
    const KxOBBFrame frame = getOBBFrame(obb);
    return isInside(frame.box, kxTransformPoint(point, frame.inverse));
}

bool isHitOBBSphere(const KxOBB& obb, const KxSphere& sphere) {
    const KxOBBFrame frame = getOBBFrame(obb);
    const KxVector3 c = kxTransformPoint(kxToVector3(sphere.pos), frame.inverse);
    return isWithinRadius(getDistanceSqAABBPoint(frame.box, c), sphere.r * frame.radiusScale);
}

bool isHitSphereOBB(const KxSphere& sphere, const KxOBB& obb) {
    return isHitOBBSphere(obb, sphere);
}

bool isHitOBBCapsule(const KxOBB& obb, const KxCapsule& capsule) {
    const KxOBBFrame frame = getOBBFrame(obb);
    const KxLineSegment local{kxTransformPoint(capsule.p0, frame.inverse), kxTransformPoint(capsule.p1, frame.inverse)};
    const f32 reach = capsule.r * frame.radiusScale;
    const KxVector3 d = local.p1 - local.p0;
    if (d.dot(d) >= KX_GEOM_EPSILON) {
        return isWithinRadius(getDistanceSqAABBSegment(frame.box, local), reach);
    }
    return isWithinRadius(getDistanceSqAABBPoint(frame.box, local.p0), reach);
}

bool isHitCapsuleOBB(const KxCapsule& capsule, const KxOBB& obb) {
    if (isDegenerateCapsule(capsule)) {
        return isHitSphereOBB({kxToFloat3(capsule.p0), capsule.r}, obb);
    }
    return isHitOBBCapsule(obb, capsule);
}

bool isHitOBBPlane(const KxOBB& obb, const KxPlane& plane) {
    const KxVector3 n = kxToVector3(plane.normal);
    const f32(&m)[4][4] = obb.coord.m;
    const KxVector3 axes[3] = {{m[0][0], m[0][1], m[0][2], 0.0f},
                               {m[1][0], m[1][1], m[1][2], 0.0f},
                               {m[2][0], m[2][1], m[2][2], 0.0f}};
    const KxVector3 centre{m[3][0], m[3][1], m[3][2], 0.0f};
    const f32 reach = std::fabs(n.dot(axes[0])) * obb.extent.x + std::fabs(n.dot(axes[1])) * obb.extent.y +
                      std::fabs(n.dot(axes[2])) * obb.extent.z;
    return reach >= std::fabs(n.dot(centre) + plane.dist);
}

f32 getClosestPointAABB(const KxAABB& box, const KxVector3& point, KxVector3& closest) {
    const auto clamp = [](f32 x, f32 lo, f32 hi) { return x > hi ? hi : std::fmax(lo, x); };
    closest = {clamp(point.x, box.minpos.x, box.maxpos.x), clamp(point.y, box.minpos.y, box.maxpos.y),
               clamp(point.z, box.minpos.z, box.maxpos.z), 0.0f};
    const KxVector3 d = point - closest;
    return d.dot(d);
}

f32 getDistanceSqAABBPoint(const KxAABB& box, const KxVector3& point) {
    KxVector3 closest;
    return getClosestPointAABB(box, point, closest);
}

f32 getDistanceSqAABBSegmentEx(const KxAABB& box, const KxLineSegment& segment, f32& distance) {
    if (intersectAABBSegment(box, segment, &distance)) {
        return 0.0f;
    }
    if (!isFinite(box) || !isFinite(segment.p0) || !isFinite(segment.p1)) {
        distance = 0.0f;
        return FLT_MAX;
    }
    return boxSegmentDistanceSq(box, segment, distance);
}

f32 getDistanceSqAABBSegment(const KxAABB& box, const KxLineSegment& segment) {
    f32 distance;
    return getDistanceSqAABBSegmentEx(box, segment, distance);
}

f32 getDistanceSqAABBRay(const KxAABB& box, const KxRay& ray, f32* distance) {
    f32 t = 0.0f;
    if (intersectAABBRay(box, ray, &t)) {
        if (distance != nullptr) {
            *distance = t;
        }
        return 0.0f;
    }
    const u32 code = getAABBRegion(box, ray.from);
    const f32 face = faceDistance(box, ray.from, code);
    const f32 faceSq = face == FLT_MAX ? FLT_MAX : square(face);
    f32 edgeT = 0.0f;
    const f32 edgeSq = getDistanceSqAABBEdgesRay(box, ray, code | directionSigns(ray.dir), &edgeT);
    const bool faceWins = faceSq <= edgeSq;
    if (distance != nullptr) {
        *distance = faceWins ? 0.0f : edgeT;
    }
    return faceWins ? faceSq : edgeSq;
}

f32 getDistanceSqAABBLine(const KxAABB& box, const KxLine& line, f32& t) {
    if (intersectAABBLine(box, line, &t)) {
        return 0.0f;
    }
    const u32 signs = directionSigns(line.dir) | directionSigns(-line.dir);
    const f32 result = getDistanceSqAABBEdgesLine(box, line, signs, &t);
    return result < FLT_MAX ? result : FLT_MAX;
}

}  // namespace KxCollision
