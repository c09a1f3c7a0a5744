#include "physics/rigid/cGeomConvexHull.h"

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(cGeomConvexHull, KxGeomConvex, 0);

void cGeomConvexHull::getAABB(KxAABB& box) const {
    box.minpos = {0.0f, 0.0f, 0.0f, 0.0f};
    box.maxpos = {0.0f, 0.0f, 0.0f, 0.0f};
}

void cGeomConvexHull::getBoundingSphere(KxSphere& sphere) const { sphere = KxSphere{}; }
