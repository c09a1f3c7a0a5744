// Minkowski portal refinement over the shapes' support points: the contact
// of any two convex shapes and the overlap test against a triangle.
#include <cmath>
#include <utility>

#include "physics/rigid/nPhysicsCollide.h"
#include "physics/rigid/nPhysicsContactMath.h"

namespace nPhysics {

namespace {

constexpr u32 kPortalIterationMax = 15;
// Before a pair is called apart the portal may refine this much longer.
constexpr u32 kPortalSettleIterationMax = 64;
// The refinement stops once a support point advances the portal less.
constexpr f32 kPortalTolerance = 0.1f;
// A portal short of the origin keeps refining until it stops moving.
constexpr f32 kPortalSettled = 1e-4f;
constexpr f32 kPortalLineSquared = 0.001f;
constexpr u32 kPortalDescentIterationMax = 40;
constexpr f32 kPortalSearchStepStart = 0.5f;
// Three axes of each shape, their nine normals and six sides.
constexpr u32 kPortalSeedMax = 21;
constexpr f32 kPortalDescentStepMin = 0.01f;
constexpr f32 kPortalDepthMin = 0.001f;

// A point of B minus A with the two support points it came from.
struct PortalPoint {
    KxVector3 mV;
    KxVector3 mA;
    KxVector3 mB;
};

PortalPoint portalSupport(const ShapeSlot& a, const ShapeSlot& b, const KxVector3& d) {
    PortalPoint p;
    p.mB = shapeSupport3(b, d);
    p.mA = shapeSupport3(a, -d);
    p.mV = p.mB - p.mA;
    return p;
}

// The interior point; coinciding centres take the direction (1, 0, 0).
KxVector3 portalInterior(const KxVector3& centreA, const KxVector3& centreB, KxVector3& direction) {
    const KxVector3 v0 = centreB - centreA;
    direction = contactNormalised(v0);
    if (direction.dot(direction) > 0.0f) return v0;
    direction = {1.0f, 0.0f, 0.0f, 0.0f};
    return {1e-5f, 0.0f, 0.0f, 0.0f};
}

enum class PortalFound : u8 { Apart, OnCentreLine, Portal };

// Steps shared by the contact and the overlap test: the first support
// toward the origin, the second off the centre line, then the portal the
// line from the interior point through the origin passes.
struct PortalSearch {
    const ShapeSlot& mShapeA;
    const ShapeSlot& mShapeB;
    KxVector3 mV0;
    KxVector3 mN0;
    PortalPoint mP[3];  // V1, V2, V3

    PortalPoint support(const KxVector3& d) const { return portalSupport(mShapeA, mShapeB, d); }

    PortalFound discover() {
        mP[0] = support(-mN0);
        if (mP[0].mV.dot(mV0) > 0.0f) return PortalFound::Apart;
        const KxVector3 n = mP[0].mV.cross(mN0);
        if (n.dot(n) < kPortalLineSquared) return PortalFound::OnCentreLine;
        const KxVector3 n2 = contactNormalised(n);
        mP[1] = support(n2);
        if (!(mP[1].mV.dot(n2) > 0.0f)) return PortalFound::Apart;
        mP[2] = mP[0];
        for (u32 i = 0; i < kPortalIterationMax; ++i) {
            const KxVector3 n3 = contactNormalised((mP[1].mV - mV0).cross(mP[0].mV - mV0));
            mP[2] = support(n3);
            if (!(mP[2].mV.dot(n3) > 0.0f)) return PortalFound::Apart;
            if (n3.dot(mV0) > 0.0f) {
                std::swap(mP[0], mP[1]);
                continue;
            }
            const KxVector3 c = mP[2].mV.cross(mV0);
            if (mP[1].mV.dot(c) < 0.0f) {
                mP[0] = mP[2];
            } else if (mP[0].mV.dot(c) > 0.0f) {
                mP[1] = mP[2];
            } else {
                break;
            }
        }
        return PortalFound::Portal;
    }

    KxVector3 portalNormal() const {
        return contactNormalised((mP[2].mV - mP[0].mV).cross(mP[1].mV - mP[0].mV));
    }

    // The new support replaces the portal point that keeps the centre line
    // inside the portal.
    void replace(const PortalPoint& p4) {
        const KxVector3 c = mN0.cross(p4.mV);
        const bool m1 = mP[0].mV.dot(c) > 0.0f;
        const bool m2 = mP[1].mV.dot(c) > 0.0f;
        const bool m3 = mP[2].mV.dot(c) > 0.0f;
        if (m1) {
            (m2 ? mP[0] : mP[2]) = p4;
        } else {
            (m3 ? mP[1] : mP[0]) = p4;
        }
    }
};

// The portal's depth is measured where the centre line leaves B minus A,
// which overstates it when the centres are off the shortest way out. A few
// steps down the support function's slope find a shallower direction;
// only a step that lowers the depth is taken.
f32 portalSupportHeight(const ShapeSlot& a, const ShapeSlot& b, const KxVector3& d) {
    return portalSupport(a, b, d).mV.dot(d);
}

// A pattern search over two tangent directions: the support function of a
// box has corners, where slopes mislead.
KxVector3 portalLeastDepthDirection(const ShapeSlot& a, const ShapeSlot& b, KxVector3 u, f32& depth) {
    f32 step = kPortalSearchStepStart;
    for (u32 i = 0; i < kPortalDescentIterationMax && step > kPortalDescentStepMin; ++i) {
        const KxVector3 side = std::fabs(u.x) < 0.6f ? KxVector3{1.0f, 0.0f, 0.0f, 0.0f} : KxVector3{0.0f, 1.0f, 0.0f, 0.0f};
        const KxVector3 t1 = contactNormalised(u.cross(side));
        const KxVector3 t2 = u.cross(t1);
        const KxVector3 tries[4] = {t1, -t1, t2, -t2};
        bool moved = false;
        for (const KxVector3& t : tries) {
            const KxVector3 next = contactNormalised(u + t * step);
            const f32 nextDepth = portalSupportHeight(a, b, next);
            if (nextDepth < depth) {
                u = next;
                depth = nextDepth;
                moved = true;
            }
        }
        if (!moved) step *= 0.5f;
    }
    return u;
}

// Directions where the depth has its local least values: the faces of
// boxes, the axes of round shapes and the normal of two axes.
u32 portalShapeAxes(const ShapeSlot& s, KxVector3* out) {
    if (s.mKind == nShapeKind::BOX) {
        for (u32 i = 0; i < 3; ++i) out[i] = contactVector3(s.mData[i + 1]);
        return 3;
    }
    if (s.mKind == nShapeKind::CAPSULE || s.mKind == nShapeKind::CYLINDER) {
        out[0] = contactNormalised(contactVector3(s.mData[1]) - contactVector3(s.mData[0]));
        return out[0].dot(out[0]) > 0.0f ? 1u : 0u;
    }
    return 0;
}

KxVector3 portalLeastDepthNormal(const ShapeSlot& a, const ShapeSlot& b, const KxVector3& start, f32& depth) {
    KxVector3 axes[kPortalSeedMax];
    u32 count = portalShapeAxes(a, axes);
    const u32 countA = count;
    count += portalShapeAxes(b, axes + count);
    const u32 countAxes = count;
    for (u32 i = 0; i < countA; ++i) {
        for (u32 j = countA; j < countAxes; ++j) {
            const KxVector3 c = contactNormalised(axes[i].cross(axes[j]));
            if (c.dot(c) > 0.0f) axes[count++] = c;
        }
    }
    // The centre line without its part along each axis: the side of a
    // round shape.
    const KxVector3 line = shapeCentre3(b) - shapeCentre3(a);
    for (u32 i = 0; i < countAxes; ++i) {
        const KxVector3 side = contactNormalised(line - axes[i] * line.dot(axes[i]));
        if (side.dot(side) > 0.0f) axes[count++] = side;
    }
    KxVector3 seed = start;
    f32 seedDepth = depth;
    for (u32 i = 0; i < 2 * count; ++i) {
        const KxVector3 d = (i & 1) != 0 ? -axes[i / 2] : axes[i / 2];
        const f32 h = portalSupportHeight(a, b, d);
        if (h < seedDepth) {
            seed = d;
            seedDepth = h;
        }
    }
    KxVector3 best = portalLeastDepthDirection(a, b, start, depth);
    const KxVector3 other = portalLeastDepthDirection(a, b, seed, seedDepth);
    if (seedDepth < depth) {
        best = other;
        depth = seedDepth;
    }
    return best;
}

KxVector3 portalWeighted(const PortalPoint (&p)[3], const f32 (&w)[3], f32 inverseSum, bool onA) {
    KxVector3 sum;
    for (u32 i = 0; i < 3; ++i) sum = sum + (onA ? p[i].mA : p[i].mB) * w[i];
    return sum * inverseSum;
}

// The depth is the support height along the least-depth normal; the
// portal's points stay unless the normal turned.
void portalFinish(const ShapeSlot& a, const ShapeSlot& b, const KxVector3& pointA, const KxVector3& pointB,
                  const KxVector3& portalNormal, Contact& out) {
    const f32 portalDepth = portalSupportHeight(a, b, portalNormal);
    f32 depth = portalDepth;
    const KxVector3 normal = portalLeastDepthNormal(a, b, portalNormal, depth);
    if (depth < portalDepth) {
        setContactGeometry(out, pointA, pointA + normal * depth, normal, -depth);
    } else {
        setContactGeometry(out, pointA, pointB, portalNormal, -portalDepth);
    }
}

}  // namespace

bool collideConvex(const ShapeSlot& a, const ShapeSlot& b, Contact& out) {
    PortalSearch search{a, b, {}, {}, {}};
    search.mV0 = portalInterior(shapeCentre3(a), shapeCentre3(b), search.mN0);
    const PortalFound found = search.discover();
    if (found == PortalFound::Apart) return false;
    if (found == PortalFound::OnCentreLine) {
        if (!(search.mP[0].mV.dot(search.mN0) < -kPortalDepthMin)) return false;
        portalFinish(a, b, shapeSupport3(a, search.mN0), shapeSupport3(b, -search.mN0), -search.mN0, out);
        return true;
    }
    KxVector3 n4 = search.portalNormal();
    for (u32 i = 0; i < kPortalSettleIterationMax; ++i) {
        const PortalPoint p4 = search.support(n4);
        if (!(p4.mV.dot(n4) >= 0.0f)) return false;  // a plane between the origin and B minus A
        const f32 advance = (p4.mV - search.mP[0].mV).dot(n4);
        if (advance < kPortalTolerance && (search.mP[0].mV.dot(n4) >= 0.0f || advance < kPortalSettled)) break;
        search.replace(p4);
        n4 = search.portalNormal();
    }
    if (!(search.mP[0].mV.dot(n4) >= 0.0f)) return false;
    const PortalPoint(&p)[3] = search.mP;
    const f32 w[3] = {p[1].mV.cross(p[2].mV).dot(n4), p[2].mV.cross(p[0].mV).dot(n4),
                      p[0].mV.cross(p[1].mV).dot(n4)};
    const f32 sum = w[0] + w[1] + w[2];
    if (sum == 0.0f) {
        // A portal seen edge-on from the origin: its first point stands in.
        portalFinish(a, b, p[0].mA, p[0].mB, n4, out);
        return true;
    }
    const f32 inverseSum = contactRecipRefined(sum);
    portalFinish(a, b, portalWeighted(p, w, inverseSum, true), portalWeighted(p, w, inverseSum, false), n4, out);
    return true;
}

bool overlapConvexTriangle(const ShapeSlot& shape, const ShapeSlot& triangle) {
    PortalSearch search{shape, triangle, {}, {}, {}};
    search.mV0 = portalInterior(shapeCentre3(shape), contactVector3(triangle.triangleCentroid()), search.mN0);
    const PortalFound found = search.discover();
    if (found == PortalFound::Apart) return false;
    if (found == PortalFound::OnCentreLine) return search.mP[0].mV.dot(search.mN0) < -kPortalDepthMin;
    for (u32 i = 0; i < kPortalIterationMax; ++i) {
        const KxVector3 n4 = search.portalNormal();
        const PortalPoint p4 = search.support(n4);
        if (search.mP[0].mV.dot(n4) >= 0.0f) return true;
        if ((p4.mV - search.mP[0].mV).dot(n4) < kPortalTolerance) return false;
        search.replace(p4);
    }
    return false;
}

bool preTestTriangle(const ShapeSlot& shape, const ShapeSlot& triangle) {
    switch (shape.mKind) {
        case nShapeKind::SPHERE:
        case nShapeKind::CAPSULE:
            return true;
        case nShapeKind::CYLINDER:
        case nShapeKind::BOX:
            return overlapConvexTriangle(shape, triangle);
        default:
            return false;
    }
}

}  // namespace nPhysics
