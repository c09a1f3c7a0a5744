#pragma once
// Support pairs: the support mapping of the Minkowski difference A - B of two
// convex shapes, inflated by a ball of radius 0.08, as the GJK ray cast and
// the expanding polytope see it. getSupport(w, d) keeps A's support point
// along d and B's along -d, and answers w = a - b + 0.08·d (the margin is a
// ball only for unit d).
//
// KxSupportPair<ShapeA, ShapeB> works on any two shape types for which
// kxSupport(shape, e) is declared: the shape values (geometry/shape/
// KxShapeSupport.h) without virtual calls, and KxGeomConvex objects through
// their bare support (getSupportNoMargin: the difference is widened by the
// fixed 0.08 only, never by the shapes' own margins). The generic pair is
// KxSupportPair<> over two KxGeomConvex.
#include "geometry/shape/KxGeomConvex.h"
#include "geometry/shape/KxShapeSupport.h"

inline constexpr f32 KX_GJK_MARGIN = 0.0799999982f;

inline KxVector3 kxSupport(const KxGeomConvex& shape, const KxVector3& e) {
    KxVector3 point;
    shape.getSupportNoMargin(point, e);
    return kxClearW(point);
}

template <class ShapeA = KxGeomConvex, class ShapeB = KxGeomConvex>
struct KxSupportPair {
    const ShapeA* mpShapeA = nullptr;  // not owned
    const ShapeB* mpShapeB = nullptr;
    KxVector3 mSupportA;  // of the latest getSupport
    KxVector3 mSupportB;

    KxSupportPair(const ShapeA* shapeA, const ShapeB* shapeB) : mpShapeA(shapeA), mpShapeB(shapeB) {}

    KxVector3& getSupport(KxVector3& w, const KxVector3& d) {
        mSupportA = kxSupport(*mpShapeA, d);
        mSupportB = kxSupport(*mpShapeB, -d);
        w = mSupportA - mSupportB + d * KX_GJK_MARGIN;
        return w;
    }
};

// The pairs the sweeps and penetration queries meet.
using KxSupportPairCapsuleCapsule = KxSupportPair<KxCapsule, KxCapsule>;
using KxSupportPairCapsuleOBB = KxSupportPair<KxCapsule, KxOBB>;
using KxSupportPairCapsuleTriangle = KxSupportPair<KxCapsule, KxTriangle>;
using KxSupportPairCapsuleAABB = KxSupportPair<KxCapsule, KxAABB>;
using KxSupportPairCapsuleSphere = KxSupportPair<KxCapsule, KxSphere>;
using KxSupportPairCapsuleRect = KxSupportPair<KxCapsule, KxRect3dCollision>;
using KxSupportPairCapsuleRectXZ = KxSupportPair<KxCapsule, KxRect3dXZ>;
using KxSupportPairAABBTriangle = KxSupportPair<KxAABB, KxTriangle>;
using KxSupportPairOBBTriangle = KxSupportPair<KxOBB, KxTriangle>;
