#pragma once
// A convex hull for the tests until physics brings its own: a shape object of
// the hull's type code whose bare support (slot 50) and centre are those of a
// shape value.
#include "geometry/shape/KxGeomConvex.h"
#include "geometry/shape/KxShapeSupport.h"

template <class Shape>
class HullStandIn : public KxGeomConvex {
public:
    explicit HullStandIn(const Shape& shape, const KxVector3& centre) : mShape(shape), mCentre(centre) {
        mType = KX_GEOM_CONVEX_HULL;
    }
    KxVector3& getSupportNoMargin(KxVector3& out, const KxVector3& d) const override {
        out = kxSupport(mShape, d);
        return out;
    }
    KxVector3& getCenter(KxVector3& out) const override {
        out = mCentre;
        return out;
    }

    Shape mShape;
    KxVector3 mCentre;
};

inline HullStandIn<KxSphere> hullSphere(f32 x, f32 y, f32 z, f32 r) {
    return HullStandIn<KxSphere>({{x, y, z}, r}, {x, y, z, 0.0f});
}
inline HullStandIn<KxAABB> hullBox(const KxVector3& minpos, const KxVector3& maxpos) {
    return HullStandIn<KxAABB>({minpos, maxpos}, (minpos + maxpos) * 0.5f);
}
inline HullStandIn<KxCapsule> hullCapsule(const KxVector3& p0, const KxVector3& p1, f32 r) {
    return HullStandIn<KxCapsule>({p0, p1, r}, (p0 + p1) * 0.5f);
}
