#pragma once
// A convex shape object for the convex solvers' own tests: its bare support
// (slot 50) and centre are those of a shape value, so the solvers meet it
// only through the support interface. It has no type code of its own.
#include "geometry/shape/KxGeomConvex.h"
#include "geometry/shape/KxShapeSupport.h"

template <class Shape>
class SupportShape : public KxGeomConvex {
public:
    explicit SupportShape(const Shape& shape, const KxVector3& centre) : mShape(shape), mCentre(centre) {}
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

inline SupportShape<KxSphere> supportSphere(f32 x, f32 y, f32 z, f32 r) {
    return SupportShape<KxSphere>({{x, y, z}, r}, {x, y, z, 0.0f});
}
inline SupportShape<KxAABB> supportBox(const KxVector3& minpos, const KxVector3& maxpos) {
    return SupportShape<KxAABB>({minpos, maxpos}, (minpos + maxpos) * 0.5f);
}
inline SupportShape<KxCapsule> supportCapsule(const KxVector3& p0, const KxVector3& p1, f32 r) {
    return SupportShape<KxCapsule>({p0, p1, r}, (p0 + p1) * 0.5f);
}
