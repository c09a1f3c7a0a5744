#include "geometry/pair/KxCylinderContacts.h"

#include <cfloat>
#include <cmath>

#include "geometry/contact/KxCastRecord.h"
#include "geometry/contact/KxLineTests.h"
#include "geometry/contact/KxRayTests.h"
#include "geometry/contact/KxSegmentTests.h"
#include "geometry/pair/KxClosestPoints.h"
#include "geometry/pair/KxCylinderHits.h"

namespace KxCollision {

namespace {

constexpr f32 kEndBand = 0.001f;
constexpr f32 kParallelEps = 0.001f;
constexpr f32 kDiscTolerance = 0.1f;
constexpr int kSearchSteps = 40;
constexpr f32 kSearchSpan = 1e-7f;

// The cylinder's frame: unit axis u and length L; NaN-free for a zero axis.
struct Frame {
    KxVector3 u;
    f32 length = 0.0f;

    explicit Frame(const KxCylinder& c) {
        const KxVector3 d = c.p1 - c.p0;
        length = d.length();
        u = d.normalized();
    }
    KxPlane discThrough(const KxVector3& a) const { return {kxToFloat3(u), -u.dot(a)}; }
};

// An end face: outward normal and the signed distance of a point from it (negative inside).
struct EndFace {
    KxVector3 normal;
    f32 offset = 0.0f;  // normal.p on the face
    f32 distance(const KxVector3& p) const { return normal.dot(p) - offset; }
};
EndFace topFace(const KxCylinder& c, const Frame& f) {
    return {f.u, f.u.dot(c.p1)};
}
EndFace bottomFace(const KxCylinder& c, const Frame& f) {
    return {-f.u, -f.u.dot(c.p0)};
}

KxContact unmeasured() {
    return {{}, {}, FLT_MAX, 0.0f, false};
}

void put(KxContact* record, const KxVector3& point, const KxVector3& normal, f32 separation, bool hit) {
    kxSetContact(record, point, normal, separation, hit);
}

void copyOut(KxContact* record, const KxContact& from) {
    if (record != nullptr) {
        *record = from;
    }
}

// The point routine into a local record, copied out whole.
bool pointContact(const KxCylinder& cylinder, const KxVector3& point, KxContact* record) {
    KxContact local = unmeasured();
    const bool hit = getContactCylinderPoint(cylinder, point, local);
    copyOut(record, local);
    return hit;
}

// The side contact at radial offset d from axis point a.
void sideContact(KxContact* record, const KxVector3& a, const KxVector3& d, f32 radius, bool hit) {
    const f32 e = d.length();
    const KxVector3 n = d.normalized();
    put(record, a + n * radius, n, e - radius, hit);
}

// A world axis that is not along u, for a crossing exactly on the axis.
KxVector3 referenceAcross(const KxVector3& u) {
    const KxVector3 axes[2] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}};
    for (const KxVector3& w : axes) {
        if (std::fabs(w.dot(u)) < 0.999f) {
            return w;
        }
    }
    return {0.0f, 0.0f, 1.0f, 0.0f};
}

// The end face contact of one end of a segment inside the cylinder.
struct FaceCandidate {
    KxVector3 point;
    EndFace face;
    f32 depth = 0.0f;
    f32 along = 0.0f;
};

// Segment crossing the disc through a: the side contact, or an end face
// contact of an end point inside when that needs the smaller push.
void crossingContact(const KxCylinder& cylinder, const Frame& f, const KxLineSegment& segment, const KxVector3& v,
                     f32 segmentLength, const KxVector3& a, const KxVector3& x, KxContact* record, f32* distance) {
    const f32 k = v.dot(f.u);
    const KxVector3 d = x - a;
    if (d.dot(d) <= KX_GEOM_EPSILON) {
        // On the axis: the side toward a world axis across it.
        const KxVector3 w = referenceAcross(f.u);
        const KxVector3 n = (w - f.u * f.u.dot(w)).normalized();
        put(record, a + n * cylinder.r, n, -cylinder.r, true);
    } else {
        sideContact(record, a, d, cylinder.r, true);
    }
    const f32 side = record != nullptr ? record->separation : 0.0f;
    FaceCandidate best;
    bool have = false;
    if (isHitCylinderPoint(cylinder, segment.p0)) {
        const EndFace face = k > 0.0f ? topFace(cylinder, f) : bottomFace(cylinder, f);
        best = {segment.p0, face, face.distance(segment.p0), 0.0f};
        have = true;
    }
    if (isHitCylinderPoint(cylinder, segment.p1)) {
        const EndFace face = k >= 0.0f ? bottomFace(cylinder, f) : topFace(cylinder, f);
        const FaceCandidate c1{segment.p1, face, face.distance(segment.p1), segmentLength};
        if (!have || best.depth < c1.depth) {
            best = c1;
        }
        have = true;
    }
    if (have && record != nullptr && side <= best.depth) {
        put(record, best.point - best.face.normal * best.depth, best.face.normal, best.depth, true);
        setOut(distance, best.along);
    }
}

// The part of the segment between the end planes and, on it, the point
// nearest the axis: the segment overlaps the cylinder exactly when that
// point lies within the radius.
struct DeepestPoint {
    f32 along = 0.0f;
    KxVector3 point;
    KxVector3 onAxis;
    bool inside = false;
};
DeepestPoint deepestPoint(const KxCylinder& cylinder, const Frame& f, const KxLineSegment& segment,
                          const KxVector3& v, f32 segmentLength) {
    DeepestPoint deepest;
    const KxVector3 offset = segment.p0 - cylinder.p0;
    const f32 h0 = f.u.dot(offset);
    const f32 k = f.u.dot(v);
    f32 lo = 0.0f, hi = segmentLength;
    if (std::fabs(k) >= KX_GEOM_EPSILON) {
        const f32 a = -h0 / k, b = (f.length - h0) / k;
        lo = std::fmax(lo, std::fmin(a, b));
        hi = std::fmin(hi, std::fmax(a, b));
    } else if (!(h0 >= 0.0f && h0 <= f.length)) {
        return deepest;
    }
    if (!(lo <= hi)) {
        return deepest;
    }
    // The radial offset q + e.t is linear along the segment.
    const KxVector3 q = offset - f.u * h0;
    const KxVector3 e = v - f.u * k;
    const f32 ee = e.dot(e);
    f32 t = ee >= KX_GEOM_EPSILON ? -q.dot(e) / ee : lo;
    t = t < lo ? lo : (t > hi ? hi : t);
    const KxVector3 radial = q + e * t;
    deepest.along = t;
    deepest.point = segment.p0 + v * t;
    deepest.onAxis = cylinder.p0 + f.u * (h0 + k * t);
    deepest.inside = radial.dot(radial) < cylinder.r * cylinder.r;
    return deepest;
}

// The point of the solid cylinder nearest p: the axial and the radial part
// clamped apart, as the cylinder is an interval times a disc.
KxVector3 nearestOnCylinder(const KxCylinder& cylinder, const Frame& f, const KxVector3& p) {
    const KxVector3 offset = p - cylinder.p0;
    const f32 h = f.u.dot(offset);
    KxVector3 radial = offset - f.u * h;
    const f32 spread = radial.length();
    if (spread > cylinder.r) {
        radial = radial * (cylinder.r / spread);
    }
    const f32 axial = h < 0.0f ? 0.0f : (h > f.length ? f.length : h);
    return cylinder.p0 + f.u * axial + radial;
}

// Segment apart from the cylinder, closest to an end: the rim or an end
// face. The rim's nearest point on a segment has no closed form, so the
// segment is searched: the distance from it to the cylinder is convex along
// it, and the sign of its slope, v.(p - nearest), halves the interval.
void endContact(const KxCylinder& cylinder, const Frame& f, const KxLineSegment& segment, const KxVector3& v,
                f32 segmentLength, KxContact* record, f32* distance) {
    const auto slope = [&](f32 s) {
        const KxVector3 p = segment.p0 + v * s;
        return v.dot(p - nearestOnCylinder(cylinder, f, p));
    };
    f32 along = 0.0f;
    if (segmentLength > 0.0f && slope(0.0f) < 0.0f) {
        along = segmentLength;
        if (slope(segmentLength) > 0.0f) {
            f32 lo = 0.0f, hi = segmentLength;
            for (int i = 0; i < kSearchSteps && hi - lo > segmentLength * kSearchSpan; ++i) {
                const f32 mid = 0.5f * (lo + hi);
                if (slope(mid) < 0.0f) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            along = 0.5f * (lo + hi);
        }
    }
    const KxVector3 p = segment.p0 + v * along;
    const KxVector3 q = nearestOnCylinder(cylinder, f, p);
    const KxVector3 d = p - q;
    const f32 gap = d.length();
    // Over the face inside the rim the normal is the face's own.
    const f32 h = f.u.dot(p - cylinder.p0);
    const KxVector3 radial = (p - cylinder.p0) - f.u * h;
    const bool overFace = (h < 0.0f || h > f.length) && radial.dot(radial) < cylinder.r * cylinder.r;
    const KxVector3 n = overFace ? (h < 0.0f ? -f.u : f.u) : (gap >= KX_GEOM_EPSILON ? d * (1.0f / gap) : d);
    put(record, q, n, gap, false);
    setOut(distance, along);
}

}  // namespace

bool getContactCylinderPoint(const KxCylinder& cylinder, const KxVector3& point, KxContact& record) {
    const Frame f(cylinder);
    f32 g = 0.0f;
    getContactSegmentPoint({cylinder.p0, cylinder.p1}, point, &g);
    if (g >= f.length - kEndBand || !(g > 0.0f)) {
        const KxVector3& c = g > 0.0f ? cylinder.p1 : cylinder.p0;
        KxVector3 q = point - f.u * f.u.dot(point - c);
        const KxVector3 offset = q - c;
        if (offset.dot(offset) > cylinder.r * cylinder.r) {
            q = c + offset.normalized() * cylinder.r;  // onto the rim
        }
        const KxVector3 toPoint = point - q;
        put(&record, q, toPoint.normalized(), toPoint.length(), false);
        return false;
    }
    const KxVector3 s = cylinder.p0 + f.u * g;
    const KxVector3 d = point - s;
    const f32 side = d.length() - cylinder.r;
    if (side >= 0.0f) {
        sideContact(&record, s, d, cylinder.r, false);
        return false;
    }
    const EndFace face = g > f.length * 0.5f ? topFace(cylinder, f) : bottomFace(cylinder, f);
    const f32 j = face.distance(point);
    if (side > j) {
        sideContact(&record, s, d, cylinder.r, true);
    } else {
        put(&record, point - face.normal * j, face.normal, j, true);
    }
    return true;
}

bool getContactCylinderSphere(const KxCylinder& cylinder, const KxSphere& sphere, KxContact* cylinderRecord,
                              KxContact* sphereRecord) {
    const KxVector3 c = kxToVector3(sphere.pos);
    KxContact k = unmeasured();
    getContactCylinderPoint(cylinder, c, k);
    const f32 separation = k.separation - sphere.r;
    const bool hit = sphere.r >= k.separation;
    put(cylinderRecord, k.point, k.normal, separation, hit);
    put(sphereRecord, c - k.normal * sphere.r, -k.normal, separation, hit);
    return hit;
}

bool getContactCylinderCapsule(const KxCylinder& cylinder, const KxCapsule& capsule, KxContact* cylinderRecord,
                               KxContact* capsuleRecord) {
    KxContact k = unmeasured();
    getContactCylinderSegment(cylinder, {capsule.p0, capsule.p1}, &k, nullptr);
    const f32 separation = k.separation - capsule.r;
    const bool hit = capsule.r >= k.separation;
    put(cylinderRecord, k.point, k.normal, separation, hit);
    put(capsuleRecord, k.point + k.normal * separation, -k.normal, separation, hit);
    return hit;
}

bool getContactCylinderLine(const KxCylinder& cylinder, const KxLine& line, KxContact* cylinderRecord,
                            f32* distance) {
    const Frame f(cylinder);
    f32 s = 0.0f, t = 0.0f;
    getContactSegmentLine({cylinder.p0, cylinder.p1}, line, &s, &t, kParallelEps);
    const KxVector3 a = cylinder.p0 + f.u * s;
    f32 crossingAt = 0.0f;
    KxVector3 x;
    if (getLineDiscCrossing(line, f.discThrough(a), a, cylinder.r, &crossingAt, &x)) {
        setOut(distance, crossingAt);
        sideContact(cylinderRecord, a, x - a, cylinder.r, true);
        return true;
    }
    setOut(distance, t);
    return pointContact(cylinder, line.from + line.dir * t, cylinderRecord);
}

bool getContactCylinderSegment(const KxCylinder& cylinder, const KxLineSegment& segment, KxContact* cylinderRecord,
                               f32* distance) {
    const Frame f(cylinder);
    f32 segmentLength = 0.0f;
    const KxVector3 v = segmentDirection(segment, segmentLength);
    f32 sa = 0.0f, sb = 0.0f;
    const f32 d2 = getContactSegmentSegment({cylinder.p0, cylinder.p1}, segment, &sa, &sb, kParallelEps);
    const KxVector3 a = cylinder.p0 + f.u * sa;
    const KxVector3 b = segment.p0 + v * sb;
    const f32 k = v.dot(f.u);
    if (std::fabs(k) <= KX_GEOM_EPSILON) {
        setOut(distance, sb);
        return pointContact(cylinder, b, cylinderRecord);
    }
    f32 crossingAt = 0.0f;
    KxVector3 x;
    // The disc crossing's length tolerance lets a segment that stops short
    // of the cylinder cross, and a segment that enters the cylinder without
    // reaching that disc does not: the overlap decides, the crossing only
    // chooses the contact.
    const DeepestPoint deepest = deepestPoint(cylinder, f, segment, v, segmentLength);
    if (deepest.inside) {
        const bool crosses =
            getSegmentDiscCrossing(segment, f.discThrough(a), a, cylinder.r, &crossingAt, &x, kDiscTolerance);
        const KxVector3& centre = crosses ? a : deepest.onAxis;
        setOut(distance, crosses ? crossingAt : deepest.along);
        KxContact local = unmeasured();
        crossingContact(cylinder, f, segment, v, segmentLength, centre, crosses ? x : deepest.point, &local, distance);
        copyOut(cylinderRecord, local);
        return true;
    }
    if (sa <= kEndBand || sa >= f.length - kEndBand) {
        endContact(cylinder, f, segment, v, segmentLength, cylinderRecord, distance);
        return false;
    }
    const KxVector3 n = (b - a).normalized();
    put(cylinderRecord, a + n * cylinder.r, n, std::sqrt(d2) - cylinder.r, false);
    setOut(distance, sb);
    return false;
}

bool getContactCylinderRay(const KxCylinder& cylinder, const KxRay& ray, KxContact* cylinderRecord, f32* distance) {
    const Frame f(cylinder);
    f32 t = 0.0f, s = 0.0f;
    getContactRaySegment(ray, {cylinder.p0, cylinder.p1}, &t, &s, kParallelEps);
    const KxVector3 a = cylinder.p0 + f.u * s;
    const KxVector3 from = ray.from - f.u * f.u.dot(ray.from - a);  // onto the disc's plane
    f32 crossingAt = 0.0f;
    KxVector3 x;
    const bool crosses = getRayDiscCrossing(ray, f.discThrough(a), a, cylinder.r, &crossingAt, &x);
    // The projected path from -> x entering the circle about a, at distance entry along it.
    const KxVector3 path = x - from;
    const f32 pathLength = path.length();
    f32 entry = 0.0f;
    const bool hasPath = isFiniteVector3(x) && pathLength >= KX_GEOM_EPSILON;
    const bool enters = hasPath && intersectSegmentSphere({from, x}, {kxToFloat3(a), cylinder.r}, &entry, nullptr,
                                                          nullptr);
    if (!crosses) {
        setOut(distance, t);
        const KxVector3 q = enters ? from + path * (entry / pathLength) : ray.from + ray.dir * t;
        return pointContact(cylinder, q, cylinderRecord);
    }
    setOut(distance, crossingAt);
    if (!hasPath && !isHitCylinderPoint(cylinder, ray.from)) {
        // Along the axis from outside: the contact of the closest point.
        KxContact local = unmeasured();
        getContactCylinderPoint(cylinder, ray.from + ray.dir * t, local);
        local.hit = true;
        copyOut(cylinderRecord, local);
        return true;
    }
    KxContact local = unmeasured();
    sideContact(&local, a, x - a, cylinder.r, true);
    if (enters || !hasPath) {
        const EndFace face = ray.dir.dot(f.u) >= 0.999f ? topFace(cylinder, f) : bottomFace(cylinder, f);
        const bool inside = isHitCylinderPoint(cylinder, ray.from);
        const KxVector3 p = inside ? ray.from : ray.from + (x - ray.from) * (entry / pathLength);
        const f32 pDistance = inside ? entry : (p - ray.from).length();
        const f32 c = face.distance(p);
        if (face.normal.dot(ray.dir) >= 0.0f && c < 0.0f && local.separation <= c) {
            put(&local, p - face.normal * c, face.normal, c, true);
            setOut(distance, pDistance);
        }
    }
    copyOut(cylinderRecord, local);
    return true;
}

}  // namespace KxCollision
