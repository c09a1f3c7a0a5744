#include "geometry/contact/KxGjkRayCast.h"

bool KxCollisionGjk::cast(KxSupportPair<KxGeomConvex, KxGeomConvex>& pair, const KxVector3& r, Simplex& simplex,
                          KxContact* contactA, KxContact* contactB) {
    return rayCast(pair, r, simplex, contactA, contactB);
}

bool KxCollisionGjk::castCapsuleCapsule(KxSupportPair<KxCapsule, KxCapsule>& pair, const KxVector3& r,
                                        Simplex& simplex, KxContact* contactA, KxContact* contactB) {
    return rayCast(pair, r, simplex, contactA, contactB);
}
