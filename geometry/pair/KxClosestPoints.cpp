#include "geometry/pair/KxClosestPoints.h"

#include <cfloat>
#include <cmath>

namespace {

// A linear shape as start point, unit direction and length (FLT_MAX for lines
// and rays). A zero-length one is its start point: direction 0, length 0.
struct Axis {
    KxVector3 start;
    KxVector3 u;
    f32 length = 0.0f;
    bool isPoint = false;

    KxVector3 at(f32 t) const { return start + u * t; }
};

Axis segmentAxis(const KxLineSegment& segment) {
    const KxVector3 d = segment.p1 - segment.p0;
    const f32 lengthSq = d.dot(d);
    if (!(lengthSq >= KX_GEOM_EPSILON)) {
        return {kxClearW(segment.p0), {}, 0.0f, true};
    }
    const KxVector3 u = d * (1.0f / std::sqrt(lengthSq));
    return {kxClearW(segment.p0), u, u.dot(d), false};
}

Axis directedAxis(const KxVector3& from, const KxVector3& dir) {
    if (!(dir.dot(dir) >= KX_GEOM_EPSILON)) {
        return {kxClearW(from), {}, 0.0f, true};
    }
    return {kxClearW(from), kxClearW(dir), FLT_MAX, false};
}

// s = min(x, length), then anything not greater than 0 (NaN included) is 0.
f32 clampSegment(f32 x, f32 length) {
    const f32 s = x > length ? length : x;
    return s > 0.0f ? s : 0.0f;
}

f32 clampRay(f32 x) {
    return x > 0.0f ? x : 0.0f;
}

f32 distanceSq(const KxVector3& a, const KxVector3& b) {
    const KxVector3 d = a - b;
    return d.dot(d);
}

f32 projection(const Axis& axis, const KxVector3& point) {
    return axis.u.dot(point - axis.start);
}

f32 segmentParam(const Axis& segment, const KxVector3& point) {
    return clampSegment(projection(segment, point), segment.length);
}

// The quantities shared by every pair of non-degenerate linear shapes.
struct Pair {
    f32 c;  // uA.uB
    f32 D;  // 1 - c^2
    f32 e;  // uB.(a0 - b0): a0 projected on B
    f32 f;  // uA.(b0 - a0): b0 projected on A

    Pair(const Axis& a, const Axis& b)
        : c(a.u.dot(b.u)), D(1.0f - c * c), e(b.u.dot(a.start - b.start)), f(a.u.dot(b.start - a.start)) {}
    bool parallel(f32 eps) const { return D <= eps; }
    f32 tA() const { return (e * c + f) / D; }
    f32 tB() const { return (f * c + e) / D; }
};

f32 finish(const Axis& a, f32 tA, const Axis& b, f32 tB, f32* outA, f32* outB) {
    if (outA != nullptr) {
        *outA = tA;
    }
    if (outB != nullptr) {
        *outB = tB;
    }
    return distanceSq(a.at(tA), b.at(tB));
}

// Parallel segments: the interval analysis along A.
void parallelSegments(const Axis& a, const Axis& b, f32 c, f32& sA, f32& sB) {
    const bool exchanged = c < 0.0f;
    const Axis bp = exchanged ? Axis{b.at(b.length), -b.u, b.length, false} : b;
    const KxVector3 a1 = a.at(a.length);
    const KxVector3 b1 = bp.at(bp.length);
    const f32 pa0 = a.u.dot(a.start), pa1 = a.u.dot(a1);
    const f32 pb0 = a.u.dot(bp.start), pb1 = a.u.dot(b1);
    f32 sBp;
    if (pb0 <= pa0 && pa0 <= pb1) {
        sA = 0.0f;
        sBp = segmentParam(bp, a.start);
    } else if (pb0 <= pa1 && pa1 <= pb1) {
        sA = a.length;
        sBp = segmentParam(bp, a1);
    } else if (pa0 <= pb0 && pb1 <= pa1) {
        sBp = 0.0f;
        sA = segmentParam(a, bp.start);
    } else if (pa0 <= pb1) {
        sA = a.length;
        sBp = 0.0f;
    } else {
        sA = 0.0f;
        sBp = b.length;
    }
    sB = exchanged ? b.length - sBp : sBp;
}

// Non-parallel segments: the carrying lines' closest points, clamped to A
// first and then to B.
void crossingSegments(const Axis& a, const Axis& b, const Pair& pair, f32& sA, f32& sB) {
    sA = pair.tA();
    sB = pair.tB();
    const KxVector3 b1 = b.at(b.length);
    if (sA < 0.0f || sA > a.length) {
        const KxVector3 end = sA < 0.0f ? a.start : a.at(a.length);
        sA = sA < 0.0f ? 0.0f : a.length;
        const f32 q = projection(b, end) / b.length;
        if (q > 1.0f) {
            sB = b.length;
            sA = segmentParam(a, b1);
        } else if (q >= 0.0f) {
            sB = segmentParam(b, end);
        } else {
            sB = 0.0f;
            sA = segmentParam(a, b.start);
        }
    } else if (sB > b.length) {
        sB = b.length;
        sA = segmentParam(a, b1);
    } else if (sB < 0.0f) {
        sB = 0.0f;
        sA = segmentParam(a, b.start);
    }
}

// The closest-point parameters of two segments.
void segmentParams(const Axis& a, const Axis& b, f32 eps, f32& pa, f32& pb) {
    if (a.isPoint) {
        pb = b.isPoint ? 0.0f : segmentParam(b, a.start);
    } else if (b.isPoint) {
        pa = segmentParam(a, b.start);
    } else {
        const Pair pair(a, b);
        if (pair.parallel(eps)) {
            parallelSegments(a, b, pair.c, pa, pb);
        } else {
            crossingSegments(a, b, pair, pa, pb);
        }
    }
}

// Two proper segments that are not parallel have one closest pair, found
// here on the unnormalised directions (no square root): the carrying lines'
// parameter on A clamped, B's for it, and A's again when B's had to be
// clamped. The parallel test is that of Pair, 1 - c^2 <= eps, multiplied
// out. False, writing nothing, for points and parallel segments.
bool crossingPoints(const KxLineSegment& segA, const KxLineSegment& segB, f32 eps, KxVector3& pointA,
                    KxVector3& pointB) {
    const KxVector3 p0 = kxClearW(segA.p0), q0 = kxClearW(segB.p0);
    const KxVector3 d1 = kxClearW(segA.p1) - p0, d2 = kxClearW(segB.p1) - q0, r = p0 - q0;
    const f32 aa = d1.dot(d1), ee = d2.dot(d2);
    if (!(aa >= KX_GEOM_EPSILON) || !(ee >= KX_GEOM_EPSILON)) {
        return false;
    }
    const f32 bb = d1.dot(d2), c = d1.dot(r), f = d2.dot(r);
    const f32 square = aa * ee;
    const f32 denom = square - bb * bb;
    if (!(denom > eps * square)) {
        return false;
    }
    f32 s = clampSegment((bb * f - c * ee) / denom, 1.0f);
    f32 t = (bb * s + f) / ee;
    if (t < 0.0f) {
        t = 0.0f;
        s = clampSegment(-c / aa, 1.0f);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = clampSegment((bb - c) / aa, 1.0f);
    }
    pointA = p0 + d1 * s;
    pointB = q0 + d2 * t;
    return true;
}

}  // namespace

namespace KxCollision {

f32 getContactLinePoint(const KxLine& line, const KxVector3& point, f32* t) {
    const Axis axis = directedAxis(line.from, line.dir);
    const f32 param = axis.isPoint ? 0.0f : projection(axis, point);
    if (t != nullptr) {
        *t = param;
    }
    return distanceSq(axis.at(param), point);
}

f32 getContactRayPoint(const KxRay& ray, const KxVector3& point, f32* t) {
    const Axis axis = directedAxis(ray.from, ray.dir);
    const f32 param = axis.isPoint ? 0.0f : clampRay(projection(axis, point));
    if (t != nullptr) {
        *t = param;
    }
    return distanceSq(axis.at(param), point);
}

f32 getContactSegmentPoint(const KxLineSegment& segment, const KxVector3& point, f32* s) {
    const Axis axis = segmentAxis(segment);
    const f32 param = axis.isPoint ? 0.0f : segmentParam(axis, point);
    if (s != nullptr) {
        *s = param;
    }
    return distanceSq(axis.at(param), point);
}

f32 getClosestPointSegment(const KxLineSegment& segment, const KxVector3& point, KxVector3& offset,
                           KxVector3& closest, f32& s) {
    const KxVector3 d = segment.p1 - segment.p0;
    const f32 lengthSq = d.dot(d);
    s = 0.0f;
    closest = kxClearW(segment.p0);
    if (lengthSq >= KX_GEOM_EPSILON) {
        const f32 length = std::sqrt(lengthSq);
        const KxVector3 u = d * (1.0f / length);
        s = clampSegment(u.dot(point - segment.p0), length);
        closest = segment.p0 + u * s;
    }
    offset = point - closest;
    return offset.dot(offset);
}

f32 getContactLineLine(const KxLine& lineA, const KxLine& lineB, f32* tA, f32* tB, f32 eps) {
    const Axis a = directedAxis(lineA.from, lineA.dir);
    const Axis b = directedAxis(lineB.from, lineB.dir);
    if (a.isPoint || b.isPoint) {
        const f32 ta = a.isPoint ? 0.0f : projection(a, b.start);
        const f32 tb = b.isPoint ? 0.0f : projection(b, a.start);
        return finish(a, ta, b, tb, tA, tB);
    }
    const Pair pair(a, b);
    if (pair.parallel(eps)) {
        return finish(a, 0.0f, b, pair.e, tA, tB);
    }
    return finish(a, pair.tA(), b, pair.tB(), tA, tB);
}

f32 getContactSegmentSegment(const KxLineSegment& segA, const KxLineSegment& segB, f32* sA, f32* sB, f32 eps) {
    const Axis a = segmentAxis(segA);
    const Axis b = segmentAxis(segB);
    f32 pa = 0.0f, pb = 0.0f;
    segmentParams(a, b, eps, pa, pb);
    return finish(a, pa, b, pb, sA, sB);
}

f32 getClosestPointsSegmentSegment(const KxLineSegment& segA, const KxLineSegment& segB, KxVector3& pointA,
                                   KxVector3& pointB, f32 eps) {
    if (crossingPoints(segA, segB, eps, pointA, pointB)) {
        return distanceSq(pointA, pointB);
    }
    const Axis a = segmentAxis(segA);
    const Axis b = segmentAxis(segB);
    f32 pa = 0.0f, pb = 0.0f;
    segmentParams(a, b, eps, pa, pb);
    pointA = a.at(pa);
    pointB = b.at(pb);
    return distanceSq(pointA, pointB);
}

f32 getContactSegmentLine(const KxLineSegment& segment, const KxLine& line, f32* sS, f32* tL, f32 eps) {
    const Axis s = segmentAxis(segment);
    const Axis l = directedAxis(line.from, line.dir);
    if (s.isPoint || l.isPoint) {
        const f32 ps = s.isPoint ? 0.0f : segmentParam(s, l.start);
        const f32 pl = l.isPoint ? 0.0f : projection(l, s.start);
        return finish(s, ps, l, pl, sS, tL);
    }
    const Pair pair(s, l);
    const f32 t = pair.parallel(eps) ? -1.0f : pair.tA();
    if (t < 0.0f) {
        return finish(s, 0.0f, l, projection(l, s.start), sS, tL);
    }
    if (t > s.length) {
        return finish(s, s.length, l, projection(l, s.at(s.length)), sS, tL);
    }
    return finish(s, t, l, pair.tB(), sS, tL);
}

f32 getContactRayRay(const KxRay& rayA, const KxRay& rayB, f32* tA, f32* tB, f32 eps) {
    const Axis a = directedAxis(rayA.from, rayA.dir);
    const Axis b = directedAxis(rayB.from, rayB.dir);
    if (a.isPoint || b.isPoint) {
        const f32 ta = a.isPoint ? 0.0f : clampRay(projection(a, b.start));
        const f32 tb = b.isPoint ? 0.0f : clampRay(projection(b, a.start));
        return finish(a, ta, b, tb, tA, tB);
    }
    const Pair pair(a, b);
    // Each fallback keeps one origin and projects it on the other ray.
    const auto keepB = [&] { return finish(a, clampRay(pair.f), b, 0.0f, tA, tB); };
    const auto keepA = [&] { return finish(a, 0.0f, b, clampRay(pair.e), tA, tB); };
    if (pair.parallel(eps)) {
        return a.u.dot(a.start) <= a.u.dot(b.start) ? keepB() : keepA();
    }
    const f32 ta = pair.tA();
    const f32 tb = pair.tB();
    if (ta < 0.0f && tb < 0.0f) {
        return tb <= ta ? keepB() : keepA();
    }
    if (ta < 0.0f) {
        return keepA();
    }
    if (tb < 0.0f) {
        return keepB();
    }
    return finish(a, ta, b, tb, tA, tB);
}

f32 getContactRayLine(const KxRay& ray, const KxLine& line, f32* tR, f32* tL, f32 eps) {
    const Axis r = directedAxis(ray.from, ray.dir);
    const Axis l = directedAxis(line.from, line.dir);
    if (r.isPoint || l.isPoint) {
        const f32 pr = r.isPoint ? 0.0f : clampRay(projection(r, l.start));
        const f32 pl = l.isPoint ? 0.0f : projection(l, r.start);
        return finish(r, pr, l, pl, tR, tL);
    }
    const Pair pair(r, l);
    const f32 t = pair.parallel(eps) ? -1.0f : pair.tA();
    if (t >= 0.0f) {
        return finish(r, t, l, pair.tB(), tR, tL);
    }
    return finish(r, 0.0f, l, pair.e, tR, tL);
}

f32 getContactRaySegment(const KxRay& ray, const KxLineSegment& segment, f32* tR, f32* sS, f32 eps) {
    const Axis r = directedAxis(ray.from, ray.dir);
    const Axis s = segmentAxis(segment);
    if (r.isPoint || s.isPoint) {
        const f32 pr = r.isPoint ? 0.0f : clampRay(projection(r, s.start));
        const f32 ps = s.isPoint ? 0.0f : segmentParam(s, r.start);
        return finish(r, pr, s, ps, tR, sS);
    }
    const Pair pair(r, s);
    const KxVector3 s1 = s.at(s.length);
    const auto fromOrigin = [&] { return finish(r, 0.0f, s, segmentParam(s, r.start), tR, sS); };
    if (pair.parallel(eps)) {
        if (r.u.dot(s.start) <= r.u.dot(s1)) {
            return finish(r, clampRay(projection(r, s1)), s, s.length, tR, sS);
        }
        return finish(r, clampRay(pair.f), s, 0.0f, tR, sS);
    }
    const f32 ps = pair.tB();
    const f32 pr = pair.tA();
    if (ps > s.length) {
        const f32 g = projection(r, s1);
        return g >= 0.0f ? finish(r, g, s, s.length, tR, sS) : fromOrigin();
    }
    if (ps < 0.0f) {
        return pair.f >= 0.0f ? finish(r, pair.f, s, 0.0f, tR, sS) : fromOrigin();
    }
    if (pr < 0.0f) {
        return fromOrigin();
    }
    return finish(r, pr, s, ps, tR, sS);
}

}  // namespace KxCollision
