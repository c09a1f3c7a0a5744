#pragma once
// cGeomConvexHull: a convex shape given by its points. Least form: a hull
// without points, whose support point is the origin in every direction, so
// the collision entries can hold one of the convex-hull kind.
#include "geometry/shape/KxGeomConvex.h"

class cGeomConvexHull : public KxGeomConvex {
    KX_DECLARE_CLASS(cGeomConvexHull)

public:
    cGeomConvexHull() { mType = KX_GEOM_CONVEX_HULL; }

    // An empty hull has no extent: the box and sphere of the origin.
    void getAABB(KxAABB& box) const override;
    void getBoundingSphere(KxSphere& sphere) const override;
    bool isDegenerate() const override { return true; }
};
