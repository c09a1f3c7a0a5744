#include "geometry/pair/KxBoxContacts.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "geometry/pair/KxBoxHits.h"
#include "geometry/pair/KxClosestPoints.h"

namespace {

constexpr f32 PARALLEL_EPS = 0.001f;
constexpr f32 PUSH_FACTOR = 1.1f;

f32& at(KxVector3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
f32 at(const KxVector3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
KxVector3 unitAxis(int axis, f32 sign) {
    KxVector3 v;
    at(v, axis) = sign;
    return v;
}

// A box and points as float triples, so that axes can be indexed. The box's
// corners are copied whole (w included, never read): the axis loops read
// them back in pairs, which is fast only from one earlier store.
struct Box3 {
    alignas(16) f32 lo[4];
    alignas(16) f32 hi[4];
    explicit Box3(const KxAABB& b) {
        std::memcpy(lo, &b.minpos, sizeof(lo));
        std::memcpy(hi, &b.maxpos, sizeof(hi));
    }
};
struct P3 {
    f32 c[3];
    KxVector3 vector() const { return {c[0], c[1], c[2], 0.0f}; }
};

bool insideBox(const Box3& box, const P3& p) {
    return box.lo[0] <= p.c[0] && p.c[0] <= box.hi[0] && box.lo[1] <= p.c[1] && p.c[1] <= box.hi[1] &&
           box.lo[2] <= p.c[2] && p.c[2] <= box.hi[2];
}

// Within the other box on the two in-face axes only (the boxes are apart on k).
bool insideFace(const Box3& box, const P3& p, int k) {
    for (int axis = 0; axis < 3; ++axis) {
        if (axis != k && !(box.lo[axis] <= p.c[axis] && p.c[axis] <= box.hi[axis])) {
            return false;
        }
    }
    return true;
}

// The two in-face axes of a face on axis k, ascending.
struct FaceAxes {
    int o1;
    int o2;
};
FaceAxes faceAxes(int k) {
    return {k == 0 ? 1 : 0, k == 2 ? 1 : 2};
}

// Corner (first, second) of a box's face on axis k (its max side when atMax),
// over the two in-face axes in ascending order.
// Chosen axis by axis, so that the point can stay in registers.
P3 faceCorner(const Box3& box, int k, bool atMax, const int (&corner)[2]) {
    const FaceAxes o = faceAxes(k);
    P3 p;
    for (int axis = 0; axis < 3; ++axis) {
        const bool high = axis == k ? atMax : (axis == o.o1 ? corner[0] != 0 : corner[1] != 0);
        p.c[axis] = high ? box.hi[axis] : box.lo[axis];
    }
    return p;
}

// The corner orders of A's face and of B's opposite face.
struct CornerOrder {
    int a[4][2];
    int b[4][2];
};
const CornerOrder& cornerOrder(int k, bool positive) {
    static constexpr CornerOrder SIDE{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    static constexpr CornerOrder PLUS_Z{{{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    static constexpr CornerOrder MINUS_Z{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
    return k != 2 ? SIDE : (positive ? PLUS_Z : MINUS_Z);
}

struct PointPair {
    KxVector3 a;
    KxVector3 b;
};

PointPair fromA(const P3& corner, const KxVector3& push) {
    const KxVector3 c = corner.vector();
    return {c, c + push};
}
PointPair fromB(const P3& corner, const KxVector3& push) {
    const KxVector3 c = corner.vector();
    return {c - push, c};
}

// Overlapping boxes: for each i, A's corner i inside B, else B's corner i
// inside A; A's corner 0 when none is.
PointPair overlapCorners(const Box3& a, const Box3& b, int k, bool positive, const KxVector3& push) {
    const CornerOrder& order = cornerOrder(k, positive);
    for (int i = 0; i < 4; ++i) {
        const P3 ca = faceCorner(a, k, positive, order.a[i]);
        if (insideBox(b, ca)) {
            return fromA(ca, push);
        }
        const P3 cb = faceCorner(b, k, !positive, order.b[i]);
        if (insideBox(a, cb)) {
            return fromB(cb, push);
        }
    }
    return fromA(faceCorner(a, k, positive, order.a[0]), push);
}

// Facing faces apart on k: A's four corners within B's face, then B's
// within A's; otherwise where the faces' edges through corner 0 cross.
PointPair facingCorners(const Box3& a, const Box3& b, int k, bool positive, const KxVector3& push) {
    const CornerOrder& order = cornerOrder(k, positive);
    for (int i = 0; i < 4; ++i) {
        const P3 ca = faceCorner(a, k, positive, order.a[i]);
        if (insideFace(b, ca, k)) {
            return fromA(ca, push);
        }
    }
    for (int i = 0; i < 4; ++i) {
        const P3 cb = faceCorner(b, k, !positive, order.b[i]);
        if (insideFace(a, cb, k)) {
            return fromB(cb, push);
        }
    }
    P3 p = faceCorner(a, k, positive, order.a[0]);
    const P3 b0 = faceCorner(b, k, !positive, order.b[0]);
    const FaceAxes o = faceAxes(k);
    const bool firstPair = a.lo[o.o1] <= b0.c[o.o1] && b0.c[o.o1] <= a.hi[o.o1] && b.lo[o.o2] <= p.c[o.o2] &&
                           p.c[o.o2] <= b.hi[o.o2];
    if (firstPair) {
        p.c[o.o1] = b0.c[o.o1];
    } else {
        p.c[o.o2] = b0.c[o.o2];
    }
    return fromA(p, push);
}

void writePair(KxContact* aRecord, KxContact* bRecord, const PointPair& points, const KxVector3& n, f32 separation,
               bool hit) {
    kxSetContact(aRecord, points.a, n, separation, hit);
    kxSetContact(bRecord, points.b, -n, separation, hit);
}

// The face axis of least push of two overlapping boxes.
struct PushAxis {
    int k;
    bool positive;
    f32 separation;
};
PushAxis leastPushAxis(const Box3& a, const Box3& b) {
    int kp = 0, km = 0;
    f32 plus = -FLT_MAX, minus = -FLT_MAX;
    for (int k = 0; k < 3; ++k) {
        const f32 p = b.lo[k] - a.hi[k];
        const f32 m = a.lo[k] - b.hi[k];
        if (p >= plus) {
            plus = p, kp = k;
        }
        if (m >= minus) {
            minus = m, km = k;
        }
    }
    const bool positive = plus > minus;
    return {positive ? kp : km, positive, positive ? plus : minus};
}

bool overlappingBoxes(const Box3& a, const Box3& b, KxContact* aRecord, KxContact* bRecord) {
    const PushAxis push = leastPushAxis(a, b);
    const KxVector3 n = unitAxis(push.k, push.positive ? 1.0f : -1.0f);
    writePair(aRecord, bRecord, overlapCorners(a, b, push.k, push.positive, n * push.separation), n,
              push.separation, true);
    return true;
}

void apartOnOneAxis(const Box3& a, const Box3& b, int k, KxContact* aRecord, KxContact* bRecord) {
    const bool positive = b.lo[k] > a.hi[k];
    const f32 gap = positive ? b.lo[k] - a.hi[k] : a.lo[k] - b.hi[k];
    const KxVector3 n = unitAxis(k, positive ? 1.0f : -1.0f);
    writePair(aRecord, bRecord, facingCorners(a, b, k, positive, n * gap), n, gap, false);
}

// Apart on the two axes other than k: the nearest edges parallel to k.
void apartOnTwoAxes(const Box3& a, const Box3& b, int k, KxContact* aRecord, KxContact* bRecord) {
    P3 a0, a1, b0, b1;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == k) {
            a0.c[axis] = a.lo[axis], a1.c[axis] = a.hi[axis];
            b0.c[axis] = b.lo[axis], b1.c[axis] = b.hi[axis];
            continue;
        }
        const bool beyond = b.lo[axis] > a.hi[axis];
        a0.c[axis] = a1.c[axis] = beyond ? a.hi[axis] : a.lo[axis];
        b0.c[axis] = b1.c[axis] = beyond ? b.lo[axis] : b.hi[axis];
    }
    KxVector3 pa, pb;
    const f32 distSq = KxCollision::getClosestPointsSegmentSegment({a0.vector(), a1.vector()},
                                                                   {b0.vector(), b1.vector()}, pa, pb, PARALLEL_EPS);
    const f32 separation = std::sqrt(distSq);
    writePair(aRecord, bRecord, {pa, pb}, (pb - pa) * (1.0f / separation), separation, false);
}

void apartOnAllAxes(const Box3& a, const Box3& b, KxContact* aRecord, KxContact* bRecord) {
    P3 pa, pb;
    for (int axis = 0; axis < 3; ++axis) {
        const bool beyond = b.lo[axis] > a.hi[axis];
        pa.c[axis] = beyond ? a.hi[axis] : a.lo[axis];
        pb.c[axis] = beyond ? b.lo[axis] : b.hi[axis];
    }
    const KxVector3 d = pb.vector() - pa.vector();
    writePair(aRecord, bRecord, {pa.vector(), pb.vector()}, d.normalized(), d.length(), false);
}

KxLineSegment movedSegment(const KxLineSegment& segment, const KxVector3& offset) {
    return {segment.p0 + offset, segment.p1 + offset};
}

// The push-out of a segment that crosses the box: the least of the edge axes
// u x X, u x Y, u x Z and of the face axes, then the box point nearest the
// segment moved clear by 1.1 times that push.
bool pushedSegmentContact(const KxAABB& box, const KxLineSegment& segment, const KxVector3& u, KxContact* record,
                          f32* distance) {
    const KxVector3 c = (box.minpos + box.maxpos) * 0.5f;
    const KxVector3 h = box.maxpos - c;
    const KxVector3 q0 = segment.p0 - c;
    const KxVector3 q1 = segment.p1 - c;
    bool found = false;
    f32 best = -FLT_MAX;
    KxVector3 axis;
    for (int k = 0; k < 3; ++k) {
        KxVector3 a = u.cross(unitAxis(k, 1.0f)).normalized();
        if (!(a.dot(a) >= KX_GEOM_EPSILON)) {
            continue;
        }
        const f32 e0 = a.dot(q0), e1 = a.dot(q1);
        const f32 r = std::fabs(a.x) * h.x + std::fabs(a.y) * h.y + std::fabs(a.z) * h.z;
        f32 depth = 0.0f;
        u8 side = 0;
        if (KxCollision::overlapInterval(std::fmin(e0, e1), std::fmax(e0, e1), -r, r, depth, side) ==
            KxCollision::INTERVALS_DEGENERATE) {
            continue;
        }
        if (!found || depth >= best) {
            found = true;
            best = depth;
            axis = side != 0 ? a : -a;
        }
    }
    const KxAABB segmentBox{{std::fmin(segment.p0.x, segment.p1.x), std::fmin(segment.p0.y, segment.p1.y),
                             std::fmin(segment.p0.z, segment.p1.z), 0.0f},
                            {std::fmax(segment.p0.x, segment.p1.x), std::fmax(segment.p0.y, segment.p1.y),
                             std::fmax(segment.p0.z, segment.p1.z), 0.0f}};
    KxContact faces;
    KxCollision::getContactAABBAABB(segmentBox, box, &faces, nullptr);
    if (!found || faces.separation >= best) {
        best = faces.separation;
        axis = faces.normal;
    }
    const KxLineSegment moved = movedSegment(segment, axis * (best * PUSH_FACTOR));
    f32 s = 0.0f;
    KxCollision::getDistanceSqAABBSegmentEx(box, moved, s);
    if (distance != nullptr) {
        *distance = s;
    }
    if (record != nullptr) {
        KxContact onBox;
        KxCollision::getContactAABBPoint(box, moved.p0 + u * s, &onBox);
        kxSetContact(record, onBox.point, -axis, best, true);
    }
    return true;
}

// A line's or ray's contact from its point nearest the box, at distance t
// along it and squared distance distSq.
bool closestAlongContact(const KxAABB& box, const KxVector3& nearest, f32 t, f32 distSq, KxContact* record,
                         f32* distance) {
    if (distance != nullptr) {
        *distance = t;
    }
    const bool near = distSq < KX_GEOM_EPSILON;
    if (record == nullptr) {
        return near;
    }
    return KxCollision::getContactAABBPoint(box, nearest, record) || near;
}

}  // namespace

namespace KxCollision {

bool getContactAABBPoint(const KxAABB& box, const KxVector3& point, KxContact* boxRecord) {
    KxVector3 closest;
    const f32 distSq = getClosestPointAABB(box, point, closest);
    if (!(distSq < KX_GEOM_EPSILON)) {
        const f32 d = std::sqrt(distSq);
        kxSetContact(boxRecord, closest, (point - closest) * (1.0f / d), d, false);
        return false;
    }
    const KxVector3 c = (box.minpos + box.maxpos) * 0.5f;
    f32 s[3];
    f32 sign[3];
    for (int k = 0; k < 3; ++k) {
        const bool upper = at(point, k) >= at(c, k);
        s[k] = upper ? at(point, k) - at(box.maxpos, k) : at(box.minpos, k) - at(point, k);
        sign[k] = upper ? 1.0f : -1.0f;
    }
    const int k = s[2] >= std::fmax(s[0], s[1]) ? 2 : (s[0] > s[1] ? 0 : 1);
    const KxVector3 n = unitAxis(k, sign[k]);
    kxSetContact(boxRecord, point - n * s[k], n, s[k], true);
    return true;
}

bool getContactSphereAABB(const KxSphere& sphere, const KxAABB& box, KxContact* sphereRecord, KxContact* boxRecord) {
    const KxVector3 centre = kxToVector3(sphere.pos);
    KxContact k;
    getContactAABBPoint(box, centre, &k);
    const f32 separation = k.separation - sphere.r;
    const bool hit = separation <= 0.0f;
    kxSetContact(boxRecord, k.point, k.normal, separation, hit);
    kxSetContact(sphereRecord, centre - k.normal * sphere.r, -k.normal, separation, hit);
    return hit;
}

bool getContactAABBLine(const KxAABB& box, const KxLine& line, KxContact* boxRecord, f32* distance) {
    f32 t = 0.0f;
    const f32 distSq = getDistanceSqAABBLine(box, line, t);
    return closestAlongContact(box, line.from + line.dir * t, t, distSq, boxRecord, distance);
}

bool getContactAABBRay(const KxAABB& box, const KxRay& ray, KxContact* boxRecord, f32* distance) {
    f32 t = 0.0f;
    const f32 distSq = getDistanceSqAABBRay(box, ray, &t);
    return closestAlongContact(box, ray.from + ray.dir * t, t, distSq, boxRecord, distance);
}

bool getContactAABBSegment(const KxAABB& box, const KxLineSegment& segment, KxContact* boxRecord, f32* distance) {
    const KxVector3 d = segment.p1 - segment.p0;
    if (!(d.dot(d) >= KX_GEOM_EPSILON)) {
        if (distance != nullptr) {
            *distance = 0.0f;
        }
        return getContactAABBPoint(box, segment.p0, boxRecord);
    }
    const KxVector3 u = d.normalized();
    if (!intersectAABBSegment(box, segment, nullptr)) {
        f32 s = 0.0f;
        getDistanceSqAABBSegmentEx(box, segment, s);
        if (distance != nullptr) {
            *distance = s;
        }
        return boxRecord != nullptr && getContactAABBPoint(box, segment.p0 + u * s, boxRecord);
    }
    return pushedSegmentContact(box, segment, u, boxRecord, distance);
}

bool getContactAABBCapsule(const KxAABB& box, const KxCapsule& capsule, KxContact* boxRecord,
                           KxContact* capsuleRecord) {
    const KxVector3 d = capsule.p1 - capsule.p0;
    if (!(d.dot(d) >= 0.001f)) {
        return getContactSphereAABB({kxToFloat3(capsule.p0), capsule.r}, box, capsuleRecord, boxRecord);
    }
    KxContact k;
    k.separation = FLT_MAX;
    getContactAABBSegment(box, {capsule.p0, capsule.p1}, &k, nullptr);
    const f32 separation = k.separation - capsule.r;
    const bool hit = capsule.r > k.separation;
    kxSetContact(boxRecord, k.point, k.normal, separation, hit);
    kxSetContact(capsuleRecord, k.point + k.normal * separation, -k.normal, separation, hit);
    return hit;
}

bool getContactPlaneCorners(const KxVector3& n, const KxVector3& hi, const KxVector3& lo, f32 u, f32 v,
                            KxContact* boxRecord, KxContact* planeRecord) {
    const bool straddles = u > 0.0f && 0.0f > v;
    const bool lowForm = straddles ? std::fabs(u) >= std::fabs(v) : u > 0.0f;
    if (lowForm) {
        kxSetContact(boxRecord, lo, -n, v, straddles);
        kxSetContact(planeRecord, lo - n * v, n, v, straddles);
    } else {
        kxSetContact(boxRecord, hi, n, -u, straddles);
        kxSetContact(planeRecord, hi - n * u, -n, -u, straddles);
    }
    return straddles;
}

bool getContactAABBPlane(const KxAABB& box, const KxPlane& plane, KxContact* boxRecord, KxContact* planeRecord) {
    const KxVector3 n = kxToVector3(plane.normal);
    KxVector3 hi, lo;
    for (int k = 0; k < 3; ++k) {
        at(hi, k) = at(n, k) > 0.0f ? at(box.maxpos, k) : at(box.minpos, k);
        at(lo, k) = at(n, k) < 0.0f ? at(box.maxpos, k) : at(box.minpos, k);
    }
    return getContactPlaneCorners(n, hi, lo, n.dot(hi) + plane.dist, n.dot(lo) + plane.dist, boxRecord, planeRecord);
}

bool getContactAABBPlaneXZ(const KxAABB& box, const KxPlaneXZ& plane, KxContact* boxRecord,
                           KxContact* planeRecord) {
    const KxVector3 hi{box.minpos.x, box.maxpos.y, box.minpos.z, 0.0f};
    return getContactPlaneCorners({0.0f, 1.0f, 0.0f, 0.0f}, hi, kxClearW(box.minpos), box.maxpos.y + plane.dist,
                                  box.minpos.y + plane.dist, boxRecord, planeRecord);
}

void getPushAxisAABBAABB(const KxAABB& a, const KxAABB& b, KxVector3& normal, f32& separation) {
    const PushAxis push = leastPushAxis(Box3(a), Box3(b));
    normal = unitAxis(push.k, push.positive ? 1.0f : -1.0f);
    separation = push.separation;
}

bool getContactAABBAABB(const KxAABB& boxA, const KxAABB& boxB, KxContact* aRecord, KxContact* bRecord) {
    const Box3 a(boxA), b(boxB);
    int apartCount = 0;
    int apartAxis = 0, overlapAxis = 0;
    for (int k = 0; k < 3; ++k) {
        if (a.lo[k] <= b.hi[k] && b.lo[k] <= a.hi[k]) {
            overlapAxis = k;
        } else {
            ++apartCount;
            apartAxis = k;
        }
    }
    switch (apartCount) {
        case 0:
            return overlappingBoxes(a, b, aRecord, bRecord);
        case 1:
            apartOnOneAxis(a, b, apartAxis, aRecord, bRecord);
            return false;
        case 2:
            apartOnTwoAxes(a, b, overlapAxis, aRecord, bRecord);
            return false;
        default:
            apartOnAllAxes(a, b, aRecord, bRecord);
            return false;
    }
}

}  // namespace KxCollision
