// The first meeting within a step of two moving shapes: Minkowski portals
// of B minus A, moved along the relative motion until the origin lies on
// the portal. The contact is carried to the end of the step.
#include <utility>

#include "physics/rigid/nPhysicsCollide.h"
#include "physics/rigid/nPhysicsContactMath.h"

namespace nPhysics {

namespace {

constexpr u32 kSweptIterationMax = 15;
constexpr f32 kSweptStillSquared = 0.010000001f;
constexpr f32 kSweptLineSquared = 0.001f;
constexpr f32 kSweptTolerance = 0.1f;

struct SweptPoint {
    KxVector3 mV;
    KxVector3 mA;
    KxVector3 mB;
};

struct SweptSearch {
    const ShapeSlot& mShapeA;
    const ShapeSlot& mShapeB;
    KxVector3 mOffset;  // D = -t r
    SweptPoint mP[3];   // V1, V2, V3
    f32 mWeights[3] = {};

    SweptPoint support(const KxVector3& d) const {
        SweptPoint p;
        p.mB = shapeSupport3(mShapeB, d);
        p.mA = shapeSupport3(mShapeA, -d);
        p.mV = p.mB - p.mA - mOffset;
        return p;
    }

    KxVector3 portalNormal() const {
        return contactNormalised((mP[2].mV - mP[0].mV).cross(mP[1].mV - mP[0].mV));
    }

    void weigh(const KxVector3& axis) {
        mWeights[0] = mP[1].mV.cross(mP[2].mV).dot(axis);
        mWeights[1] = mP[2].mV.cross(mP[0].mV).dot(axis);
        mWeights[2] = mP[0].mV.cross(mP[1].mV).dot(axis);
    }

    // False when the portal is not found within the iteration limit.
    bool discover(const KxVector3& w) {
        for (u32 i = 0; i < kSweptIterationMax; ++i) {
            const KxVector3 n3 = contactNormalised((mP[1].mV - w).cross(mP[0].mV - w));
            mP[2] = support(n3);
            if (n3.dot(w) > 0.0f) {
                std::swap(mP[0], mP[1]);
                continue;
            }
            const KxVector3 c = mP[2].mV.cross(w);
            if (mP[1].mV.dot(c) < 0.0f) {
                mP[0] = mP[2];
            } else if (mP[0].mV.dot(c) > 0.0f) {
                mP[1] = mP[2];
            } else {
                return true;
            }
        }
        return false;
    }

    KxVector3 refine(const KxVector3& n) {
        for (u32 i = 0; i < kSweptIterationMax; ++i) {
            const KxVector3 n4 = portalNormal();
            const SweptPoint p4 = support(n4);
            if ((p4.mV - mP[0].mV).dot(n4) < kSweptTolerance) return n4;
            const KxVector3 c = n.cross(p4.mV);
            if (mP[0].mV.dot(c) < 0.0f) {
                (mP[1].mV.dot(c) < 0.0f ? mP[0] : mP[2]) = p4;
            } else {
                (mP[2].mV.dot(c) >= 0.0f ? mP[0] : mP[1]) = p4;
            }
        }
        return portalNormal();
    }

    void report(const KxVector3& normal, const KxVector3& motionA, const KxVector3& motionB, Contact& out) const {
        const f32 sum = mWeights[0] + mWeights[1] + mWeights[2];
        const f32 inverse = sum != 0.0f ? contactRecipRefined(sum) : 0.0f;
        KxVector3 pointA;
        KxVector3 pointB;
        for (u32 i = 0; i < 3; ++i) {
            const f32 w = sum != 0.0f ? mWeights[i] * inverse : (i == 0 ? 1.0f : 0.0f);
            pointA = pointA + mP[i].mA * w;
            pointB = pointB + mP[i].mB * w;
        }
        pointA = pointA + motionA;
        pointB = pointB + motionB;
        setContactGeometry(out, pointA, pointB, normal, (pointA - pointB).dot(normal));
    }
};

bool sweptNoneNegative(const f32 (&w)[3]) { return w[0] >= 0.0f && w[1] >= 0.0f && w[2] >= 0.0f; }

}  // namespace

bool collideSwept(const ShapeSlot& a, const KxVector4& motionA, const ShapeSlot& b, const KxVector4& motionB,
                  Contact& out) {
    const KxVector3 mA = contactVector3(motionA);
    const KxVector3 mB = contactVector3(motionB);
    const KxVector3 r = mB - mA;
    const f32 motionSquared = r.dot(r);
    if (motionSquared < kSweptStillSquared) return collideConvex(a, b, out);
    const KxVector3 ray = r * contactRsqrtEstimate(motionSquared);
    const KxVector3 centres = shapeCentre3(b) - shapeCentre3(a);
    SweptSearch search{a, b, {}, {}, {}};
    KxVector3 w = centres;
    KxVector3 n = contactNormalised(-w);
    if (!(n.dot(n) > 0.0f)) n = {-1.0f, 0.0f, 0.0f, 0.0f};  // coinciding centres
    KxVector3 remaining = r;  // the motion left after time t
    f32 t = 0.0f;
    for (u32 i = 0; i < kSweptIterationMax; ++i) {
        search.mP[0] = search.support(n);
        const KxVector3 lineOff = search.mP[0].mV.cross(w);
        if (lineOff.dot(lineOff) < kSweptLineSquared) {
            const f32 closing = n.dot(r);
            if (!(closing > 0.0f)) return false;
            t -= search.mP[0].mV.dot(n) * contactRecipEstimate(closing);
            if (t > 1.0f) return false;
            search.mOffset = r * -t;
            const KxVector3 gap = shapeSupport3(b, n) - shapeSupport3(a, -n) - search.mOffset;
            if (gap.dot(gap) < kSweptStillSquared) {
                // Measured between the carried points, as on the portal path:
                // the motion before the meeting is no penetration.
                const KxVector3 pointA = shapeSupport3(a, -n) + mA;
                const KxVector3 pointB = shapeSupport3(b, n) + mB;
                setContactGeometry(out, pointA, pointB, n, (pointA - pointB).dot(n));
                return true;
            }
        } else {
            search.mP[1] = search.support(contactNormalised(lineOff));
            if (!search.discover(w)) return false;
            const KxVector3 n4 = search.refine(n);
            const f32 d = search.mP[0].mV.dot(n4);
            if (d >= 0.0f) {
                search.weigh(n4);
                search.report(n4, mA, mB, out);
                return true;
            }
            if ((search.mP[0].mV + remaining).dot(n4) < 0.0f) return false;
            search.weigh(ray);
            if (sweptNoneNegative(search.mWeights)) {
                search.report(n4, mA, mB, out);
                return true;
            }
            t -= d * contactRecipEstimate(n4.dot(r));
            if (t > 1.0f) return false;
            search.mOffset = r * -t;
        }
        w = centres - search.mOffset;
        remaining = r + search.mOffset;
        n = contactNormalised(-w);
        if (!(n.dot(n) > 0.0f)) n = {-1.0f, 0.0f, 0.0f, 0.0f};
    }
    return false;
}

}  // namespace nPhysics
